/*
 * Routes each request of the screens to the first taker: a hook if one is set, otherwise the game
 * manager, level controller or UI manager. A set hook replaces the normal call entirely.
 */
#include "game/ui/screen_flow.h"

#include "engine/core/log.h"
#include "game/gameflow/game_play_controller.h"
#include "game/gameflow/game_play_manager.h"
#include "game/ui/panel_in_game.h"
#include "game/ui/ui_manager.h"

namespace game::screen_flow {

namespace {
// The static is built on first use, so hooks can be set at any point of start-up.
Hooks& Current() {
  static Hooks hooks;
  return hooks;
}
}  // namespace

void SetHooks(Hooks hooks) { Current() = std::move(hooks); }

void StartGame() {
  if (Current().startGame) return Current().startGame();
  if (GamePlayManager* game = GamePlayManager::I()) return game->StartGame();
  vd::Log::Warning("screens: no game manager to start the level");
}

void ReloadGame() {
  if (Current().reloadGame) return Current().reloadGame();
  if (GamePlayManager* game = GamePlayManager::I()) return game->ReloadGame();
  vd::Log::Warning("screens: no game manager to reload the game");
}

int CoinBonus() {
  if (Current().coinBonus) return Current().coinBonus();
  if (GamePlayController* level = GamePlayController::I()) return level->CoinBonus();
  vd::Log::Warning("screens: no level controller to read the bonus coins from");
  return 0;
}

void HideInGame() {
  if (Current().hideInGame) return Current().hideInGame();
  // Unlike the other calls, this one does nothing silently when its manager is absent.
  if (UIManager::I()) UIManager::I()->Hide<PanelInGame>();
}

}  // namespace game::screen_flow
