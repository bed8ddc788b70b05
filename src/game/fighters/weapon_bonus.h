// WeaponBonus: the weapon pick-up of the bonus stage, and the model stand of the weapon
// preview. At its first frame it offers a random locked normal weapon and shows that set's
// models; with none left (or no catalog) it shows nothing and its trigger is switched off.
// Collected by the first cube that touches it: the bonus becomes that weapon, which the bonus
// result offers (it is not owned here).
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/physics/collider.h"
#include "game/data/weapon_info.h"
#include "game/fighters/weapon.h"

namespace game {

class WeaponBonus : public vd::Component {
  VD_TYPE(WeaponBonus, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<WeaponBonus>& t);

  // Every model hidden, then those of the set shown.
  void Show(game::TypeWeapon typeWeapon);
  void Collect();

  WeaponInfoSO* Offered() const { return _weaponBonus.Get(); }
  const WeaponDict& Models() const { return _weaponDict; }
  vd::BoxCollider* Trigger() const { return _boxCollider.Get(); }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnTriggerContact(vd::Collider& other) override;

 private:
  void HideAll();
  void ShowSet(game::TypeWeapon typeWeapon);

  WeaponDict _weaponDict;
  vd::Ref<WeaponInfoSO> _weaponBonus;
  vd::Ref<vd::BoxCollider> _boxCollider;
};

}  // namespace game
