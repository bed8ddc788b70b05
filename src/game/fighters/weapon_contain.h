// WeaponContain: one hand's weapon objects, per weapon set (a set the hand does not use has no
// entry). Everything is hidden when it wakes; Select shows and owns one set's objects and
// leaves the others as they are, so a caller that replaces a set hides first.
//
//   {"type": "WeaponContain", "_weaponDict": {"keyData": ["Sword"], "valueData": [{"Weapons": ["wR_Sword"]}]}}
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/fighters/weapon.h"

namespace game {

class WeaponContain : public vd::Component {
  VD_TYPE(WeaponContain, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<WeaponContain>& t);

  void HideAll();
  void Select(Character* owner, game::TypeWeapon typeWeapon);
  // Hides the weapons that are whole; the broken ones stay where they fell.
  void HideIfNotBreak();

  const WeaponDict& Weapons() const { return _weaponDict; }

 protected:
  void OnCreate() override;

 private:
  WeaponDict _weaponDict;
};

}  // namespace game
