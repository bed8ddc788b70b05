// What the screens between duels ask of the game flow: start the level that waits on the home
// screen, reload the gameplay scene, the coins picked up on a bonus level, and closing the
// in-game screen when the best deal takes over. In the gameplay scenes these go to the game
// manager and the level controller; a scene without them (the developer scene, tests) stands
// in for them through SetHooks, and with neither the calls only log why nothing happens.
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
// Replaces the hooks; an empty one leaves its call to the game flow.
void SetHooks(Hooks hooks);

}  // namespace game::screen_flow
