// GameCheat: the testers' win, lose and coin buttons of the gameplay scenes. Win and lose end
// the running game as the game itself would, so a second press (or one outside play) changes
// nothing; the coin button presses the coin board's own cheat (10,000 coins, saved, every board
// counting up), whichever screen is open. They exist only in developer runs (the gameplay
// scenes carry them through DeveloperOnly), and refuse to act in any other run should a scene
// carry them anyway: a win and coins are saved progress.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace game {

class GameCheat : public vd::Component {
  VD_TYPE(GameCheat, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<GameCheat>& t);

  void OnCheatWin();
  void OnCheatLose();
  void OnCheatCoin();
};

}  // namespace game
