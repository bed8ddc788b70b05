// The services bridge: one instance serves the run, the banner only after the SDK started,
// the pacing intervals in the preferences, and the game's own start-up with the services.
#include "services_fixture.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/store/atomic_file.h"
#include "engine/store/preferences.h"
#include "engine/time/time.h"
#include "game/services/analytics_manager.h"
#include "game/services/review_in_app.h"
#include "engine/object/type_builder.h"
#include "sdk/review/store_review.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace servicestest {
namespace {

using vd::sdk::AdFormat;

// The second scene is a copy of the first, so it brings its own bridge with the same four
// services. After the load and three more seconds, the start-up calls are counted over the whole
// run: any count above one would mean that the later bridge had started its services as well.
TEST(Bridge, ALaterBridgeDestroysItselfAndItsServicesStayQuiet) {
  ServicesRun run;
  game::TavloBridge* first = run.Bridge();
  ASSERT_NE(first, nullptr);
  // The bridge's object sits in the scene that outlasts loads, not in the one it was loaded from,
  // so loading "Second" leaves it in place.
  EXPECT_TRUE(first->GetObject().GetScene()->IsSurvivalArea());
  run.Content().Write("scenes/Second.json", BridgeScene());
  auto op = run.GetEngine().Scenes().LoadAsync("Second");
  ASSERT_TRUE(run.RunUntil([&] { return op->IsDone(); }, 1));
  run.Seconds(3);
  EXPECT_EQ(run.Bridge(), first) << "the first one keeps serving";
  EXPECT_EQ(vd::FindAllByType<game::TavloBridge>().size(), 1u);
  EXPECT_EQ(run.Ads().CountCalls("Initialize"), 1) << "the advertising SDK starts once";
  EXPECT_EQ(run.Analytics().CountCalls("CheckAndFixDependencies"), 1);
  EXPECT_EQ(run.Analytics().CountEvents(vd::sdk::Analytics::kAppOpenEvent), 1);
  EXPECT_EQ(vd::sdk::StoreReview::Current()->Calls().size(), 1u) << "one review request";
  EXPECT_EQ(vd::Time::TargetFrameRate(), 60);
}

// Asks for the banner while it is created, before any first frame of its scene.
class EarlyBannerRequest : public vd::Component {
  VD_TYPE(EarlyBannerRequest, vd::Component)
 protected:
  // Runs while the scene is being built. The instance is checked because it is null as long as no
  // bridge has been created.
  void OnCreate() override {
    if (game::TavloBridge* b = game::TavloBridge::instance()) b->ShowBanner();
  }
};
// The scene text in the next test names this type by its string, so it has to be registered before
// such a scene is loaded.
VD_REGISTER(EarlyBannerRequest)

TEST(Bridge, TheBannerWaitsForTheSdkAndEarlyRequestsAreDropped) {
  // BridgeScene appends this text after the bridge's object inside the "objects" array. That is
  // why the two objects are separated by a comma and have no brackets around them, and why the
  // bridge comes first.
  ServicesRun run(
      RunOptions(vd::sdk::AdsMode::Fill, {}, R"({"id": "early", "components": [{"type": "EarlyBannerRequest"}]},
      {"id": "loader", "components": [{"type": "BannerAdsLoader"}]})"));
  run.Seconds(5);
  const std::string unit = run.Max()->BannerUnit();
  EXPECT_EQ(run.Ads().CountEvents("Loaded", unit), 1) << "the banner is made 0.5 s after the start";
  // The request before the bridge's first frame stopped at the bridge; the loader's, before the
  // banner existed, went to the SDK, which had nothing to show.
  ASSERT_EQ(run.Ads().CountCalls("ShowBanner"), 1);
  // All calls minus the calls for this unit: 1 - 1 = 0 shows that the one request carried the real
  // banner unit and not some other name.
  EXPECT_EQ(run.Ads().CountCalls("ShowBanner") - run.Ads().CountCalls("ShowBanner", unit), 0);
  EXPECT_FALSE(run.Ads().Banner(unit)->visible) << "and nothing appears later on its own";

  run.Bridge()->ShowBanner();
  EXPECT_TRUE(run.Ads().Banner(unit)->visible);
  // A copy, so that operator[] on the extras, which inserts a missing key, can't alter the SDK's
  // own record. It has to be taken after ShowBanner to hold the visible state.
  auto banner = *run.Ads().Banner(unit);
  EXPECT_EQ(banner.extras["adaptive_banner"], "false");
  EXPECT_EQ(banner.background, (vd::Color{0, 0, 0, 1}));
  EXPECT_EQ(banner.width, static_cast<float>(run.GetEngine().GetInput().ScreenWidth()));
  EXPECT_EQ(banner.position, vd::sdk::BannerPosition::BottomCenter);

  // The loader hides it when it goes.
  vd::Destroy(&vd::FindByType<game::BannerAdsLoader>()->GetObject());
  // The frame lets the destruction be carried out, so the loader's hiding has reached the SDK
  // before the check.
  run.Frames(1);
  EXPECT_FALSE(run.Ads().Banner(unit)->visible);
}

// The network use is already set, to 0, by the time the fixture's load is over. The later call
// with 5 must neither replace that value nor start the SDK again, and the two seconds give a
// second start time to show up in the counts.
TEST(Bridge, TheNetworkUseIsSetOnceAndStartsTheSdkOnce) {
  ServicesRun run;
  game::TavloBridge& bridge = *run.Bridge();
  EXPECT_TRUE(bridge.IsCallSetNetwork());
  EXPECT_EQ(bridge.NetworkUse(), 0);
  bridge.SetNetworkUse(5);
  run.Seconds(2);
  EXPECT_EQ(bridge.NetworkUse(), 0);
  EXPECT_EQ(run.Ads().CountCalls("Initialize"), 1);
  EXPECT_EQ(run.Ads().CountEvents("Initialized"), 1);
}

TEST(Bridge, TheIntervalsLiveInThePreferences) {
  // The last argument keeps the scene from loading. There is no bridge then, and the static
  // accessors have only the preferences to go by: with no key stored they answer 45, 30 and 1.
  ServicesRun run(RunOptions(vd::sdk::AdsMode::Fill, {}, {}, false));
  EXPECT_EQ(game::TavloBridge::TimeShowAds(), 45.0f);
  EXPECT_EQ(game::TavloBridge::TimeShowAOA(), 30.0f);
  EXPECT_EQ(game::TavloBridge::CanShowAd(), 1);
  game::TavloBridge::TimeShowAds(60);
  EXPECT_EQ(run.GetEngine().Prefs().GetFloat("TimeShowAds"), 60.0f) << "read from the store at every read";
}

// The scene has the bridge alone, with none of its references filled in. Callers wait for their
// callbacks, so a missing component must still lead to an answer: the interstitial reports closed
// once and the rewarded ad reports NotAvailable once.
TEST(Bridge, WithoutItsComponentsRequestsAreStillAnswered) {
  fixtures::EngineFixture f;
  f.WriteScene("Bare", R"({"objects": [{"id": "b", "components": [{"type": "TavloBridge"}]}]})");
  vd::LogCapture log;
  ASSERT_NE(f.LoadScene("Bare"), nullptr);
  f.Frames(2);
  game::TavloBridge* bridge = game::TavloBridge::instance();
  ASSERT_NE(bridge, nullptr);
  int closed = 0;
  std::vector<game::RewardedResult> answers;
  // No frame runs between the requests and the checks, so both callbacks have to be called before
  // their request returns. They capture locals by reference.
  bridge->ShowInterstitial([&] { ++closed; });
  bridge->ShowRewarded([&](game::RewardedResult r) { answers.push_back(r); });
  bridge->ShowBanner();
  bridge->LogEvent("Reward_Spin");
  bridge->ShowReviewInApp();
  EXPECT_EQ(closed, 1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], game::RewardedResult::NotAvailable);
  EXPECT_GE(log.Count(vd::LogLevel::Error, "TavloBridge: no"), 4);
}

// Covers both ends of the loader's life, its first frames and its destruction. Neither may leave a
// record at the SDK when there is no bridge instance.
TEST(Bridge, ABannerLoaderWithoutABridgeDoesNothing) {
  fixtures::EngineFixture f;
  f.WriteScene("Loader", R"({"objects": [{"id": "l", "components": [{"type": "BannerAdsLoader"}]}]})");
  ASSERT_NE(f.LoadScene("Loader"), nullptr);
  f.Frames(1);
  vd::Destroy(&vd::FindByType<game::BannerAdsLoader>()->GetObject());
  f.Frames(1);
  EXPECT_EQ(vd::sdk::AdMediation::Current()->Records().size(), 0u);
}

// The game's own start: a headless run's analytics file shows the app-open event, and the
// remote settings end up in the preferences file.
TEST(ServicesStartup, AHeadlessRunLogsTheAppOpenEventAndStoresTheRemoteSettings) {
  // Declared outside the block, so the folder outlives the runner and its files can be read once
  // the engine has shut down.
  fixtures::TempDir data("services-start");
  {
    vd::EngineConfig config;
    config.dataDir = data.Path();
    config.contentDirs = vd::EngineConfig::DefaultContentDirs();
    config.seed = 5;
    vd::HeadlessRunner runner(config);
    vd::LogCapture log;
    runner.GetEngine().Scenes().LoadAsync(0);
    runner.Frames(120);
    EXPECT_TRUE(log.Contains("Fetch completed successfully!"));
    EXPECT_TRUE(log.Contains("remote settings applied"));
    EXPECT_EQ(log.Count(vd::LogLevel::Warning) + log.Count(vd::LogLevel::Error), 0);
  }
  auto events = vd::ReadWholeFile(data.Path() / "analytics.jsonl");
  ASSERT_TRUE(events);
  // The file holds one JSON object per line. Only the first is read, which also checks that the
  // app-open event comes before all others.
  std::istringstream lines(*events);
  std::string first;
  std::getline(lines, first);
  auto j = nlohmann::json::parse(first);
  EXPECT_EQ(j["name"], vd::sdk::Analytics::kAppOpenEvent);
  EXPECT_TRUE(j["params"].empty());
  EXPECT_TRUE(j.contains("time"));

  // The expected numbers come from the settings file in the content folder rather than from
  // literals, so a change of the intervals there doesn't need a change here.
  auto remote = nlohmann::json::parse(
      *vd::ReadWholeFile(vd::EngineConfig::DefaultContentDirs()[0] / "services/remote_settings.json"));
  // A new store opened on the file shows what was really written to disk, not what the ended
  // engine held in memory.
  vd::Preferences prefs(data.Path() / "prefs.json");
  ASSERT_TRUE(prefs.HasKey("TimeShowAds"));
  EXPECT_EQ(prefs.GetFloat("TimeShowAds"), remote["TimeOffsetShowAds"].get<float>());
  EXPECT_EQ(prefs.GetFloat("TimeShowAOA"), remote["TimeOffsetShowAOA"].get<float>());
}

}  // namespace
}  // namespace servicestest
