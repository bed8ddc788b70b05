// The advertising stand-in on its own: asynchronous start and loads, the outcomes of the modes
// and of scripts, the order of a show's events, the application events around a full-screen
// advertisement, its placeholder and the banner.
#include "fixtures/engine_fixture.h"

#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/object/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"
#include "sdk/ads/ad_mediation.h"
#include "sdk/ads/ad_placeholder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vd::sdk::AdFormat;
using vd::sdk::AdMediation;
using vd::sdk::AdsMode;
using vd::sdk::LoadOutcome;
using vd::sdk::ShowOutcome;
using vd::sdk::ShowStep;

// A power of two, so frame times add up without rounding error: 64 frames are exactly one second.
constexpr double kDt = 1.0 / 64;
// One unit serves every format here, which lets the tests show that readiness belongs to the
// format and not to the unit alone.
const std::string kUnit = "0123456789abcdef";

// Owns an engine and notes the events of the three full-screen formats as short strings. The
// handlers capture this, so an instance must stay where it was built and not be copied. The
// banner's events are not noted; its test subscribes for itself.
struct Sdk {
  explicit Sdk(AdsMode mode = AdsMode::Fill) {
    // The constructor body runs after the members are built, so the engine in f already exists
    // when the mediation is looked up.
    ads().SetMode(mode);
    // Every event as it reaches a subscriber, in order.
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
      auto& e = ads().Events(f);
      e.Loaded.Add([this](const std::string&, const vd::sdk::AdInfo&) { seen.push_back("Loaded"); });
      e.LoadFailed.Add(
          [this](const std::string&, const vd::sdk::AdError& err) { seen.push_back("LoadFailed " + err.message); });
      e.Displayed.Add([this](const std::string&, const vd::sdk::AdInfo&) { seen.push_back("Displayed"); });
      e.RevenuePaid.Add([this](const std::string&, const vd::sdk::AdInfo&) { seen.push_back("RevenuePaid"); });
      e.RewardReceived.Add([this](const std::string&, const vd::sdk::AdReward&, const vd::sdk::AdInfo&) {
        seen.push_back("RewardReceived");
      });
      e.Hidden.Add([this](const std::string&, const vd::sdk::AdInfo&) { seen.push_back("Hidden"); });
      e.DisplayFailed.Add([this](const std::string&, const vd::sdk::AdError& err, const vd::sdk::AdInfo&) {
        seen.push_back("DisplayFailed " + err.message);
      });
    }
  }
  AdMediation& ads() { return *AdMediation::Current(); }
  // Runs simulated time, rounded to the nearest frame: 0.1 s is 6.4 frames and runs 6, 0.2 s is
  // 12.8 and runs 13.
  void Seconds(double s) { f.Runner().Frames(static_cast<int>(s / kDt + 0.5), kDt); }
  // One second is enough for the start in the default timing but not in slow mode, where a test
  // has to shorten initSeconds first. Nothing is checked here, and a load asked for before the
  // start is over is ignored.
  void Start() {
    ads().SetSdkKey(std::string(86, 'k'));
    ads().Initialize();
    Seconds(1);
  }
  // Two seconds cover a load in the modes that answer promptly. The outcome lands in seen, so
  // tests that care only about the show clear it afterwards.
  void LoadAndWait(AdFormat format) {
    ads().Load(format, kUnit);
    Seconds(2);
  }
  fixtures::EngineFixture f;
  std::vector<std::string> seen;
};

TEST(AdMediationStandIn, StartsOnceAndNeverInsideTheCall) {
  Sdk s;
  int started = 0;
  s.ads().OnInitialized.Add([&] { ++started; });
  // Three calls cover the three states: not started, starting and started. Only the first starts
  // anything, yet each one is recorded.
  s.ads().Initialize();
  EXPECT_FALSE(s.ads().IsInitialized());
  s.ads().Initialize();
  s.Seconds(0.2);
  EXPECT_EQ(started, 0) << "the start takes a moment";
  s.Seconds(1);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(s.ads().IsInitialized());
  s.ads().Initialize();
  s.Seconds(1);
  EXPECT_EQ(started, 1) << "exactly once";
  EXPECT_EQ(s.ads().CountCalls("Initialize"), 3) << "every call is recorded";
}

TEST(AdMediationStandIn, SlowModeStartsSlowly) {
  Sdk s(AdsMode::Slow);
  s.ads().Initialize();
  // The slow start ends somewhere between five and nine seconds, well past the second that Start
  // waits.
  s.Seconds(5);
  EXPECT_FALSE(s.ads().IsInitialized());
  s.Seconds(4);
  EXPECT_TRUE(s.ads().IsInitialized());
}

