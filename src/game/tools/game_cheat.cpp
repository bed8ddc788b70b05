#include "game/tools/game_cheat.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/scene/scene.h"
#include "game/gameflow/game_play_manager.h"
#include "game/ui/ui_money_board.h"

namespace game {

void GameCheat::Describe(vd::TypeBuilder<GameCheat>& t) {
  t.Method("OnCheatWin", &GameCheat::OnCheatWin);
  t.Method("OnCheatLose", &GameCheat::OnCheatLose);
  t.Method("OnCheatCoin", &GameCheat::OnCheatCoin);
}
VD_REGISTER(GameCheat)

namespace {

// The game manager, when a cheat may act on it.
GamePlayManager* Target(const char* cheat) {
  if (!vd::Engine::Current().Config().developer) {
    vd::Log::Warning("GameCheat: the {} cheat works only in a developer run (--developer)", cheat);
    return nullptr;
  }
  // None between a reload's unload and the next load, or in a scene without a game.
  GamePlayManager* game = GamePlayManager::I();
  if (!game) vd::Log::Warning("GameCheat: no game to {}", cheat);
  return game;
}

// A coin board of the loaded screens, shown or not: during a duel none shows.
UIMoneyBoard* AnyCoinBoard() {
  for (vd::Scene* scene : vd::Engine::Current().Scenes().LoadedScenes()) {
    for (vd::SceneObject* root : scene->Roots()) {
      if (auto* board = root->GetComponentInChildren<UIMoneyBoard>(true)) return board;
    }
  }
  return nullptr;
}

}  // namespace

void GameCheat::OnCheatWin() {
  if (GamePlayManager* game = Target("win")) game->GameWin();
}

void GameCheat::OnCheatLose() {
  if (GamePlayManager* game = Target("lose")) game->GameOver();
}

void GameCheat::OnCheatCoin() {
  if (!vd::Engine::Current().Config().developer) {
    vd::Log::Warning("GameCheat: the coin cheat works only in a developer run (--developer)");
    return;
  }
  if (UIMoneyBoard* board = AnyCoinBoard()) {
    board->CheatCoin();
  } else {
    vd::Log::Warning("GameCheat: no coin board to add coins through");
  }
}

}  // namespace game
