#include "game/tools/game_cheat.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "game/gameflow/game_play_manager.h"

namespace game {

void GameCheat::Describe(vd::TypeBuilder<GameCheat>& t) {
  t.Method("OnCheatWin", &GameCheat::OnCheatWin);
  t.Method("OnCheatLose", &GameCheat::OnCheatLose);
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

}  // namespace

void GameCheat::OnCheatWin() {
  if (GamePlayManager* game = Target("win")) game->GameWin();
}

void GameCheat::OnCheatLose() {
  if (GamePlayManager* game = Target("lose")) game->GameOver();
}

}  // namespace game
