// A weapon record (assets/weapons/*.json) in place of the first weapon.
#include "content_record.h"

#include "game/data/weapon_info.h"

VD_FUZZ_TARGET(weapon) {
  fuzz::ScratchEngine scratch("weapon");
  fuzz::LoadRecord<game::WeaponInfoSO>(scratch, "assets/weapons/Sword.json", data, size);
}
