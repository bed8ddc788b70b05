/*
 * Restores the initial values of Static, so they must match the header's.
 */
#include "game/core/static.h"

namespace game {

void Static::ResetForNewRun() {
  IsCanEnterGameDirect = false;
  IsColdStartUp = false;
  IsPlayAgain = false;
  TypeBonus = 1;
  TypeWeaponBonus = TypeWeapon::Sword;
  IsCheckDailyReward = false;
}

}  // namespace game
