// WeaponPreview: the stand that shows the models of one weapon set on the bonus result and
// best-deal screens, through its WeaponBonus.
#pragma once

#include "game/core/singleton.h"
#include "game/fighters/weapon_bonus.h"

namespace game {

class WeaponPreview : public Singleton<WeaponPreview> {
  VD_TYPE(WeaponPreview, Singleton<WeaponPreview>)
 public:
  static void Describe(vd::TypeBuilder<WeaponPreview>& t);

  void Show(game::TypeWeapon typeWeapon);
  WeaponBonus* Stand() const { return _weaponBonus.Get(); }

 private:
  vd::Ref<WeaponBonus> _weaponBonus;
};

}  // namespace game
