// Reloads between waves, levels and retries: behind a fade, without the loading screen and
// the first-load wait, one game ready per load; and what comes after: the next wave starts by
// itself, a completed level and the back button wait on the home screen (the very first wave
// excepted). A reload from the slowed clash goes on at normal speed; a second tap on a button
// that reloads reloads nothing more.
#include "fixtures/game_flow.h"

#include "engine/anim/animator.h"
#include "engine/app/engine.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "game/core/static.h"
#include "game/data/data_manager.h"
#include "game/fighters/enemy_controller.h"
#include "game/gameflow/game_play_controller.h"
#include "game/gameflow/game_play_manager.h"
#include "game/gameflow/scene_loader.h"

#include <gtest/gtest.h>

namespace {

using fixtures::GameFlowSession;
using game::TypeStateGame;

game::GamePlayManager* Game() { return game::GamePlayManager::I(); }

class ReloadFlow : public ::testing::Test {
 protected:
  ReloadFlow() : data("flow") {}

  void Begin() {
    s = std::make_unique<GameFlowSession>(data.Path());
    s->Start();
    ASSERT_TRUE(s->FastForwardUntil([&] { return s->gameReady > 0; }));
  }
  // From game ready of an auto-started wave: the offer, the first card, the push.
  void PlayToThePush() {
    ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("WeaponRow"); }, 400));
    ASSERT_TRUE(s->Tap("Card0"));
    ASSERT_TRUE(s->Tap("Push"));
  }
  void WinTheDuel() {
    PlayToThePush();
    ASSERT_TRUE(s->RunUntil([&] { return s->fights > 0; }, 400));
    game::GamePlayController::I()->Enemy()->TakeDamage();
    ASSERT_EQ(Game()->StateGame, TypeStateGame::GameWin);
  }
  std::string FadeState() {
    vd::SceneObject* fade = s->Find("FadeImage");
    auto* animator = fade ? fade->GetComponent<vd::Animator>() : nullptr;
    return animator ? animator->CurrentState() : std::string();
  }
  bool FadeBlocks() {
    vd::SceneObject* fade = s->Find("FadeImage");
    auto* image = fade ? fade->GetComponent<vd::Image>() : nullptr;
    return image && image->RaycastTarget();
  }

  fixtures::TempDir data;
  std::unique_ptr<GameFlowSession> s;
};

TEST_F(ReloadFlow, AWonLevelReloadsBehindTheFadeWithoutTheLoadingScreenAndWaitsOnTheHomeScreen) {
  Begin();
  WinTheDuel();
  ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("PanelGameWin/NoThanks"); }, 400));
  s->Frames(40);  // the button's slide-in
  ASSERT_TRUE(s->Tap("PanelGameWin/NoThanks"));
  // The coins fly to the board first.
  ASSERT_TRUE(s->RunUntil([&] { return s->gameReload == 1; }, 200));
  EXPECT_EQ(FadeState(), "FadeIn");
  EXPECT_TRUE(FadeBlocks()) << "the fade takes every press while it covers the game";

  // Half a second of fade, then both scenes go and come again; no loading screen, no wait.
  const double reloadAt = s->GetEngine().Clock().Now();
  bool loadingSeen = false;
  std::vector<std::vector<std::string>> lists;
  ASSERT_TRUE(s->RunUntil(
      [&] {
        loadingSeen |= s->IsShown("LoadingInterface");
        auto names = s->SceneNames();
        if (lists.empty() || lists.back() != names) lists.push_back(names);
        return s->gameReady == 2;
      },
      200));
  EXPECT_FALSE(loadingSeen);
  EXPECT_LT(s->GetEngine().Clock().Now() - reloadAt, 0.5 + 6 * GameFlowSession::kStep);
  std::vector<std::vector<std::string>> expected = {{"PersistentManagers", "Forest_Summer", "Gameplay"},
                                                    {"PersistentManagers", "Forest_Summer"},
                                                    {"PersistentManagers"},
                                                    {"PersistentManagers", "Forest_Summer"},
                                                    {"PersistentManagers", "Forest_Summer", "Gameplay"}};
  EXPECT_EQ(lists, expected);
  EXPECT_EQ(s->ActiveSceneName(), "Forest_Summer");
  EXPECT_EQ(FadeState(), "FadeOut");

  // Level index 1 is a completed level's next: the home screen waits for its play button.
  EXPECT_EQ(game::DataManager::I()->SaveData().Level, 1);
  EXPECT_EQ(Game()->StateGame, TypeStateGame::Lobby);
  EXPECT_TRUE(s->IsShown("PanelHome"));
  // Past the first level the day's reward offers itself once per run, over the home screen.
  ASSERT_TRUE(s->IsShown("PanelDailyReward"));
  EXPECT_TRUE(game::Static::IsCheckDailyReward);
  ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("PanelDailyReward/Close"); }, 400));
  s->Frames(64);
  EXPECT_FALSE(FadeBlocks()) << "uncovered, the game takes presses again";
  ASSERT_TRUE(s->Tap("PanelDailyReward/Close"));
  ASSERT_TRUE(s->RunUntil([&] { return !s->IsShown("PanelDailyReward"); }, 200));
  ASSERT_TRUE(s->Tap("Play"));
  EXPECT_EQ(Game()->StateGame, TypeStateGame::Playing);
}

