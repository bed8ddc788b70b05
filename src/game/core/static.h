// Process-wide flags that carry decisions across scene reloads. In memory only: they start
// from their initial values at every application start.
#pragma once

#include "game/data/types.h"

namespace game {

class Static {
 public:
  static inline bool IsCanEnterGameDirect = false;
  static inline bool IsColdStartUp = false;
  static inline bool IsPlayAgain = false;
  // 1 coins x3, 2 coins x5, 3 a weapon.
  static inline int TypeBonus = 1;
  static inline TypeWeapon TypeWeaponBonus = TypeWeapon::Sword;
  static inline bool IsCheckDailyReward = false;

  // Back to the values of an application start (tests; a real start has them already).
  static void ResetForNewRun();

  Static() = delete;
};

}  // namespace game
