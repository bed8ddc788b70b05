/*
 * Passes the requested weapon set on to the stand, whose Show hides the previous models first;
 * with no stand configured it logs a warning and shows nothing.
 */
#include "game/fighters/weapon_preview.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"

namespace game {

void WeaponPreview::Describe(vd::TypeBuilder<WeaponPreview>& t) {
  t.Field("_weaponBonus", &WeaponPreview::_weaponBonus);
}
VD_REGISTER(WeaponPreview)

void WeaponPreview::Show(game::TypeWeapon typeWeapon) {
  WeaponBonus* stand = _weaponBonus.Get();
  if (!stand) {
    vd::Log::Warning("WeaponPreview '{}': no stand to show {} on", GetObject().Name(), vd::EnumName(typeWeapon));
    return;
  }
  stand->Show(typeWeapon);
}

}  // namespace game