TEST_F(ReloadFlow, AWonWaveLeadsToTheNextWaveWhichStartsByItself) {
  fixtures::SeedProgress(data.Path(), [](game::SaveData& d) { d.Level = 1; });
  fixtures::SeedDailyRewardClaimedToday(data.Path());
  Begin();
  ASSERT_TRUE(s->IsShown("PanelHome"));
  ASSERT_TRUE(s->Tap("Play"));
  WinTheDuel();
  // A won wave that is not the last: the next wave, saved with the coins it is owed.
  EXPECT_EQ(game::DataManager::I()->SaveData().Wave, 1);
  EXPECT_EQ(fixtures::StoredProgress(data.Path()).Wave, 1);
  EXPECT_EQ(fixtures::StoredProgress(data.Path()).CoinOwed, 200);
  ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("PanelDoneWave/NoThanks"); }, 400));
  s->Frames(40);
  ASSERT_TRUE(s->Tap("PanelDoneWave/NoThanks"));
  ASSERT_TRUE(s->RunUntilGameReady(2, 200));
  EXPECT_EQ(Game()->StateGame, TypeStateGame::Playing);
  EXPECT_EQ(s->gameStart, 2);
  s->Frames(40);
  EXPECT_FALSE(s->IsShown("PanelHome")) << "closed once its hide animation is over";
  EXPECT_TRUE(s->IsShown("PanelInGame"));
}

TEST_F(ReloadFlow, BackFromTheSlowedClashReloadsAtNormalSpeedAndTheFirstWaveStartsAgain) {
  Begin();
  PlayToThePush();
  ASSERT_TRUE(s->RunUntil([&] { return s->fights > 0; }, 400));
  s->Frames(20);
  ASSERT_LT(vd::Time::Scale(), 0.7f);
  ASSERT_TRUE(s->Tap("Back"));
  EXPECT_FLOAT_EQ(vd::Time::Scale(), 1.0f) << "the reload does not drag on at the clash's speed";
  EXPECT_FALSE(game::Static::IsCanEnterGameDirect);
  EXPECT_EQ(s->gameEnd, 0) << "going back is neither a win nor a loss";

  const double realAt = s->GetEngine().Clock().RealNow();
  ASSERT_TRUE(s->RunUntilGameReady(2, 200));
  EXPECT_LT(s->GetEngine().Clock().RealNow() - realAt, 0.5 + 6 * GameFlowSession::kStep);
  EXPECT_FLOAT_EQ(vd::Time::Scale(), 1.0f);
  // Level 0, wave 0 starts at once even after the back button, and at normal speed: the
  // offer comes 4 s later.
  EXPECT_EQ(Game()->StateGame, TypeStateGame::Playing);
  const unsigned long long ready = s->GetEngine().Clock().Frame();
  ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("WeaponRow"); }, 400));
  EXPECT_EQ(s->GetEngine().Clock().Frame() - ready, 256u);
  EXPECT_EQ(s->fights, 1) << "the old wave's clash did not come back into this one";
}

