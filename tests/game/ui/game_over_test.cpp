// The game-over screen: each choice as one table (skip after a granted advertisement, after
// one closed early or none to show, and play again): what is saved, whether the wave is played
// again, how many reloads and events. One choice per opening; "try again" shows after 3 s.
#include "screens_fixture.h"

#include "game/core/static.h"
#include "game/ui/panel_game_over.h"

#include <gtest/gtest.h>

namespace screenstest {
namespace {

using vd::sdk::ShowOutcome;

ScreensOptions GameOverScene(vd::sdk::AdsMode ads = vd::sdk::AdsMode::Fill) {
  ScreensOptions o;
  o.canvasObjects = {Instance("over", "prefabs/panels/PanelGameOver.json", R"("active": false)")};
  o.ads = ads;
  o.before = [](game::DataManager& d) {
    d.SaveData().Wave = 2;
    d.LEVEL(3);
  };
  return o;
}

struct OverCase {
  const char* name;
  const char* button;
  vd::sdk::AdsMode ads;
  ShowOutcome outcome;
  int level, wave;  // after the choice, stored
  bool playAgain;
  int reloads, events;
};

void PrintTo(const OverCase& c, std::ostream* os) { *os << c.name; }

class GameOverTable : public ::testing::TestWithParam<OverCase> {};

TEST_P(GameOverTable, EachChoiceSavesReloadsAndLogsAsItShould) {
  const OverCase& c = GetParam();
  ScreensRun run(GameOverScene(c.ads));
  ASSERT_TRUE(run.Loaded());
  if (c.ads == vd::sdk::AdsMode::Fill) {
    ASSERT_TRUE(run.WaitForRewarded());
    run.NextRewarded(c.outcome);
  }
  run.UI().Show<game::PanelGameOver>();
  run.Seconds(3.1);
  ASSERT_TRUE(run.Tap(c.button));
  run.Seconds(2);
  auto stored = run.Stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Level, c.level);
  EXPECT_EQ(stored->Wave, c.wave);
  EXPECT_EQ(game::Static::IsPlayAgain, c.playAgain);
  EXPECT_EQ(run.reloads, c.reloads);
  EXPECT_EQ(run.Logged(game::PanelGameOver::kRewardEvent), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    GameOver, GameOverTable,
    ::testing::Values(
        OverCase{"skip_watched", "Pass", vd::sdk::AdsMode::Fill, ShowOutcome::WatchToEnd, 4, 0, false, 1, 1},
        OverCase{"skip_closed_early", "Pass", vd::sdk::AdsMode::Fill, ShowOutcome::CloseEarly, 3, 2, false, 0, 0},
        OverCase{"skip_failed_to_show", "Pass", vd::sdk::AdsMode::Fill, ShowOutcome::DisplayFail, 3, 2, false, 0, 0},
        OverCase{"skip_none_to_show", "Pass", vd::sdk::AdsMode::NoFill, ShowOutcome::WatchToEnd, 3, 2, false, 0, 0},
        OverCase{"try_again", "Again", vd::sdk::AdsMode::Fill, ShowOutcome::WatchToEnd, 3, 2, true, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A skip then a retry (or two retries) reload once: the skipped-to level does not start by
// itself. An advertisement closed early leaves both choices open.
TEST(GameOver, OneChoicePerOpening) {
  ScreensRun run(GameOverScene());
  ASSERT_TRUE(run.Loaded());
  ASSERT_TRUE(run.WaitForRewarded());
  run.NextRewarded(ShowOutcome::CloseEarly);
  run.NextRewarded(ShowOutcome::WatchToEnd);
  run.UI().Show<game::PanelGameOver>();
  run.Seconds(3.1);
  ASSERT_TRUE(run.Tap("Pass"));
  run.Seconds(2);
  EXPECT_EQ(run.reloads, 0);
  ASSERT_TRUE(run.WaitForRewarded());
  ASSERT_TRUE(run.Tap("Pass"));
  run.Seconds(2);
  EXPECT_EQ(run.reloads, 1);
  ASSERT_TRUE(run.Tap("Again"));
  ASSERT_TRUE(run.Tap("Again"));
  EXPECT_EQ(run.reloads, 1);
  EXPECT_FALSE(game::Static::IsPlayAgain);
  EXPECT_EQ(run.Stored()->Level, 4);
}

TEST(GameOver, TryAgainIsHiddenForThreeSecondsAfterEachOpening) {
  ScreensRun run(GameOverScene());
  ASSERT_TRUE(run.Loaded());
  for (int opening = 0; opening < 2; ++opening) {
    run.UI().Show<game::PanelGameOver>();
    run.Frames(1);
    EXPECT_FALSE(run.IsShown("Again"));
    run.Seconds(2.9);
    EXPECT_FALSE(run.IsShown("Again"));
    run.Seconds(0.2);
    EXPECT_TRUE(run.IsShown("Again"));
    run.UI().Hide<game::PanelGameOver>();
    run.Seconds(0.5);
  }
  EXPECT_EQ(run.reloads, 0);
}

}  // namespace
}  // namespace screenstest
