// One auto-started wave of a fresh save, frame by frame: the intro's steps at their game
// times, the weapon offer, the choice, the push, the clash after the run time in real time,
// the slow motion's fifty lowerings to an eighth and its hold, and both outcomes (the sword's
// first touch of the enemy, the time-out), each reported once.
#include "fixtures/game_flow.h"

#include "engine/anim/animator.h"
#include "engine/app/engine.h"
#include "engine/time/time.h"
#include "game/data/data_manager.h"
#include "game/data/weapon_config.h"
#include "game/fighters/enemy_controller.h"
#include "game/fighters/player_controller.h"
#include "game/gameflow/game_play_controller.h"
#include "game/gameflow/game_play_manager.h"
#include "game/ui/panel_in_game.h"
#include "game/ui/ui_manager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using fixtures::GameFlowSession;
using game::TypeStateGame;

game::GamePlayManager& Game() { return *game::GamePlayManager::I(); }
game::GamePlayController& Level() { return *game::GamePlayController::I(); }

vd::Animator* AnimatorOf(game::Character* c) { return c && c->CurrentSkin() ? c->CurrentSkin()->Animator() : nullptr; }

class WaveFlow : public ::testing::Test {
 protected:
  WaveFlow() : data("flow"), s(data.Path()) {}

  // Game ready on a fresh save; the intro has begun in that frame.
  void StartWave() {
    s.Start();
    ASSERT_TRUE(s.FastForwardUntil([&] { return s.gameReady > 0; }));
    g0 = s.GetEngine().Clock().Frame();
  }
  // Frames until `frame` (the frame counter after the last one run).
  void RunTo(unsigned long long frame) {
    while (s.GetEngine().Clock().Frame() < frame) s.Frame();
  }
  unsigned long long Now() { return s.GetEngine().Clock().Frame(); }

  // Through the intro to the offer, then the first card and the push.
  void ToThePush() {
    StartWave();
    RunTo(g0 + 256);
    ASSERT_TRUE(s.IsShown("WeaponRow"));
    ASSERT_TRUE(s.Tap("Card0"));
    ASSERT_TRUE(s.IsShown("Push"));
    ASSERT_TRUE(s.Tap("Push"));
    pushFrame = Now();
    pushReal = s.GetEngine().Clock().RealNow();
  }

  // Frames until the clash; then every frame's time scale until the predicate holds.
  std::vector<float> RunThroughClash(const std::function<bool()>& until, int maxFrames = 2000) {
    EXPECT_TRUE(s.RunUntil([&] { return s.fights > 0; }, 400));
    clashFrame = Now();
    clashReal = s.GetEngine().Clock().RealNow();
    clashGame = s.GetEngine().Clock().Now();
    std::vector<float> scales{vd::Time::Scale()};
    for (int i = 0; i < maxFrames && !until(); ++i) {
      s.Frame();
      scales.push_back(vd::Time::Scale());
    }
    return scales;
  }

  // Steps of 0.0175 taken down from `start` (a frame may hold two: the clash's frame lowers
  // inside the clash and again at its end).
  static int Lowerings(const std::vector<float>& scales, float start) {
    int n = 0;
    float prev = start;
    for (float v : scales) {
      if (v < prev - 1e-6f) n += static_cast<int>(std::lround((prev - v) / game::GamePlayController::kSlowMotionStep));
      prev = v;
    }
    return n;
  }

  fixtures::TempDir data;
  GameFlowSession s;
  unsigned long long g0 = 0, pushFrame = 0, clashFrame = 0;
  double pushReal = 0, clashReal = 0, clashGame = 0;
};