// Once the back button has asked for the reload, the duel is void: a blow that lands inside
// the fade neither wins (no level, no coins owed, no win screen) nor loses; the reload goes on.
TEST_F(ReloadFlow, AHitInsideTheFadeAfterBackFromTheClashCountsForNothing) {
  for (bool enemyHit : {true, false}) {
    SCOPED_TRACE(enemyHit ? "the enemy is hit" : "the player is hit");
    std::filesystem::remove_all(data.Path());
    Begin();
    PlayToThePush();
    ASSERT_TRUE(s->RunUntil([&] { return s->fights > 0; }, 400));
    s->Frames(20);
    ASSERT_TRUE(s->Tap("Back"));
    s->Frames(5);
    ASSERT_EQ(s->gameReady, 1) << "still inside the fade";
    game::GamePlayController* level = game::GamePlayController::I();
    game::Character* hit = enemyHit ? static_cast<game::Character*>(level->Enemy()) : level->Player();
    hit->TakeDamage();
    EXPECT_TRUE(hit->IsDie()) << "the blow lands";
    EXPECT_EQ(Game()->StateGame, TypeStateGame::Playing) << "but decides nothing";
    EXPECT_EQ(s->gameEnd, 0);
    EXPECT_EQ(game::DataManager::I()->SaveData().Level, 0);
    EXPECT_EQ(game::DataManager::I()->SaveData().CoinOwed, 0);
    ASSERT_TRUE(s->RunUntilGameReady(2, 400));
    EXPECT_FALSE(s->IsShown("PanelGameWin"));
    EXPECT_FALSE(s->IsShown("PanelGameOver"));
    const game::SaveData stored = fixtures::StoredProgress(data.Path());
    EXPECT_EQ(stored.Level, 0) << "nothing saved for it";
    EXPECT_EQ(stored.Coin, 0);
    EXPECT_EQ(stored.CoinOwed, 0);
    // The first wave starts again, as after any back from it.
    EXPECT_EQ(Game()->StateGame, TypeStateGame::Playing);
    s.reset();
  }
}

TEST_F(ReloadFlow, BackOnALaterWaveWaitsOnTheHomeScreen) {
  fixtures::SeedProgress(data.Path(), [](game::SaveData& d) {
    d.Level = 1;
    d.Wave = 1;
  });
  fixtures::SeedDailyRewardClaimedToday(data.Path());
  Begin();
  ASSERT_TRUE(s->IsShown("PanelHome")) << "a launch with a level under way waits for the play button";
  ASSERT_TRUE(s->Tap("Play"));
  s->Frames(10);
  ASSERT_TRUE(s->Tap("Back"));
  ASSERT_TRUE(s->RunUntilGameReady(2, 200));
  EXPECT_EQ(Game()->StateGame, TypeStateGame::Lobby);
  EXPECT_TRUE(s->IsShown("PanelHome"));
  EXPECT_EQ(game::DataManager::I()->SaveData().Wave, 1);
}

TEST_F(ReloadFlow, ADoubleTapOnBackReloadsOnce) {
  Begin();
  s->Frames(10);
  vd::Vec2 back;
  ASSERT_TRUE(s->CentreOf("Back", back));
  s->TapAt(back);
  s->TapAt(back);
  // Straight into the game manager as well: a second request while one is under way.
  game::GamePlayManager::I()->ReloadGame();
  EXPECT_EQ(s->gameReload, 1);
  ASSERT_TRUE(s->RunUntilGameReady(2, 200));
  s->Frames(120);
  EXPECT_EQ(s->gameReady, 2);
  EXPECT_EQ(s->CountLoaded("Gameplay"), 1);
  EXPECT_EQ(s->CountLoaded("Forest_Summer"), 1);
}

TEST_F(ReloadFlow, AReloadAskedForWhileTheScenesLoadIsIgnored) {
  Begin();
  ASSERT_TRUE(s->Tap("Back"));
  // The fade is over and the old scenes gone; the new loads are on their way.
  ASSERT_TRUE(s->RunUntil([&] { return s->CountLoaded("Gameplay") == 0; }, 100));
  auto* loader = vd::FindByType<game::SceneLoader>();
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(loader->IsBusy());
  loader->ReloadGame();
  ASSERT_TRUE(s->RunUntilGameReady(2, 200));
  s->Frames(120);
  EXPECT_EQ(s->gameReady, 2);
  EXPECT_EQ(s->CountLoaded("Gameplay"), 1);
}

TEST_F(ReloadFlow, ADoubleTapOnPushRunsOnce) {
  Begin();
  ASSERT_TRUE(s->RunUntil([&] { return s->IsShown("WeaponRow"); }, 400));
  ASSERT_TRUE(s->Tap("Card0"));
  vd::Vec2 push;
  ASSERT_TRUE(s->CentreOf("Push", push));
  s->TapAt(push);
  s->TapAt(push);
  game::GamePlayController::I()->StartRunFight();
  EXPECT_TRUE(game::GamePlayController::I()->HasPushed());
  ASSERT_TRUE(s->RunUntil([&] { return Game()->StateGame != TypeStateGame::Playing; }, 1500));
  EXPECT_EQ(s->fights, 1);
  EXPECT_EQ(s->gameEnd, 1);
}

}  // namespace
