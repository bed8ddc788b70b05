// A trap that kills the player's fighter on its run (the clash that follows finds the duel
// over and changes nothing), the run of a jump-path wave along each fighter's own path, and a
// bonus level from its home screen to the win at rest.
#include "fixtures/game_flow.h"

#include "engine/app/engine.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"
#include "game/data/data_manager.h"
#include "game/fighters/enemy_controller.h"
#include "game/fighters/player_controller.h"
#include "game/fighters/ragdoll_controller.h"
#include "game/gameflow/game_play_controller.h"
#include "game/gameflow/game_play_manager.h"
#include "game/gameflow/path_controller.h"
#include "game/gameflow/trap_controller.h"

#include <gtest/gtest.h>

namespace flowprobe {

// Writes down the camera manager's view at the after-frame step of every frame: between the
// frame's clicks and its end-of-frame waits.
class ViewProbe : public vd::Component {
  VD_TYPE(ViewProbe, vd::Component)
 public:
  std::vector<std::string> views;
  fixtures::GameFlowSession* session = nullptr;

 protected:
  void OnAfterFrame() override {
    if (session) views.push_back(session->CurrentView());
  }
};
VD_REGISTER(ViewProbe)

}  // namespace flowprobe

namespace {

using fixtures::GameFlowSession;
using game::TypeStateGame;

game::GamePlayManager& Game() { return *game::GamePlayManager::I(); }
game::GamePlayController& Level() { return *game::GamePlayController::I(); }

// Play-list index 18: the first wave of level 16 has its lower trap up, across the run.
constexpr int kTrapLevel = 18;
// Play-list index 23: the first wave of level 20 runs its fighters along the cliffs' paths.
constexpr int kJumpPathLevel = 23;
// Play-list index 4: the first bonus level.
constexpr int kBonusLevel = 4;

TEST(TrapFlow, ATrapKillsThePlayerOnItsRunAndTheClashThatFollowsChangesNothing) {
  fixtures::TempDir data("flow");
  fixtures::SeedProgress(data.Path(), [](game::SaveData& d) { d.Level = kTrapLevel; });
  fixtures::SeedDailyRewardClaimedToday(data.Path());
  GameFlowSession s(data.Path());
  s.Start();
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.gameReady > 0; }));
  ASSERT_NE(game::TrapController::I(), nullptr);
  ASSERT_TRUE(game::TrapController::I()->TrapDown()->ActiveSelf()) << "the wave shows its trap";
  ASSERT_TRUE(s.Tap("Play"));
  ASSERT_TRUE(s.RunUntil([&] { return s.IsShown("WeaponRow"); }, 400));
  EXPECT_FALSE(s.IsShown("HintPick/Content")) << "the hints are the first duel's only";
  ASSERT_TRUE(s.Tap("Card0"));
  ASSERT_TRUE(s.Tap("Push"));
  const double pushReal = s.GetEngine().Clock().RealNow();

  ASSERT_TRUE(s.RunUntil([] { return Game().StateGame != TypeStateGame::Playing; }, 400));
  EXPECT_EQ(Game().StateGame, TypeStateGame::GameOver);
  EXPECT_TRUE(Level().Player()->IsDie());
  EXPECT_LT(s.GetEngine().Clock().RealNow() - pushReal, Level().Player()->TimeFightAfterRun())
      << "the trap came before the clash";
  EXPECT_EQ(s.CurrentView(), "CamLose");

  // The player's run time passes: no clash, no slow motion, no fight event.
  s.RunGameSeconds(2.0);
  EXPECT_EQ(s.fights, 0);
  EXPECT_FALSE(Level().HasClashed());
  EXPECT_FLOAT_EQ(vd::Time::Scale(), 1.0f);
  EXPECT_EQ(s.CurrentView(), "CamLose");
  EXPECT_EQ(s.gameEnd, 1);
  EXPECT_TRUE(s.RunUntil([&] { return s.IsShown("PanelGameOver"); }, 100));
}

