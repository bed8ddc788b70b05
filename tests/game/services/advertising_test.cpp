// The advertising rules of the services bridge, driven frame by frame over the advertising
// stand-in: interstitial pacing on the game clock, the rewarded answer, load retries, the
// app-open rules and the revenue events.
#include "services_fixture.h"

#include "engine/app/engine.h"
#include "engine/store/atomic_file.h"
#include "engine/store/preferences.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace servicestest {
namespace {

using game::RewardedResult;
using vd::sdk::AdFormat;
using vd::sdk::AdsMode;
using vd::sdk::LoadOutcome;
using vd::sdk::LoadStep;
using vd::sdk::ShowOutcome;
using vd::sdk::ShowStep;

// Real times of the loads the stand-in carried out for a unit (not the ones it ignored).
std::vector<double> LoadTimes(const vd::sdk::AdMediation& ads, const std::string& unit, const char* call = "Load") {
  // Events, other units and calls that carry a detail are passed over; banners need another call
  // name, since they load through CreateBanner.
  std::vector<double> out;
  for (auto& r : ads.Records()) {
    if (!r.isEvent && r.name == call && r.unit == unit && r.detail.empty()) out.push_back(r.time);
  }
  return out;
}

// What a request got back, and whether inside the call.
struct Answers {
  std::vector<RewardedResult> results;
  // Counts the answers that came before ShowRewarded returned, summed over all requests made
  // through this object.
  int atOnce = 0;
  bool inCall = false;
  // The callback holds a pointer to this object, which must therefore stay alive and in place
  // until the answer has come.
  game::RewardedCallback Callback() {
    return [this](RewardedResult r) {
      results.push_back(r);
      if (inCall) ++atOnce;
    };
  }
  // The flag is up only for the length of the call, so an answer in a later frame lands in results
  // but not in atOnce.
  void Ask(game::TavloBridge& bridge) {
    inCall = true;
    bridge.ShowRewarded(Callback());
    inCall = false;
  }
};

// --- interstitial -------------------------------------------------------------------------------

TEST(Interstitial, IsPacedOnTheGameClockAndAnswersAtOnceWhenNothingShows) {
  // The interval and the time since the last advertisement are in game seconds; loaded is the
  // state at the moment of the request.
  struct Case {
    const char* what;
    float interval;
    double sinceLast;
    bool loaded;
    bool shown;
  };
  // The comparison is strict: with an interval of 45, 45 s since the last one shows nothing and 46
  // s does.
  const Case cases[] = {
      {"inside the interval", 45, 30, true, false},
      {"exactly the interval is still too early", 45, 45, true, false},
      {"past the interval with one loaded", 45, 46, true, true},
      {"past the interval with none loaded", 45, 46, false, false},
      {"a remote interval of 60", 60, 50, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServicesRun run;
    const std::string unit = run.Max()->InterstitialUnit();
    // The first load takes long when none is to be loaded at the request.
    if (!c.loaded) run.Ads().Script(unit).loads.push_back({LoadOutcome::Fill, 1000});
    ASSERT_TRUE(run.RunUntil(
        [&] { return run.Ads().IsInitialized() && (!c.loaded || run.Ads().IsReady(AdFormat::Interstitial, unit)); }));
    run.Seconds(50);                             // the game clock is past any interval since the start of the run
    game::TavloBridge::TimeShowAds(c.interval);  // after the remote settings had their say
    const double now = vd::Time::Now();
    // The last show is backdated instead of waited for: at a game time of 52, a sinceLast of 46
    // puts it at 6. The 50 s run above keep the result from falling below zero.
    run.Max()->timeShowAds = now - c.sinceLast;
    const int loadsBefore = run.Ads().CountCalls("Load", unit);

    int answers = 0;
    run.Bridge()->ShowInterstitial([&] { ++answers; });
    const bool atOnce = answers == 1;
    EXPECT_EQ(run.Ads().CountCalls("Show", unit), c.shown ? 1 : 0);
    if (c.shown) {
      EXPECT_FALSE(atOnce) << "the answer waits for the close";
      // The pacing starts again at the request, not at the close, so the stamp must equal the time
      // read before the call.
      EXPECT_EQ(run.Max()->timeShowAds, now);
      run.Seconds(1);
      EXPECT_EQ(answers, 0) << "still playing";
      run.Seconds(6);
      EXPECT_EQ(run.Analytics().CountEvents("watch_inter_ads"), 1);
    } else {
      EXPECT_TRUE(atOnce);
      EXPECT_EQ(run.Analytics().CountEvents("watch_inter_ads"), 0);
      // The slow first load is still under way here, yet the request's own Load call is counted:
      // CountCalls counts calls, not loads carried out.
      EXPECT_EQ(run.Ads().CountCalls("Load", unit) - loadsBefore, c.loaded ? 0 : 1)
          << "a load only when none is loaded";
    }
    // Time for a second, wrong answer to turn up.
    run.Seconds(2);
    EXPECT_EQ(answers, 1) << "answered exactly once";
  }
}

// Both halves run at half speed: 60 real seconds make 30 of game time, too few; 32 more add 16,
// and 46 is enough.
TEST(Interstitial, ThePacingCountsScaledGameTime) {
  ServicesRun run;
  const std::string unit = run.Max()->InterstitialUnit();
  ASSERT_TRUE(run.WaitForFill());
  run.Max()->timeShowAds = vd::Time::Now();
  vd::Time::SetScale(0.5f);
  run.Seconds(60);  // 30 s of game time
  int answers = 0;
  run.Bridge()->ShowInterstitial([&] { ++answers; });
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(run.Ads().CountCalls("Show", unit), 0) << "60 real seconds are 30 of game time";
  run.Seconds(32);  // 46 s of game time since the last one
  run.Bridge()->ShowInterstitial([&] { ++answers; });
  EXPECT_EQ(run.Ads().CountCalls("Show", unit), 1);
  // The scale does not belong to this run's objects, so it is put back by hand. After it was
  // changed there are only EXPECT checks, which let a failing test still get here.
  vd::Time::SetScale(1);
}

TEST(Interstitial, AFailedShowStillAnswersOnceAndLoadsTheNext) {
  ServicesRun run;
  const std::string unit = run.Max()->InterstitialUnit();
  // The outcome is scripted before the fill and used up by the show.
  run.Ads().Script(unit).shows.push_back({ShowOutcome::DisplayFail});
  ASSERT_TRUE(run.WaitForFill());
  // Moves the game clock past the pacing interval, else the request would be turned down before
  // the show could fail.
  run.Seconds(46);
  int answers = 0;
  run.Bridge()->ShowInterstitial([&] { ++answers; });
  EXPECT_EQ(answers, 0) << "the failure is an event of a later frame";
  // Taken before the failure event arrives, so the load that the event sets off is the one extra.
  const int loads = static_cast<int>(LoadTimes(run.Ads(), unit).size());
  run.Frames(2);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(static_cast<int>(LoadTimes(run.Ads(), unit).size()), loads + 1) << "the next one loads at once";
  run.Seconds(10);
  EXPECT_EQ(answers, 1);
}

// --- rewarded -----------------------------------------------------------------------------------

TEST(Rewarded, AnswersExactlyOnceAndGrantsOnlyWhenWatchedToTheEnd) {
  // earliest is only a lower bound: the answer may come later, up to the 30 s the test waits.
  struct Case {
    const char* what;
    std::optional<ShowStep> show;  // none: nothing loaded at the request
    RewardedResult expect;
    double earliest;  // seconds after the request
  };
  // Only the two shows watched to the end grant, one of them with its reward event after the
  // close: the close alone must not be taken for an early one.
  const Case cases[] = {
      {"nothing loaded", std::nullopt, RewardedResult::NotAvailable, 0},
      {"watched to the end", ShowStep{ShowOutcome::WatchToEnd}, RewardedResult::Granted, 15},
      {"closed early", ShowStep{ShowOutcome::CloseEarly, 2}, RewardedResult::ClosedEarly, 2},
      {"failed to show", ShowStep{ShowOutcome::DisplayFail}, RewardedResult::DisplayFailed, 0},
      {"reward reported after the close", ShowStep{ShowOutcome::WatchToEnd, 1, true}, RewardedResult::Granted, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServicesRun run;
    const std::string unit = run.Max()->RewardedUnit();
    if (c.show) {
      run.Ads().Script(unit).shows.push_back(*c.show);
      ASSERT_TRUE(run.WaitForFill());
    } else {
      // A fill that takes 1000 s keeps the unit empty for the whole case; waiting for the Load
      // call makes the request meet a load already under way.
      run.Ads().Script(unit).loads.push_back({LoadOutcome::Fill, 1000});
      ASSERT_TRUE(run.RunUntil([&] { return run.Ads().CountCalls("Load", unit) > 0; }));
    }
    const int loadCalls = run.Ads().CountCalls("Load", unit);
    Answers a;
    const double asked = vd::Time::RealNow();
    a.Ask(*run.Bridge());
    if (!c.show) {
      ASSERT_EQ(a.results.size(), 1u);
      EXPECT_EQ(a.atOnce, 1) << "answered inside the call";
      EXPECT_EQ(run.Ads().CountCalls("Load", unit), loadCalls + 1) << "and a load is asked for";
    } else {
      EXPECT_TRUE(a.results.empty()) << "never inside the call";
      ASSERT_TRUE(run.RunUntil([&] { return !a.results.empty(); }, 30));
      EXPECT_GE(vd::Time::RealNow() - asked, c.earliest);
    }
    // Longer than the 15 s of a full show, so a second answer would be caught.
    run.Seconds(20);
    ASSERT_EQ(a.results.size(), 1u) << "exactly one answer";
    EXPECT_EQ(a.results[0], c.expect) << game::RewardedResultName(a.results[0]);
  }
}

// The second request comes 3 s into a show of at least 15 s. It is refused inside its own call and
// must not replace the callback of the first, which still gets its grant.
TEST(Rewarded, ASecondRequestWhileOnePlaysIsNotAvailableAndTheFirstKeepsItsAnswer) {
  ServicesRun run;
  ASSERT_TRUE(run.WaitForFill());
  Answers first, second;
  first.Ask(*run.Bridge());
  run.Seconds(3);
  second.Ask(*run.Bridge());
  ASSERT_EQ(second.results.size(), 1u);
  EXPECT_EQ(second.results[0], RewardedResult::NotAvailable);
  EXPECT_EQ(second.atOnce, 1);
  run.Seconds(20);
  ASSERT_EQ(first.results.size(), 1u);
  EXPECT_EQ(first.results[0], RewardedResult::Granted);
}

TEST(Rewarded, TheTwoCallbackFormCallsOneOfThem) {
  struct Case {
    const char* what;
    std::optional<ShowStep> show;
    int completed, failed;
  };
  const Case cases[] = {
      {"granted", ShowStep{ShowOutcome::WatchToEnd}, 1, 0},
      {"closed early", ShowStep{ShowOutcome::CloseEarly, 1}, 0, 1},
      {"not available", std::nullopt, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServicesRun run;
    const std::string unit = run.Max()->RewardedUnit();
    // With no outcome scripted the test does not wait for a fill either: the request comes before
    // anything has loaded.
    if (c.show) {
      run.Ads().Script(unit).shows.push_back(*c.show);
      ASSERT_TRUE(run.WaitForFill());
    }
    int completed = 0, failed = 0;
    run.Bridge()->ShowRewarded([&] { ++completed; }, [&] { ++failed; });
    // The screens pass no failure callback: nothing at all happens then, and nothing breaks.
    if (!c.show) run.Bridge()->ShowRewarded([&] { ++completed; });
    // In the last case advertisements may fill during these seconds; a request already refused
    // must not be taken up again.
    run.Seconds(20);
    EXPECT_EQ(completed, c.completed);
    EXPECT_EQ(failed, c.failed);
  }
}

TEST(Rewarded, WithNoFillEveryRequestIsNotAvailableAtOnceAndNothingIsGranted) {
  ServicesRun run(RunOptions(AdsMode::NoFill));
  const std::string unit = run.Max()->RewardedUnit();
  // Waits for a load to have really failed, so the requests meet a unit without fill and not just
  // a run that has barely begun.
  ASSERT_TRUE(run.RunUntil([&] { return run.Ads().CountEvents("LoadFailed", unit) > 0; }));
  Answers a;
  // Twelve requests over 120 s, spread across the waits between retries; each must be answered
  // inside its call, as atOnce of 12 shows.
  for (int i = 0; i < 12; ++i) {
    a.Ask(*run.Bridge());
    run.Seconds(10);
  }
  ASSERT_EQ(a.results.size(), 12u);
  EXPECT_EQ(a.atOnce, 12);
  for (RewardedResult r : a.results) EXPECT_EQ(r, RewardedResult::NotAvailable);
  // Counted without a unit, so it covers every format.
  EXPECT_EQ(run.Ads().CountCalls("Show"), 0);
}

TEST(Rewarded, AnAnswerForAScreenThatIsGoneIsDropped) {
  // The banner loader is only a component that can own a callback here; its own work plays no
  // part.
  ServicesRun run(RunOptions(AdsMode::Fill, {}, R"({"id": "screen", "components": [{"type": "BannerAdsLoader"}]})"));
  ASSERT_TRUE(run.WaitForFill());
  vd::Component* screen = vd::FindByType<game::BannerAdsLoader>();
  ASSERT_NE(screen, nullptr);
  int granted = 0;
  run.Bridge()->ShowRewarded(game::RewardedCallback(screen, [&](RewardedResult) { ++granted; }));
  run.Seconds(3);
  // The owner goes while the advertisement is playing. The callback is tied to it, so the answer
  // is dropped on arrival, while the request itself runs on to its end.
  vd::Destroy(&screen->GetObject());
  run.Seconds(20);
  EXPECT_EQ(granted, 0);
  EXPECT_FALSE(run.Max()->IsRewardedPending()) << "the request still ended";
}

// --- load retries -------------------------------------------------------------------------------

TEST(AdLoads, FailedLoadsRetryWithADoublingWaitUpToItsCapOnOneChainPerUnit) {
  struct Case {
    const char* what;
    AdFormat format;
    const char* call;  // the stand-in's call that a retry makes
  };
  const Case cases[] = {
      {"interstitial", AdFormat::Interstitial, "Load"},
      {"rewarded", AdFormat::Rewarded, "Load"},
      {"banner", AdFormat::Banner, "CreateBanner"},
  };
  // Two seconds doubled after each failure, up to 64: without the cap the seventh wait would be
  // 128. Together they make 254 s, which the 260 s of requests below cover.
  const std::vector<double> waits = {2, 4, 8, 16, 32, 64, 64, 64};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServicesRun run;
    game::MaxManager& max = *run.Max();
    const std::string unit = c.format == AdFormat::Interstitial ? max.InterstitialUnit()
                             : c.format == AdFormat::Rewarded   ? max.RewardedUnit()
                                                                : max.BannerUnit();
    auto& script = run.Ads().Script(unit);
    // Loads that fail after 0 s leave nothing but the retry's wait between two load times.
    for (size_t i = 0; i < waits.size(); ++i) script.loads.push_back({LoadOutcome::NoFill, 0});
    script.loads.push_back({LoadOutcome::Fill, 0});
    // Requests during the waits would each start a chain of their own if loads were not
    // left to the waiting retry.
    for (int t = 0; t < 26; ++t) {
      run.Seconds(10);
      run.Bridge()->ShowInterstitial([] {});
      run.Bridge()->ShowRewarded([](RewardedResult) {});
    }
    std::vector<double> times = LoadTimes(run.Ads(), unit, c.call);
    // Eight failures and the fill make nine loads. The last requests come after the final frames,
    // so a show they start cannot add a tenth.
    ASSERT_EQ(times.size(), waits.size() + 1) << "one load per retry, nothing more";
    for (size_t i = 0; i < waits.size(); ++i) {
      // Two frames of slack, because failures and due retries are handled in whole frames.
      EXPECT_NEAR(times[i + 1] - times[i], waits[i], 2 * kDt) << "retry " << i + 1;
    }
    int attempts = c.format == AdFormat::Interstitial ? max.RetryAttemptInter()
                   : c.format == AdFormat::Rewarded   ? max.RetryAttemptReward()
                                                      : max.BannerRetryAttempt();
    EXPECT_EQ(attempts, 0) << "a load that fills resets the count";
  }
}

// A count left at four failures would make the next wait 32 s instead of 2.
TEST(AdLoads, AfterASuccessTheNextFailureWaitsTwoSecondsAgain) {
  ServicesRun run;
  const std::string unit = run.Max()->RewardedUnit();
  auto& script = run.Ads().Script(unit);
  for (int i = 0; i < 4; ++i) script.loads.push_back({LoadOutcome::NetworkError, 0});
  script.loads.push_back({LoadOutcome::Fill, 0});
  ASSERT_TRUE(run.RunUntil([&] { return run.Ads().IsReady(AdFormat::Rewarded, unit); }));
  // Added only once the unit is ready, so it falls to the load that follows the close, the sixth.
  script.loads.push_back({LoadOutcome::NoFill, 0});
  Answers a;
  a.Ask(*run.Bridge());
  ASSERT_TRUE(run.RunUntil([&] { return !a.results.empty(); }, 30));
  // Enough for a wait of 2 s but not for a longer one: if the count had not been reset, the
  // seventh load would be missing and the size check would fail.
  run.Seconds(5);
  std::vector<double> times = LoadTimes(run.Ads(), unit);
  ASSERT_GE(times.size(), 7u);
  // Index 5 is the failed load after the close, index 6 its retry.
  EXPECT_NEAR(times[6] - times[5], 2, 2 * kDt) << "the load after the close failed; its retry came after 2 s";
}

// --- app open -----------------------------------------------------------------------------------

TEST(AppOpen, TheFirstRequestAfterInstallationShowsNothingAndLaterOnesShowWhenLoaded) {
  ServicesRun run;
  const std::string unit = run.Max()->AppOpenUnit();
  ASSERT_TRUE(run.RunUntil([&] { return run.Ads().IsReady(AdFormat::AppOpen, unit); }));
  vd::Preferences& prefs = run.GetEngine().Prefs();
  // The missing key is what marks a fresh installation; the first request sets it to 1 instead of
  // showing.
  ASSERT_FALSE(prefs.HasKey("ShowAOA"));

  run.Max()->ShowAOA();
  EXPECT_EQ(run.Ads().CountCalls("Show", unit), 0) << "the very first request shows nothing";
  EXPECT_EQ(prefs.GetInt("ShowAOA", 0), 1);
  // Reads the file itself, since the value in memory would look right even if nothing had been
  // saved.
  auto stored = vd::ReadWholeFile(prefs.File());
  ASSERT_TRUE(stored);
  EXPECT_NE(stored->find("ShowAOA"), std::string::npos) << "and is written at once";

  run.Max()->ShowAOA();
  EXPECT_EQ(run.Ads().CountCalls("Show", unit), 1);
  ASSERT_TRUE(run.RunUntil([&] { return run.Ads().CountEvents("Hidden", unit) == 1; }, 10));
  const int loads = run.Ads().CountCalls("Load", unit);
  // One load from the start and one after the close.
  EXPECT_EQ(static_cast<int>(LoadTimes(run.Ads(), unit).size()), 2) << "a closed one loads the next";

  run.Max()->ShowAOA();  // the next one is still loading
  EXPECT_EQ(run.Ads().CountCalls("Show", unit), 1);
  // A request with nothing ready asks for a load, though one is already running.
  EXPECT_EQ(run.Ads().CountCalls("Load", unit), loads + 1);
}

// Time away is measured on the device clock, which moves here only by Advance, between pause and
// resume. The limit is strict: 30 s away shows nothing, 30.5 s does.
TEST(AppOpen, ComesOnlyAfterMoreThanTheIntervalAway) {
  struct Case {
    const char* what;
    double away;
    int shows;
  };
  const Case cases[] = {
      {"back at once", 1, 0},
      {"exactly the interval", 30, 0},
      {"a little longer", 30.5, 1},
      {"an hour", 3600, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the run and so destroyed after it: the engine never outlives the clock it
    // reads.
    FixedDeviceClock clock;
    ServicesRun run;
    // Gets past the rule that the first request after installation shows nothing, which would hide
    // the result.
    run.GetEngine().Prefs().SetInt("ShowAOA", 1);
    const std::string unit = run.Max()->AppOpenUnit();
    ASSERT_TRUE(run.RunUntil([&] { return run.Ads().IsReady(AdFormat::AppOpen, unit); }));
    run.GetEngine().SetPaused(true);
    clock.Advance(c.away);
    run.GetEngine().SetPaused(false);
    run.Frames(2);
    EXPECT_EQ(run.Ads().CountCalls("Show", unit), c.shows);
  }
}

TEST(AppOpen, TheTimeOurOwnAdvertisementTakesIsNotTimeAway) {
  FixedDeviceClock clock;
  // Forty seconds are longer than the 30 s that bring an app-open advertisement, so counting them
  // as time away would show one.
  ServicesRun run(
      RunOptions(AdsMode::Fill, [](vd::Engine&) { vd::sdk::AdMediation::Current()->Timing().rewardedSeconds = 40; }));
  run.GetEngine().Prefs().SetInt("ShowAOA", 1);
  const std::string unit = run.Max()->AppOpenUnit();
  ASSERT_TRUE(run.WaitForFill());
  ASSERT_TRUE(run.RunUntil([&] { return run.Ads().IsReady(AdFormat::AppOpen, unit); }));
  Answers a;
  a.Ask(*run.Bridge());
  // The fixed clock does not follow the frames, so it is moved along a second at a time; 42 rounds
  // outlast the 40 s, and the loop ends with the answer.
  for (int i = 0; i < 42 && a.results.empty(); ++i) {
    run.Seconds(1);
    clock.Advance(1);
  }
  ASSERT_EQ(a.results.size(), 1u);
  // The test never pauses the engine itself, so this one pause is the advertisement's.
  EXPECT_EQ(run.Ads().CountEvents("AppPaused"), 1) << "the advertisement paused the game";
  // The resume is handled within frames, so an app-open show would have come by now.
  run.Frames(2);
  EXPECT_EQ(run.Ads().CountCalls("Show", unit), 0) << "41 s behind a rewarded advertisement bring no app-open one";
}

// --- revenue ------------------------------------------------------------------------------------

TEST(Revenue, EveryPaidImpressionIsAnAdImpressionWithItsSixParameters) {
  ServicesRun run;
  ASSERT_TRUE(run.WaitForFill());
  Answers a;
  a.Ask(*run.Bridge());
  ASSERT_TRUE(run.RunUntil([&] { return !a.results.empty(); }, 30));
  const std::string banner = run.Max()->BannerUnit();
  // A banner cannot earn before it has loaded, so its fill is awaited before it is shown.
  ASSERT_TRUE(run.RunUntil([&] { return run.Ads().CountEvents("Loaded", banner) > 0; }, 10));
  run.Bridge()->ShowBanner();
  run.Frames(2);

  std::vector<const vd::sdk::AdRecord*> paid;
  for (auto& r : run.Ads().Records()) {
    if (r.isEvent && r.name == "RevenuePaid") paid.push_back(&r);
  }
  std::vector<vd::sdk::LoggedEvent> impressions;
  for (auto& e : run.Analytics().Events()) {
    if (e.name == "ad_impression") impressions.push_back(e);
  }
  // No interstitial or app-open advertisement was asked for, which leaves exactly these two, in
  // the order they were shown; events are matched to them by position.
  ASSERT_EQ(paid.size(), 2u) << "the rewarded advertisement and the banner";
  ASSERT_EQ(impressions.size(), paid.size());
  // The order counts too: each name is compared at its place.
  const char* names[] = {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"};
  for (size_t i = 0; i < paid.size(); ++i) {
    const auto& params = impressions[i].params;
    ASSERT_EQ(params.size(), 6u);
    for (size_t p = 0; p < 6; ++p) {
      EXPECT_EQ(params[p].name, names[p]);
      // Only index 4, the value, may hold a number; the reads below rely on it, since std::get
      // throws on the wrong type.
      EXPECT_EQ(std::holds_alternative<double>(params[p].value), p == 4) << names[p] << " is text, value a number";
    }
    auto text = [&](int p) { return std::get<std::string>(params[p].value); };
    EXPECT_EQ(text(0), run.Max()->AdPlatform());
    EXPECT_FALSE(text(1).empty());
    EXPECT_EQ(text(2), paid[i]->unit);
    EXPECT_EQ(text(3), vd::sdk::AdFormatLabel(paid[i]->format));
    // The record keeps the revenue as text in its detail; the tolerance takes up what the text
    // rounds off.
    EXPECT_NEAR(std::get<double>(params[4].value), std::stod(paid[i]->detail), 1e-6);
    EXPECT_GT(std::get<double>(params[4].value), 0);
    EXPECT_EQ(text(5), "USD");
  }
}

}  // namespace
}  // namespace servicestest
