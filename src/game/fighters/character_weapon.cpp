/*
 * Passes weapon selection and hiding on to the hands' containers of one skin, skipping empty
 * references. The list comes from content or is rebuilt by Init_Editor.
 */
#include "game/fighters/character_weapon.h"

#include "engine/object/scene_object.h"

namespace game {

void CharacterWeapon::Describe(vd::TypeBuilder<CharacterWeapon>& t) {
  t.Field("_weaponContains", &CharacterWeapon::_weaponContains);
  t.Method("HideAll", &CharacterWeapon::HideAll);
  t.Method("HideIfNotBreak", &CharacterWeapon::HideIfNotBreak);
  t.Method("Init_Editor", &CharacterWeapon::Init_Editor);
}
VD_REGISTER(CharacterWeapon)

void CharacterWeapon::Select(Character* owner, game::TypeWeapon typeWeapon) {
  for (auto& c : _weaponContains) {
    if (c) c->Select(owner, typeWeapon);
  }
}

void CharacterWeapon::HideAll() {
  for (auto& c : _weaponContains) {
    if (c) c->HideAll();
  }
}

void CharacterWeapon::HideIfNotBreak() {
  for (auto& c : _weaponContains) {
    if (c) c->HideIfNotBreak();
  }
}

// Clearing first keeps a second run from listing a container twice. The order is the one the child
// search returns.
void CharacterWeapon::Init_Editor() {
  _weaponContains.clear();
  for (WeaponContain* c : GetObject().GetComponentsInChildren<WeaponContain>(true)) {
    _weaponContains.emplace_back(c);
  }
}

}  // namespace game
