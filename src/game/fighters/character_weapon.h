// CharacterWeapon: one per skin; its hands' weapon containers in a fixed order. Select, HideAll
// and HideIfNotBreak go to every hand in that order.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/fighters/weapon_contain.h"

#include <vector>

namespace game {

class CharacterWeapon : public vd::Component {
  VD_TYPE(CharacterWeapon, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<CharacterWeapon>& t);

  void Select(Character* owner, game::TypeWeapon typeWeapon);
  void HideAll();
  void HideIfNotBreak();
  // Authoring: every WeaponContain below, switched off ones too.
  void Init_Editor();

  const std::vector<vd::Ref<WeaponContain>>& Contains() const { return _weaponContains; }

 private:
  std::vector<vd::Ref<WeaponContain>> _weaponContains;
};

}  // namespace game