// After the push each fighter runs from its start mark for the first point of its own path:
// the player's on the left and the enemy's on the right.
TEST(JumpPathFlow, EachFighterRunsTowardTheFirstPointOfItsOwnPath) {
  fixtures::TempDir data("flow");
  fixtures::SeedProgress(data.Path(), [](game::SaveData& d) { d.Level = kJumpPathLevel; });
  fixtures::SeedDailyRewardClaimedToday(data.Path());
  GameFlowSession s(data.Path());
  s.Start();
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.gameReady > 0; }));
  ASSERT_TRUE(Level().CurrentWave() && Level().CurrentWave()->IsJumpPath);
  game::PathController* paths = game::PathController::I();
  ASSERT_TRUE(paths && paths->PathPlayer() && paths->PathEnemy());
  ASSERT_TRUE(s.Tap("Play"));
  ASSERT_TRUE(s.RunUntil([&] { return s.IsShown("WeaponRow"); }, 400));
  ASSERT_TRUE(s.Tap("Card0"));
  game::Character* fighters[] = {Level().Player(), Level().Enemy()};
  const vd::Vec3 start[] = {fighters[0]->GetTransform().Position(), fighters[1]->GetTransform().Position()};
  ASSERT_TRUE(s.Tap("Push"));
  s.RunGameSeconds(0.3);
  ASSERT_EQ(Game().StateGame, TypeStateGame::Playing);
  const vd::Vec3 first[] = {paths->PathPlayer()->Paths().front(), paths->PathEnemy()->Paths().front()};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "the player" : "the enemy");
    const vd::Vec3 moved = fighters[i]->GetTransform().Position() - start[i];
    ASSERT_GT(glm::length(moved), 0.1f);
    EXPECT_GT(glm::dot(glm::normalize(moved), glm::normalize(first[i] - start[i])), 0.99f)
        << moved.x << " " << moved.y << " toward " << first[i].x << " " << first[i].y << " from " << start[i].x << " "
        << start[i].y;
  }
}

TEST(BonusFlow, PlayShowsTheOverviewForAFrameThenThePlayerAndTheGaugeAndTheThrowWinsAtRest) {
  fixtures::TempDir data("flow");
  fixtures::SeedProgress(data.Path(), [](game::SaveData& d) { d.Level = kBonusLevel; });
  fixtures::SeedDailyRewardClaimedToday(data.Path());
  GameFlowSession s(data.Path());
  s.Start();
  ASSERT_TRUE(s.FastForwardUntil([&] { return s.gameReady > 0; }));
  ASSERT_TRUE(Level().IsLevelBonus());
  EXPECT_EQ(Game().StateGame, TypeStateGame::Lobby) << "a bonus level never starts by itself";
  auto* probe = vd::CreateObject("ViewProbe")->AddComponent<flowprobe::ViewProbe>();
  probe->session = &s;
  s.Frames(30);

  ASSERT_TRUE(s.Tap("Play"));
  EXPECT_EQ(Game().StateGame, TypeStateGame::Playing);
  // The click's frame drew the overview; its end turned to the player.
  ASSERT_GE(probe->views.size(), 2u);
  EXPECT_EQ(probe->views.back(), "CamMapBonus");
  EXPECT_EQ(probe->views[probe->views.size() - 2], "CamHome");
  EXPECT_EQ(s.CurrentView(), "CamFocusPlayer");

  // 2 s later the gauge; it swings while it waits.
  s.Frames(127);
  EXPECT_FALSE(s.IsShown("PowerGauge"));
  s.Frame();
  ASSERT_TRUE(s.IsShown("PowerGauge"));
  s.Frames(20);
  ASSERT_TRUE(s.Tap("Launch"));
  game::PlayerController* player = Level().Player();
  EXPECT_TRUE(player->IsShot());
  EXPECT_FALSE(s.IsShown("PowerGauge"));
  game::RagdollController* ragdoll = player->CurrentSkin()->RagdollController();
  ASSERT_NE(ragdoll, nullptr);
  ASSERT_NE(ragdoll->RootIK(), nullptr);

  // It flies, lands and comes to rest; the rest check (every 30th frame) reports the win.
  float highest = 0;
  ASSERT_TRUE(s.RunUntil(
      [&] {
        highest = std::max(highest, ragdoll->RootIK()->Position().y);
        return Game().StateGame != TypeStateGame::Playing;
      },
      64 * 30));
  EXPECT_EQ(Game().StateGame, TypeStateGame::GameWin);
  EXPECT_GT(highest, 1.5f) << "thrown, not won where it stood";
  EXPECT_EQ(s.GetEngine().Clock().Frame() % 30, 0u);
  EXPECT_LT(ragdoll->RootIK()->Position().y, 1.0f);
  EXPECT_LT(glm::length(ragdoll->RootIK()->Velocity()), 1.0f);
  EXPECT_TRUE(player->IsWin());
  EXPECT_EQ(s.gameEnd, 1);
  EXPECT_EQ(game::DataManager::I()->SaveData().Level, kBonusLevel + 1);
  EXPECT_EQ(game::DataManager::I()->SaveData().Wave, 0);
  EXPECT_EQ(fixtures::StoredProgress(data.Path()).Level, kBonusLevel + 1);
  EXPECT_TRUE(s.RunUntil([&] { return s.IsShown("PanelGameWinBonus"); }, 161));
}

}  // namespace
