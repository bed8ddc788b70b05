// What the screens between duels ask of the game flow: start the level that waits on the home
// screen, reload the gameplay scene, the coins picked up on a bonus level, and closing the
// in-game screen when the best deal takes over. One place, so that a screen works (and logs
// why nothing happens) in a scene without the game flow, such as the developer scene.
//
// Until the game manager and the level controller are in the build, tests and the developer
// scene stand in for them through SetHooks.
#pragma once

#include <functional>

namespace game::screen_flow {

void StartGame();
void ReloadGame();
int CoinBonus();
void HideInGame();

struct Hooks {
  std::function<void()> startGame;
  std::function<void()> reloadGame;
  std::function<int()> coinBonus;
  std::function<void()> hideInGame;
};
// Replaces the hooks (empty ones: the calls only log).
void SetHooks(Hooks hooks);

}  // namespace game::screen_flow
