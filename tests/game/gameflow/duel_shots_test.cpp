// Pictures of one duel and of the bonus level as a player sees them, drawn in a window (run the
// tests under Xvfb; the sanitizer build and runs without a display skip): the loading screen,
// the enemy's intro with its pose card, the weapon offer, posing with the handles, the clash in
// slow motion, the broken enemy and the win screen, the bonus home and its gauge. They are kept
// in <build>/test-tmp/shots/duel for people to look at; each must be free of missing sprites.
#include "fixtures/drawing_window.h"
#include "fixtures/game_flow.h"

#include "engine/render/texture.h"
#include "engine/time/time.h"
#include "game/gameflow/game_play_manager.h"
#include "game/tools/panel_shots.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using fixtures::GameFlowSession;

int Magenta(const std::filesystem::path& file) {
  std::string error;
  auto t = vd::Texture::FromPngFile(file, error);
  return t ? game::CountMagenta(*t) : -1;
}

class DuelShots : public ::testing::Test {
 protected:
  void SetUp() override {
    window = fixtures::OpenDrawingWindow(vd::WindowOptions{}, whyNot);
    if (!window) GTEST_SKIP() << whyNot;
    dir = fixtures::ShotsDir(data.Path(), "duel");
  }
  void Shoot(GameFlowSession& s, const std::string& name) {
    std::string error;
    const auto file = dir / (name + ".png");
    ASSERT_TRUE(s.Screenshot(file, error)) << name << ": " << error;
    EXPECT_EQ(Magenta(file), 0) << name << " shows a missing sprite or font";
  }
  std::string whyNot;
  std::unique_ptr<vd::AppWindow> window;
  fixtures::TempDir data{"shots"};
  std::filesystem::path dir;
};

TEST_F(DuelShots, TheFirstWaveFromTheLoadingScreenToTheWin) {
  GameFlowSession s(data.Path(), 7, window.get());
  s.Start();
  s.Frames(30);
  Shoot(s, "0_loading");
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.gameReady > 0; }));
  // The enemy takes its pose; its card is up.
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.IsShown("EnemyPose"); }, 0.05));
  s.Frames(12);
  Shoot(s, "1_intro_enemy_pose");
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.IsShown("WeaponRow"); }, 0.05));
  s.Frames(30);
  Shoot(s, "2_weapon_offer");
  ASSERT_TRUE(s.Tap("Card0"));
  s.Frames(30);
  Shoot(s, "3_posing_handles");
  // A bend of the sword arm, as a player would make it: the hand forward and up.
  vd::Vec2 hand;
  ASSERT_TRUE(s.HandleOnScreen("HandR", hand));
  s.DragAt(hand, hand + vd::Vec2(70, 50));
  s.Frames(10);
  Shoot(s, "3b_posed");
  ASSERT_TRUE(s.Tap("Push"));
  s.Frames(30);
  Shoot(s, "4a_run");
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.fights > 0; }, 1.0 / 30));
  // Frame by frame: the slow motion lasts a few dozen frames before the first blow lands.
  ASSERT_TRUE(s.RunUntil([&] { return vd::Time::Scale() < 0.13f; }, 200));
  s.Frames(4);
  ASSERT_EQ(game::GamePlayManager::I()->StateGame, game::TypeStateGame::Playing) << "still in the clash";
  Shoot(s, "4_clash_slow_motion");
  ASSERT_TRUE(s.FastForwardUntil([] { return game::GamePlayManager::I()->StateGame != game::TypeStateGame::Playing; },
                                 1.0 / 20));
  s.Frames(40);
  Shoot(s, "5_broken_enemy");
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.IsShown("PanelGameWin") || s.IsShown("PanelGameOver"); }, 1.0 / 20));
  s.Frames(40);
  Shoot(s, "6_result");
}

TEST_F(DuelShots, TheBonusLevelsHomeAndGauge) {
  fixtures::SeedProgress(data.Path(), [](game::SaveData& d) { d.Level = 4; });
  fixtures::SeedDailyRewardClaimedToday(data.Path());
  GameFlowSession s(data.Path(), 7, window.get());
  s.Start();
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.gameReady > 0; }));
  s.Frames(40);
  Shoot(s, "7_bonus_home");
  ASSERT_TRUE(s.Tap("Play"));
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.IsShown("PowerGauge"); }, 0.05));
  s.Frames(40);
  Shoot(s, "8_bonus_gauge");
  ASSERT_TRUE(s.Tap("Launch"));
  s.Frames(40);
  Shoot(s, "9_bonus_flight");
  ASSERT_TRUE(s.FastForwardUntil([] { return game::GamePlayManager::I()->StateGame != game::TypeStateGame::Playing; },
                                 1.0 / 30));
  s.FastForwardUntil([&] { return s.IsShown("PanelGameWinBonus"); });
  s.Frames(40);
  Shoot(s, "10_bonus_result");
}

}  // namespace
