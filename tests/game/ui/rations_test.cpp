// A use of the day is spent only when it gave something: the spin screen's advertised spin and
// a coin offer of the shop, each with its uses-per-day counter, against every outcome of the
// advertising stand-in (fill, no fill, display failure, slow loads, closed early). A tap that
// shows nothing or grants nothing leaves the count, the coins and the wheel as they were; a
// granted reward spends one use, saved with what it gave.
#include "meta_fixture.h"

#include "game/services/max_manager.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/panel_shop.h"
#include "game/ui/panel_spin.h"
#include "game/ui/timed_buttons.h"

#include <gtest/gtest.h>

namespace metatest {
namespace {

using vd::sdk::AdsMode;
using vd::sdk::ShowOutcome;

enum class Ration { AdSpin, GemOffer };

struct RationCase {
  const char* name;
  Ration button;
  AdsMode mode;
  // Loaded before the taps (a slow start is tapped once before it loads, too).
  bool waitForLoad;
  ShowOutcome outcome;
  bool gives;
};

void PrintTo(const RationCase& c, std::ostream* os) { *os << c.name; }

MetaOptions RationScene(const RationCase& c) {
  MetaOptions o;
  o.ads = c.mode;
  o.quickAds = c.mode != AdsMode::Slow;
  const bool spin = c.button == Ration::AdSpin;
  o.canvasObjects = {Instance(spin ? "spin" : "shop",
                              spin ? "prefabs/panels/PanelSpin.json" : "prefabs/panels/PanelShop.json",
                              R"("active": false)")};
  return o;
}

const std::string& RewardedUnit() { return game::TavloBridge::instance()->MaxManager()->RewardedUnit(); }

void ScriptNextShow(ShowOutcome outcome) {
  vd::sdk::ShowStep step;
  step.outcome = outcome;
  step.closeAfter = 0.2;
  vd::sdk::AdMediation::Current()->Script(RewardedUnit()).shows.push_back(step);
}

class RationTable : public ::testing::TestWithParam<RationCase> {};

TEST_P(RationTable, AUseIsSpentOnlyWhenTheRewardIsGranted) {
  const RationCase& c = GetParam();
  MetaRun run(RationScene(c));
  ASSERT_TRUE(run.Loaded());
  const bool spin = c.button == Ration::AdSpin;
  const char* buttonName = spin ? "AdSpin" : "GemOffer1";
  if (spin) {
    run.UI().Show<game::PanelSpin>();
  } else {
    run.UI().Show<game::PanelShop>();
    run.UI().Get<game::PanelShop>()->OpenTab(game::PanelShop::kTabCoin);
  }
  run.Seconds(0.6);
  auto* count = run.Get<game::ButtonDayCount>(buttonName);
  ASSERT_NE(count, nullptr);
  const int uses = count->CurCount();
  const std::string label = spin ? "AdSpinLeft" : "Offer1/Left";
  auto wheelTurns = [&] { return run.UI().Get<game::PanelSpin>()->Wheel()->spinning; };

  if (c.mode == AdsMode::Slow) {
    // A tap before the advertisement has loaded: nothing shown, nothing spent.
    ASSERT_FALSE(run.Ads().IsReady(vd::sdk::AdFormat::Rewarded, RewardedUnit()));
    ASSERT_TRUE(run.Tap(buttonName));
    run.Seconds(1);
    EXPECT_EQ(count->CurCount(), uses);
  }
  if (c.waitForLoad) {
    ASSERT_TRUE(run.WaitForRewarded());
  }
  for (int tap = 0; tap < (c.gives ? 1 : 2); ++tap) {
    // The fail mode's shows fail by themselves; the others are told how this one ends.
    if (c.waitForLoad && c.mode != AdsMode::Fail) ScriptNextShow(c.outcome);
    ASSERT_TRUE(run.Tap(buttonName)) << "tap " << tap;
    bool turned = false;
    for (int f = 0; f < 20 * 64 && !turned; ++f) {
      run.Frames(1);
      turned = spin && wheelTurns();
    }
    if (spin) {
      EXPECT_EQ(turned, c.gives);
    }
    if (c.waitForLoad) {
      ASSERT_TRUE(run.WaitForRewarded());
    }
  }
  const int spent = c.gives ? 1 : 0;
  EXPECT_EQ(count->CurCount(), uses - spent);
  EXPECT_EQ(run.TextOf(label), std::to_string(uses - spent) + " left");
  EXPECT_EQ(run.Prefs().GetInt(count->KeyCount()), uses - spent);
  EXPECT_EQ(run.Events(spin ? "Reward_Spin" : "Reward_GetCoin_Shop"), spent);
  if (!spin) {
    EXPECT_EQ(run.Stored()->Coin, c.gives ? 300 : 0) << "the offer's coins, saved with the use";
  }
  EXPECT_TRUE(run.Stored()->PendingPrefs.empty());
}

constexpr auto kWatched = ShowOutcome::WatchToEnd;
constexpr auto kClosed = ShowOutcome::CloseEarly;
constexpr auto kFailed = ShowOutcome::DisplayFail;

INSTANTIATE_TEST_SUITE_P(
    Rations, RationTable,
    ::testing::Values(RationCase{"spin_fill", Ration::AdSpin, AdsMode::Fill, true, kWatched, true},
                      RationCase{"spin_closed_early", Ration::AdSpin, AdsMode::Fill, true, kClosed, false},
                      RationCase{"spin_display_fails", Ration::AdSpin, AdsMode::Fill, true, kFailed, false},
                      RationCase{"spin_nofill", Ration::AdSpin, AdsMode::NoFill, false, kWatched, false},
                      RationCase{"spin_fail", Ration::AdSpin, AdsMode::Fail, true, kWatched, false},
                      RationCase{"spin_slow", Ration::AdSpin, AdsMode::Slow, true, kWatched, true},
                      RationCase{"gem_fill", Ration::GemOffer, AdsMode::Fill, true, kWatched, true},
                      RationCase{"gem_closed_early", Ration::GemOffer, AdsMode::Fill, true, kClosed, false},
                      RationCase{"gem_display_fails", Ration::GemOffer, AdsMode::Fill, true, kFailed, false},
                      RationCase{"gem_nofill", Ration::GemOffer, AdsMode::NoFill, false, kWatched, false},
                      RationCase{"gem_fail", Ration::GemOffer, AdsMode::Fail, true, kWatched, false},
                      RationCase{"gem_slow", Ration::GemOffer, AdsMode::Slow, true, kWatched, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace metatest