TEST(AdMediationStandIn, LoadsFollowTheModeUnlessTheUnitIsScripted) {
  struct Case {
    const char* what;
    AdsMode mode;
    std::vector<vd::sdk::LoadStep> script;
    std::vector<std::string> events;
    bool ready;
  };
  // Slow mode expects no event at all within two seconds, neither a fill nor a failure. The last
  // two rows set script and mode against each other in both directions, so the script is seen to
  // win whichever of them would fill.
  const Case cases[] = {
      {"fill", AdsMode::Fill, {}, {"Loaded"}, true},
      {"no fill", AdsMode::NoFill, {}, {"LoadFailed No fill"}, false},
      {"slow fills late", AdsMode::Slow, {}, {}, false},
      {"a script beats the mode",
       AdsMode::Fill,
       {{LoadOutcome::NetworkError, 0.1}},
       {"LoadFailed Network error"},
       false},
      {"a scripted fill in nofill", AdsMode::NoFill, {{LoadOutcome::Fill, 0.1}}, {"Loaded"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sdk s(c.mode);
    // Without this the slow row would still be starting when Load is called. The load would be
    // ignored, and the row would pass without testing a slow fill.
    s.ads().Timing().initSeconds = 0.1;
    for (auto& step : c.script) s.ads().Script(kUnit).loads.push_back(step);
    s.Start();
    s.ads().Load(AdFormat::Interstitial, kUnit);
    // The events come from the frames that run afterwards, so a caller can finish its own
    // bookkeeping after Load before a handler runs.
    EXPECT_TRUE(s.seen.empty()) << "never inside the call";
    s.Seconds(2);
    EXPECT_EQ(s.seen, c.events);
    EXPECT_EQ(s.ads().IsReady(AdFormat::Interstitial, kUnit), c.ready);
    EXPECT_FALSE(s.ads().IsReady(AdFormat::Rewarded, kUnit)) << "ready for the format it was loaded as";
  }
}

TEST(AdMediationStandIn, ALoadIsIgnoredBeforeTheStartAndWhileOneIsLoadingOrLoaded) {
  Sdk s;
  // The call is dropped and not queued: after the start, nothing loads until Load is called again.
  s.ads().Load(AdFormat::Rewarded, kUnit);
  s.Seconds(2);
  EXPECT_TRUE(s.seen.empty()) << "before the start nothing loads";
  s.Start();
  s.ads().Load(AdFormat::Rewarded, kUnit);
  s.ads().Load(AdFormat::Rewarded, kUnit);
  s.Seconds(2);
  s.ads().Load(AdFormat::Rewarded, kUnit);
  s.Seconds(2);
  EXPECT_EQ(s.seen, std::vector<std::string>{"Loaded"});
  std::vector<std::string> details;
  // Calls and events share one list of records, so events are filtered out. An empty detail marks
  // the one call that was accepted; the other three give the state that made them be ignored.
  for (auto& r : s.ads().Records()) {
    if (!r.isEvent && r.name == "Load") details.push_back(r.detail);
  }
  EXPECT_EQ(details, (std::vector<std::string>{"ignored: not initialised", "", "ignored: loading", "ignored: ready"}));
}

TEST(AdMediationStandIn, AShowDeliversItsEventsLaterInOrder) {
  struct Case {
    const char* what;
    AdsMode mode;
    AdFormat format;
    std::vector<ShowStep> script;
    std::vector<std::string> events;
    double seconds;
  };
  // The last number is the second at which the show should be over. A reward normally comes before
  // Hidden, but a scripted step can deliver it afterwards, so game code must not take Hidden to
  // mean that no reward will follow. Closing early pays revenue but gives no reward. In fail mode
  // the load still works and only the display fails.
  const Case cases[] = {
      {"a rewarded one watched",
       AdsMode::Fill,
       AdFormat::Rewarded,
       {},
       {"Displayed", "RevenuePaid", "RewardReceived", "Hidden"},
       15},
      {"its reward after the close",
       AdsMode::Fill,
       AdFormat::Rewarded,
       {{ShowOutcome::WatchToEnd, 1, true}},
       {"Displayed", "RevenuePaid", "Hidden", "RewardReceived"},
       15},
      {"closed early",
       AdsMode::Fill,
       AdFormat::Rewarded,
       {{ShowOutcome::CloseEarly, 3}},
       {"Displayed", "RevenuePaid", "Hidden"},
       3},
      {"an interstitial", AdsMode::Fill, AdFormat::Interstitial, {}, {"Displayed", "RevenuePaid", "Hidden"}, 5},
      {"an app-open one", AdsMode::Fill, AdFormat::AppOpen, {}, {"Displayed", "RevenuePaid", "Hidden"}, 4},
      {"a scripted failure",
       AdsMode::Fill,
       AdFormat::Rewarded,
       {{ShowOutcome::DisplayFail}},
       {"DisplayFailed The ad could not be displayed"},
       0},
      {"fail mode", AdsMode::Fail, AdFormat::Interstitial, {}, {"DisplayFailed The ad could not be displayed"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sdk s(c.mode);
    for (auto& step : c.script) s.ads().Script(kUnit).shows.push_back(step);
    s.Start();
    s.LoadAndWait(c.format);
    // Drops the "Loaded" of the preparation, so that only the show's events are compared.
    s.seen.clear();
    s.ads().Show(c.format, kUnit);
    EXPECT_TRUE(s.seen.empty()) << "never inside the call";
    // The show is checked a quarter of a second before its end and again three quarters after it:
    // for 15 seconds, at 14.75 and 15.75.
    s.Seconds(c.seconds - 0.25);
    EXPECT_LT(s.seen.size(), c.events.size()) << "not over before its time";
    s.Seconds(1);
    EXPECT_EQ(s.seen, c.events);
    EXPECT_FALSE(s.ads().IsShowingFullScreen());
    // This holds for the rows that fail to display as well, so a new load is needed after either
    // outcome.
    EXPECT_FALSE(s.ads().IsReady(c.format, kUnit)) << "a shown one is spent";
  }
}

TEST(AdMediationStandIn, AShowThatCannotHappenFails) {
  Sdk s;
  s.Start();
  s.ads().Show(AdFormat::Rewarded, kUnit);
  s.Seconds(0.1);
  EXPECT_EQ(s.seen, std::vector<std::string>{"DisplayFailed Ad not ready"});
  s.LoadAndWait(AdFormat::Rewarded);
  // A second unit is loaded as well, so that the refusal further down comes from the advertisement
  // already showing and not from a missing load.
  s.ads().Load(AdFormat::Interstitial, "fedcba9876543210");
  s.Seconds(2);
  s.seen.clear();
  // Both shows are asked for before a frame runs. The first wins, and the second fails without
  // disturbing it.
  s.ads().Show(AdFormat::Rewarded, kUnit);
  s.ads().Show(AdFormat::Interstitial, "fedcba9876543210");
  s.Seconds(0.1);
  EXPECT_EQ(s.seen,
            (std::vector<std::string>{"Displayed", "RevenuePaid", "DisplayFailed Another full-screen ad is showing"}));
  // With this flag a failed display is followed by Hidden too. The rewarded advertisement is still
  // showing at this point, yet the error is "Ad not ready": readiness is checked before the clash
  // with another show.
  s.ads().hiddenAfterDisplayFailure = true;
  s.seen.clear();
  s.ads().Show(AdFormat::AppOpen, kUnit);
  s.Seconds(0.1);
  EXPECT_EQ(s.seen, (std::vector<std::string>{"DisplayFailed Ad not ready", "Hidden"}));
}

// Records the application events and whether an advertisement was showing at each.
class AppEventProbe : public vd::Component {
  VD_TYPE(AppEventProbe, vd::Component)
 public:
  // Static, so the test can read it without holding the component. It outlives a test and has to
  // be cleared before use.
  static inline std::vector<std::string> trace;

 protected:
  void OnAppPause(bool paused) override { Rec(paused ? "pause" : "resume"); }
  void OnAppFocus(bool focused) override { Rec(focused ? "focus" : "blur"); }

 private:
  // The state is read at the moment of the event, which tells whether the application events fall
  // inside the show or after it.
  static void Rec(const char* what) {
    trace.push_back(std::string(what) + (AdMediation::Current()->IsShowingFullScreen() ? " during ad" : ""));
  }
};
VD_REGISTER(AppEventProbe)

TEST(AdMediationStandIn, AFullScreenAdvertisementPausesTheGameLikeAPhone) {
  Sdk s;
  AppEventProbe::trace.clear();
  vd::CreateObject("probe")->AddComponent<AppEventProbe>();
  s.Start();
  s.LoadAndWait(AdFormat::Interstitial);
  s.ads().Show(AdFormat::Interstitial, kUnit);
  s.Seconds(6);
  // Focus goes before the pause and returns after the resume. Even the last two arrive while the
  // advertisement still counts as showing, so a handler can tell this pause from the player
  // leaving the game.
  EXPECT_EQ(AppEventProbe::trace,
            (std::vector<std::string>{"blur during ad", "pause during ad", "resume during ad", "focus during ad"}));
  s.ads().raiseAppEvents = false;
  AppEventProbe::trace.clear();
  // The first show used up its load, so another is needed before the run without application
  // events.
  s.LoadAndWait(AdFormat::Interstitial);
  s.ads().Show(AdFormat::Interstitial, kUnit);
  s.Seconds(6);
  EXPECT_TRUE(AppEventProbe::trace.empty());
}

// Counts the clicks of a full-screen button of the game below the advertisement.
class GameButtonProbe : public vd::Component {
  VD_TYPE(GameButtonProbe, vd::Component)
 public:
  static inline int clicks = 0;
  void Clicked() { ++clicks; }
  // Makes the method known by name, which the scene's onClick entry needs to find it.
  static void Describe(vd::TypeBuilder<GameButtonProbe>& t) { t.Method("Clicked", &GameButtonProbe::Clicked); }
};
VD_REGISTER(GameButtonProbe)

vd::SceneObject* Find(vd::Engine& e, const std::string& name) {
  // Inactive objects are searched too, which is how the test finds the close control while it is
  // still switched off. The first match is returned, or null if there is none; the test uses null
  // as proof that the placeholder was removed.
  for (auto* o : e.Objects().AllObjects()) {
    if (o->Name() == name) return o;
  }
  return nullptr;
}

// Halves the sum of two opposite corners. The cast is unchecked, so the object must have a
// RectTransform. The result goes to Tap as it is, which relies on world and screen coordinates
// being the same here.
vd::Vec2 CentreOf(vd::SceneObject* o) {
  vd::Vec3 c[4];
  static_cast<vd::RectTransform&>(o->GetTransform()).GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

TEST(AdMediationStandIn, ThePlaceholderBlocksTheGameCountsDownAndClosesOnItsControl) {
  Sdk s;
  s.ads().autoClose = false;  // a person closes it
  GameButtonProbe::clicks = 0;
  // The button is anchored from corner to corner with no size of its own, so it fills the canvas
  // and a tap in the middle hits it.
  s.f.WriteScene("Game", R"({"objects": [
    {"id": "h", "components": [{"type": "GameButtonProbe"}]},
    {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
      {"id": "play", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "h", "component": "GameButtonProbe", "method": "Clicked"}]}]}]}]})");
  ASSERT_NE(s.f.LoadScene("Game"), nullptr);
  const vd::Vec2 centre{270, 480};
  // This tap is the control: without it, an unchanged count under the advertisement could just
  // mean that the button never worked.
  s.f.Runner().Tap(centre);
  EXPECT_EQ(GameButtonProbe::clicks, 1) << "the game's button works";

  s.Start();
  s.LoadAndWait(AdFormat::Rewarded);
  s.ads().Show(AdFormat::Rewarded, kUnit);
  // Half a second in, 14.5 seconds remain and the caption rounds up to 15. Five seconds later 9.5
  // remain, shown as 10.
  s.Seconds(0.5);
  vd::SceneObject* caption = Find(s.f.GetEngine(), "Caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetComponent<vd::Text>()->GetText(), "Reward in 15 s");
  s.f.Runner().Tap(centre);
  EXPECT_EQ(GameButtonProbe::clicks, 1) << "the advertisement covers the game";
  s.Seconds(5);
  EXPECT_EQ(caption->GetComponent<vd::Text>()->GetText(), "Reward in 10 s");
  vd::SceneObject* close = Find(s.f.GetEngine(), "Close");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->ActiveSelf()) << "no close control during the countdown";

  // 15.5 seconds in, the countdown is over. With autoClose off the show stays open and offers its
  // close control instead of ending by itself.
  s.Seconds(10);
  EXPECT_TRUE(close->ActiveSelf());
  EXPECT_EQ(caption->GetComponent<vd::Text>()->GetText(), "Reward earned");
  EXPECT_TRUE(s.ads().IsShowingFullScreen()) << "it waits for the person";
  s.f.Runner().Tap(CentreOf(close));
  s.Seconds(0.1);
  EXPECT_FALSE(s.ads().IsShowingFullScreen());
  EXPECT_EQ(s.seen.back(), "Hidden");
  EXPECT_EQ(std::count(s.seen.begin(), s.seen.end(), "RewardReceived"), 1);
  // The caption and close pointers belong to the placeholder and must not be used from here on.
  EXPECT_EQ(Find(s.f.GetEngine(), "Advertisement"), nullptr) << "the placeholder is gone";
  s.f.Runner().Tap(centre);
  EXPECT_EQ(GameButtonProbe::clicks, 2) << "and the game takes presses again";
}

