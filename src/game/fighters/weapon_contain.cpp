/*
 * Switches a hand's weapon objects on and off by walking one dictionary of sets. Select also
 * passes the owner and type to each weapon it shows.
 */
#include "game/fighters/weapon_contain.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"

namespace game {

void WeaponContain::Describe(vd::TypeBuilder<WeaponContain>& t) {
  // This string is the key in the scene data, so renaming it would cut off stored dictionaries.
  t.Field("_weaponDict", &WeaponContain::_weaponDict);
  t.Method("HideAll", &WeaponContain::HideAll);
  t.Method("HideIfNotBreak", &WeaponContain::HideIfNotBreak);
}
VD_REGISTER(WeaponContain)

void WeaponContain::OnCreate() { HideAll(); }

void WeaponContain::HideAll() {
  for (auto& [type, list] : _weaponDict) {
    for (auto& w : list.Weapons) {
      if (w) w->GetObject().SetActive(false);
    }
  }
}

void WeaponContain::Select(Character* owner, game::TypeWeapon typeWeapon) {
  GetObject().SetActive(true);
  const WeaponList* list = _weaponDict.Find(typeWeapon);
  // No warning, because a hand may have no entry for a set.
  if (!list) return;
  for (auto& w : list->Weapons) {
    if (!w) {
      vd::Log::Warning("WeaponContain '{}': an empty entry in {}", GetObject().Name(), vd::EnumName(typeWeapon));
      continue;
    }
    // Owner and type are set before the weapon goes active.
    w->Init(owner, typeWeapon);
    w->GetObject().SetActive(true);
  }
}

void WeaponContain::HideIfNotBreak() {
  for (auto& [type, list] : _weaponDict) {
    for (auto& w : list.Weapons) {
      if (w && !w->IsBreak()) w->GetObject().SetActive(false);
    }
  }
}

}  // namespace game
