// PlayerFighter: marks the player's fighter among the fighters, for the rules that touch the
// player only (a trap kills the player's fighter and lets the enemy pass). The player's
// controller carries it beside Character; the stage code needs nothing else of it.
#pragma once

#include "game/fighters/character.h"

namespace game {

class PlayerFighter {
 public:
  virtual ~PlayerFighter() = default;

  static bool Is(const Character* fighter) { return dynamic_cast<const PlayerFighter*>(fighter) != nullptr; }

 protected:
  PlayerFighter() = default;
};

}  // namespace game