TEST_F(WaveFlow, TheIntroRunsItsStepsAtTheirGameTimes) {
  StartWave();
  game::PlayerController* player = Level().Player();
  game::EnemyController* enemy = Level().Enemy();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(enemy, nullptr);

  // t = 0: play, the in-game panel, the enemy's view; both walk to their start points.
  EXPECT_EQ(Game().StateGame, TypeStateGame::Playing);
  EXPECT_TRUE(s.IsShown("PanelInGame"));
  EXPECT_EQ(s.CurrentView(), "CamFocusEnemy");
  EXPECT_EQ(s.gameStart, 1);

  RunTo(g0 + 32);  // 0.5 s
  EXPECT_FLOAT_EQ(player->GetTransform().Position().x, player->PosStart());
  EXPECT_FLOAT_EQ(enemy->GetTransform().Position().x, enemy->PosStart());

  RunTo(g0 + 95);
  EXPECT_FALSE(s.IsShown("EnemyPose"));
  RunTo(g0 + 96);  // 1.5 s: the enemy's pose, and its card
  EXPECT_TRUE(s.IsShown("EnemyPose"));
  ASSERT_NE(enemy->Pose(), nullptr);
  EXPECT_FALSE(AnimatorOf(enemy)->Enabled());
  EXPECT_EQ(s.CurrentView(), "CamFocusEnemy");

  RunTo(g0 + 127);
  EXPECT_EQ(s.CurrentView(), "CamFocusEnemy");
  RunTo(g0 + 128);  // 2 s: the player's view
  EXPECT_EQ(s.CurrentView(), "CamFocusPlayer");

  RunTo(g0 + 192);  // 3 s: the player strikes its pose
  EXPECT_TRUE(AnimatorOf(player)->IsInState("Pose"));

  RunTo(g0 + 255);
  EXPECT_FALSE(s.IsShown("WeaponRow"));
  RunTo(g0 + 256);  // 4 s: the offer, with the first duel's hint
  EXPECT_TRUE(s.IsShown("WeaponRow"));
  EXPECT_TRUE(s.IsShown("HintPick/Content") || s.IsShown("Hand"));
  auto* panel = game::UIManager::I()->Get<game::PanelInGame>();
  ASSERT_NE(panel, nullptr);
  const auto& cards = panel->UIWeaponSelect()->Items();
  ASSERT_EQ(cards.size(), 3u);
  ASSERT_NE(cards[0]->Info(), nullptr);
  EXPECT_EQ(cards[0]->Info()->TypeWeapon, game::DataManager::I()->SaveData().WeaponSelected);
  ASSERT_NE(cards[1]->Info(), nullptr);
  EXPECT_NE(cards[1]->Info()->TypeWeapon, cards[0]->Info()->TypeWeapon);
  ASSERT_NE(cards[2]->Info(), nullptr);
  EXPECT_TRUE(cards[2]->Info()->IsVip);
  EXPECT_TRUE(cards[2]->Vip()->ActiveSelf());

  // The offer waits without a time limit.
  s.Frames(640);
  EXPECT_TRUE(s.IsShown("WeaponRow"));
  EXPECT_EQ(Game().StateGame, TypeStateGame::Playing);
}

TEST_F(WaveFlow, TheChoiceOpensTheHandlesAndThePushRunsToTheClashAfterTheRunTimeInRealTime) {
  StartWave();
  RunTo(g0 + 256);
  game::PlayerController* player = Level().Player();
  ASSERT_TRUE(s.Tap("Card0"));
  EXPECT_FALSE(s.IsShown("WeaponRow"));
  EXPECT_TRUE(s.IsShown("Push"));
  EXPECT_TRUE(player->CurrentSkin()->CharacterDummyPoint()->GetObject().ActiveSelf()) << "the limb handles are on";
  EXPECT_FALSE(AnimatorOf(player)->Enabled());
  EXPECT_TRUE(s.IsShown("HintDrag"));

  ASSERT_TRUE(s.Tap("Push"));
  pushFrame = Now();
  pushReal = s.GetEngine().Clock().RealNow();
  EXPECT_FALSE(s.IsShown("Push"));
  EXPECT_EQ(s.CurrentView(), "CamRunFight");
  EXPECT_FALSE(player->CurrentSkin()->CharacterDummyPoint()->GetObject().ActiveSelf());
  EXPECT_TRUE(AnimatorOf(player)->IsInState("Run"));
  EXPECT_TRUE(AnimatorOf(Level().Enemy())->IsInState("Run"));

  int frames = 0;
  RunThroughClash([&] { return ++frames == 2; });
  // The clash comes the run time after the push, in real time, whatever the game clock did.
  EXPECT_NEAR(clashReal - pushReal, player->TimeFightAfterRun(), GameFlowSession::kStep + 1e-6);
  EXPECT_EQ(s.CurrentView(), "CamFight");
  EXPECT_EQ(s.fights, 1);
  EXPECT_FALSE(AnimatorOf(player)->Enabled()) << "the rig alone blends it back into its pose";
  EXPECT_FALSE(AnimatorOf(Level().Enemy())->Enabled());
}

