// The start of a run as a player starts it: the first scene brings up the persistent
// managers, which load the saved level's stage and gameplay behind the loading screen; after
// the first-load wait the loading screen goes, the game is ready once and the fade uncovers it.
#include "fixtures/game_flow.h"

#include "engine/anim/animator.h"
#include "engine/app/engine.h"
#include "engine/store/preferences.h"
#include "engine/ui/image.h"
#include "game/core/static.h"
#include "game/gameflow/game_play_controller.h"
#include "game/gameflow/game_play_manager.h"
#include "game/gameflow/scene_loader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using fixtures::GameFlowSession;

// What a start-up showed, frame by frame.
struct StartupRecord {
  std::vector<std::vector<std::string>> scenes;  // distinct scene lists, in the order they came
  unsigned long long loadingShownFrame = 0, loadingHiddenFrame = 0, gameplayFrame = 0;
  float fillAtHalf = -1;
  bool loadingShownAtReady = true;
};

StartupRecord RunStartup(GameFlowSession& s) {
  StartupRecord r;
  s.Start();
  for (int i = 0; i < 800 && s.gameReady == 0; ++i) {
    s.Frame();
    const unsigned long long frame = s.GetEngine().Clock().Frame();
    auto names = s.SceneNames();
    if (r.scenes.empty() || r.scenes.back() != names) r.scenes.push_back(names);
    const bool loading = s.IsShown("LoadingInterface");
    if (loading && !r.loadingShownFrame) r.loadingShownFrame = frame;
    if (!loading && r.loadingShownFrame && !r.loadingHiddenFrame) r.loadingHiddenFrame = frame;
    const bool gameplay = std::find(names.begin(), names.end(), "Gameplay") != names.end() ||
                          std::find(names.begin(), names.end(), "GameplayBonus") != names.end();
    if (gameplay && !r.gameplayFrame) r.gameplayFrame = frame;
    if (r.gameplayFrame && frame == r.gameplayFrame + 192) {
      if (vd::SceneObject* bar = s.Find("Fill")) {
        if (auto* image = bar->GetComponent<vd::Image>()) r.fillAtHalf = image->FillAmount();
      }
    }
  }
  r.loadingShownAtReady = s.IsShown("LoadingInterface");
  return r;
}

std::string FadeState(GameFlowSession& s) {
  vd::SceneObject* fade = s.Find("FadeImage");
  auto* animator = fade ? fade->GetComponent<vd::Animator>() : nullptr;
  return animator ? animator->CurrentState() : std::string();
}

TEST(StartupFlow, AFreshSaveLoadsTheFirstStageAndGameplayBehindTheLoadingScreenAndStartsPlay) {
  fixtures::TempDir data("flow");
  GameFlowSession s(data.Path());
  StartupRecord r = RunStartup(s);

  ASSERT_EQ(s.gameReady, 1);
  // Initialization, the managers, the stage before the gameplay; the first scene's unload,
  // asked for after those loads, completes after them.
  std::vector<std::vector<std::string>> expected = {
      {"Initialization"},
      {"Initialization", "PersistentManagers"},
      {"Initialization", "PersistentManagers", "Forest_Summer"},
      {"Initialization", "PersistentManagers", "Forest_Summer", "Gameplay"},
      {"PersistentManagers", "Forest_Summer", "Gameplay"}};
  EXPECT_EQ(r.scenes, expected);
  EXPECT_EQ(s.ActiveSceneName(), "Forest_Summer") << "the stage is the active scene of a normal level";

  // The bar fills over 6 s with the default easing (half way: 1 - 0.5^2).
  ASSERT_GT(r.loadingShownFrame, 0u);
  EXPECT_LT(r.loadingShownFrame, r.gameplayFrame);
  EXPECT_NEAR(r.fillAtHalf, 0.75f, 0.02f);
  // Game ready 6 s of game time after the gameplay came in, with the loading screen gone.
  EXPECT_EQ(s.gameReadyFrame - r.gameplayFrame, 384u);
  EXPECT_FALSE(r.loadingShownAtReady);
  EXPECT_EQ(r.loadingHiddenFrame, s.gameReadyFrame) << "hidden in the frame whose end is game ready";

  // The first app-open request of an installation only remembers that it was made.
  EXPECT_EQ(s.GetEngine().Prefs().GetInt("ShowAOA", 0), 1);
  auto* loader = vd::FindByType<game::SceneLoader>();
  ASSERT_NE(loader, nullptr);
  EXPECT_TRUE(loader->IsFirstLoad());
  EXPECT_FALSE(loader->IsBusy());

  // Level 0, wave 0: play starts by itself, and the fade uncovers it.
  ASSERT_NE(game::GamePlayManager::I(), nullptr);
  EXPECT_EQ(game::GamePlayManager::I()->StateGame, game::TypeStateGame::Playing);
  EXPECT_EQ(s.gameStart, 1);
  EXPECT_EQ(FadeState(s), "FadeOut");
  EXPECT_TRUE(game::Static::IsCanEnterGameDirect);
  EXPECT_FALSE(s.IsShown("PanelDailyReward")) << "never on the first level";
}

TEST(StartupFlow, ABonusLevelLoadsItsGameplayAloneAndWaitsOnTheHomeScreen) {
  fixtures::TempDir data("flow");
  fixtures::SeedProgress(data.Path(), [](game::SaveData& d) { d.Level = 4; });
  GameFlowSession s(data.Path());
  StartupRecord r = RunStartup(s);

  ASSERT_EQ(s.gameReady, 1);
  ASSERT_FALSE(r.scenes.empty());
  EXPECT_EQ(r.scenes.back(), (std::vector<std::string>{"PersistentManagers", "GameplayBonus"}));
  EXPECT_EQ(s.ActiveSceneName(), "GameplayBonus");
  EXPECT_EQ(s.gameReadyFrame - r.gameplayFrame, 384u);
  ASSERT_NE(game::GamePlayController::I(), nullptr);
  EXPECT_TRUE(game::GamePlayController::I()->IsLevelBonus());
  EXPECT_EQ(game::GamePlayManager::I()->StateGame, game::TypeStateGame::Lobby);
  EXPECT_TRUE(s.IsShown("PanelHome"));
  EXPECT_TRUE(s.IsShown("PanelDailyReward")) << "a launch past the first level offers the day's reward";
  EXPECT_EQ(s.gameStart, 0);
}

}  // namespace