TEST(AdMediationStandIn, TheBackKeyClosesARewardedAdvertisementEarlyWithoutReward) {
  Sdk s;
  s.ads().autoClose = false;
  s.Start();
  s.LoadAndWait(AdFormat::Rewarded);
  s.seen.clear();
  s.ads().Show(AdFormat::Rewarded, kUnit);
  s.Seconds(4);
  // The key goes down four seconds into the show. Frames run before it is released, so the press
  // is seen, and with autoClose off nothing else could end the show this early.
  s.f.GetEngine().GetInput().KeyEvent(vd::Key::Escape, true);
  s.Seconds(0.1);
  s.f.GetEngine().GetInput().KeyEvent(vd::Key::Escape, false);
  s.Seconds(0.1);
  EXPECT_EQ(s.seen, (std::vector<std::string>{"Displayed", "RevenuePaid", "Hidden"}));
}

TEST(AdMediationStandIn, TheCountdownReads) {
  struct Case {
    AdFormat format;
    double remaining;
    bool done;
    const char* text;
  };
  // Seconds are rounded up, so 0.01 still reads "1 s" and a running countdown does not show zero.
  // The finished texts go with the done flag, and only a rewarded advertisement speaks of a
  // reward.
  const Case cases[] = {
      {AdFormat::Rewarded, 14.2, false, "Reward in 15 s"}, {AdFormat::Rewarded, 0.01, false, "Reward in 1 s"},
      {AdFormat::Rewarded, 0, true, "Reward earned"},      {AdFormat::Interstitial, 5, false, "Closes in 5 s"},
      {AdFormat::AppOpen, 0, true, "Thanks for watching"},
  };
  for (const Case& c : cases) EXPECT_EQ(vd::sdk::AdPlaceholder::CountdownText(c.format, c.remaining, c.done), c.text);
}

