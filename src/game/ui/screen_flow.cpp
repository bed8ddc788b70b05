#include "game/ui/screen_flow.h"

#include "engine/core/log.h"

namespace game::screen_flow {

namespace {
Hooks& Current() {
  static Hooks hooks;
  return hooks;
}
}  // namespace

void SetHooks(Hooks hooks) { Current() = std::move(hooks); }

void StartGame() {
  if (Current().startGame) return Current().startGame();
  vd::Log::Warning("screens: no game manager to start the level");
}

void ReloadGame() {
  if (Current().reloadGame) return Current().reloadGame();
  vd::Log::Warning("screens: no game manager to reload the game");
}

int CoinBonus() {
  if (Current().coinBonus) return Current().coinBonus();
  vd::Log::Warning("screens: no level controller to read the bonus coins from");
  return 0;
}

void HideInGame() {
  if (Current().hideInGame) Current().hideInGame();
}

}  // namespace game::screen_flow