TEST_F(WaveFlow, TheClashSlowsTimeFiftyStepsToAnEighthHoldsItAndTheFirstBlowWinsOnce) {
  ToThePush();
  game::PlayerController* player = Level().Player();
  game::EnemyController* enemy = Level().Enemy();
  auto scales = RunThroughClash([] { return Game().StateGame != TypeStateGame::Playing; });
  ASSERT_GE(scales.size(), 60u);
  EXPECT_NEAR(scales[0], 1.0f - 2 * game::GamePlayController::kSlowMotionStep, 1e-6f)
      << "lowered inside the clash and again at the end of its frame";
  EXPECT_EQ(Lowerings(scales, 1.0f), 50);
  // Then one lowering a frame: the scale reaches its floor 48 frames after the clash's.
  EXPECT_NEAR(scales[48], 0.125f, 1e-5f);
  EXPECT_GT(scales[47], 0.135f);
  // Held at an eighth until the result.
  for (size_t i = 48; i + 1 < scales.size(); ++i) ASSERT_NEAR(scales[i], 0.125f, 1e-5f) << "frame " << i;
  EXPECT_GT(scales.size(), 100u);

  // The player's sword reached a cube of the enemy first (the default stance against this
  // wave's guard): the enemy breaks, the player wins, once.
  ASSERT_EQ(Game().StateGame, TypeStateGame::GameWin);
  EXPECT_TRUE(enemy->IsDie());
  EXPECT_TRUE(player->IsWin());
  EXPECT_FALSE(player->IsDie());
  EXPECT_FLOAT_EQ(vd::Time::Scale(), 1.0f);
  EXPECT_EQ(s.gameEnd, 1);
  EXPECT_EQ(s.CurrentView(), "CamWin");
  EXPECT_LT(s.GetEngine().Clock().Now() - clashGame, game::GamePlayController::kTimeOutSeconds);
  // The last (only) wave of level 0: level 1, wave 0, saved at once.
  EXPECT_EQ(game::DataManager::I()->SaveData().Level, 1);
  EXPECT_EQ(game::DataManager::I()->SaveData().Wave, 0);
  EXPECT_EQ(fixtures::StoredProgress(data.Path()).Level, 1);

  // The time-out finds the duel over; the win screen comes 2.5 s after the win.
  const double won = s.GetEngine().Clock().Now();
  s.RunGameSeconds(2.5 - GameFlowSession::kStep);
  EXPECT_FALSE(player->IsDie());
  EXPECT_EQ(Game().StateGame, TypeStateGame::GameWin);
  EXPECT_EQ(s.gameEnd, 1);
  EXPECT_FALSE(s.IsShown("PanelGameWin"));
  s.Frame();
  EXPECT_TRUE(s.IsShown("PanelGameWin"));
  EXPECT_NEAR(s.GetEngine().Clock().Now() - won, 2.5, 1e-6);
  EXPECT_FALSE(s.IsShown("PanelGameOver"));
  // The duel's bar and pose card leave as the result screen comes.
  EXPECT_TRUE(s.RunUntil([&] { return !s.IsShown("PanelInGame"); }, 64));
  EXPECT_FALSE(s.IsShown("EnemyPose"));
}

TEST_F(WaveFlow, ASwordArmPulledBackReachesNothingAndTheTimeOutLosesOnce) {
  StartWave();
  ASSERT_TRUE(s.RunUntil([&] { return s.IsShown("WeaponRow"); }, 400));
  ASSERT_TRUE(s.Tap("Card0"));
  s.Frames(10);
  // The sword hand dragged back and up, the blade behind the fighter: against this wave's high
  // guard nothing touches.
  vd::Vec2 hand;
  ASSERT_TRUE(s.HandleOnScreen("HandR", hand));
  s.DragAt(hand, hand + vd::Vec2(-150, 100));
  ASSERT_TRUE(s.Tap("Push"));
  game::PlayerController* player = Level().Player();
  game::EnemyController* enemy = Level().Enemy();
  RunThroughClash([] { return Game().StateGame != TypeStateGame::Playing; });

  // 1.5 s of game time after the clash the player's fighter dies: the duel is lost.
  EXPECT_EQ(Game().StateGame, TypeStateGame::GameOver);
  EXPECT_NEAR(s.GetEngine().Clock().Now() - clashGame, game::GamePlayController::kTimeOutSeconds, 0.01);
  EXPECT_FLOAT_EQ(vd::Time::Scale(), 1.0f);
  EXPECT_TRUE(player->IsDie());
  EXPECT_TRUE(enemy->IsWin());
  EXPECT_EQ(s.CurrentView(), "CamLose");
  EXPECT_EQ(s.gameEnd, 1);

  // The game-over screen 2.5 s later; the level stays where it was.
  s.RunGameSeconds(2.5 - GameFlowSession::kStep);
  EXPECT_FALSE(s.IsShown("PanelGameOver"));
  s.Frame();
  EXPECT_TRUE(s.IsShown("PanelGameOver"));
  EXPECT_EQ(s.gameEnd, 1);
  EXPECT_TRUE(s.RunUntil([&] { return !s.IsShown("PanelInGame"); }, 64)) << "the duel's bar leaves";
  EXPECT_EQ(game::DataManager::I()->SaveData().Level, 0);
  EXPECT_EQ(fixtures::StoredProgress(data.Path()).Level, 0);
}

}  // namespace