TEST(AdMediationStandIn, TheBannerShowsOnlyOnceMadeAndPaysPerImpression) {
  Sdk s;
  int paid = 0, loaded = 0;
  s.ads().Events(AdFormat::Banner).RevenuePaid.Add([&](const std::string&, const vd::sdk::AdInfo&) { ++paid; });
  s.ads().Events(AdFormat::Banner).Loaded.Add([&](const std::string&, const vd::sdk::AdInfo&) { ++loaded; });
  s.Start();
  // A show asked for before the banner exists is not remembered: once made, the banner is still
  // hidden.
  s.ads().ShowBanner(kUnit);
  EXPECT_FALSE(s.ads().Banner(kUnit)) << "nothing to show before it is made";
  s.ads().CreateBanner(kUnit, vd::sdk::BannerPosition::BottomCenter);
  s.Seconds(2);
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(s.ads().Banner(kUnit)->visible) << "made hidden";
  s.ads().ShowBanner(kUnit);
  // Unlike the events of a full-screen show, the payment has arrived by the time ShowBanner
  // returns.
  EXPECT_EQ(paid, 1);
  EXPECT_NE(Find(s.f.GetEngine(), "Banner"), nullptr);
  // Long enough for exactly one refresh, which counts as a new impression and pays again.
  s.Seconds(33);
  EXPECT_EQ(loaded, 2) << "refreshed while shown";
  EXPECT_EQ(paid, 2);
  s.ads().HideBanner(kUnit);
  s.Seconds(0.1);
  EXPECT_EQ(Find(s.f.GetEngine(), "Banner"), nullptr);
  // Nearly twice the stretch that brought a refresh while shown, so a timer still running would be
  // noticed.
  s.Seconds(62);
  EXPECT_EQ(loaded, 2) << "not refreshed while hidden";
  s.ads().ShowBanner(kUnit);
  // Making the banner again while it is visible replaces its state and does not keep it on screen.
  s.ads().CreateBanner(kUnit, vd::sdk::BannerPosition::BottomCenter);
  EXPECT_FALSE(s.ads().Banner(kUnit)->visible) << "made again, it is hidden until asked";
}

}  // namespace
