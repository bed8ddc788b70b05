/*
 * Picks a weapon to offer, shows its models and records it as the bonus when collected.
 * OnFirstFrame fixes the offer in _weaponBonus, and a touching cube or a direct call leads to
 * Collect, which copies it to Static. Show changes the visible models only, so Collect still hands
 * out the weapon chosen at the first frame.
 */
#include "game/fighters/weapon_bonus.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "game/core/static.h"
#include "game/core/tag.h"
#include "game/data/weapon_config.h"

namespace game {

void WeaponBonus::Describe(vd::TypeBuilder<WeaponBonus>& t) {
  t.Field("_weaponDict", &WeaponBonus::_weaponDict);
  t.Method("Collect", &WeaponBonus::Collect);
}
VD_REGISTER(WeaponBonus)

void WeaponBonus::OnCreate() { _boxCollider = vd::Ref<vd::BoxCollider>(GetComponent<vd::BoxCollider>()); }

void WeaponBonus::OnFirstFrame() {
  // This also clears a set shown before the first frame, so a caller's Show lasts only if it comes
  // later.
  HideAll();
  WeaponConfig* catalog = WeaponConfig::I();
  if (!catalog) vd::Log::Warning("WeaponBonus '{}': no weapon catalog; nothing is offered", GetObject().Name());
  _weaponBonus = vd::Ref<WeaponInfoSO>(catalog ? catalog->GetRandomLockNormal() : nullptr);
  if (WeaponInfoSO* offered = _weaponBonus.Get()) {
    ShowSet(offered->TypeWeapon);
  } else if (vd::BoxCollider* trigger = _boxCollider.Get()) {
    // With nothing to offer, the trigger is disabled so that cubes do not run into the warning in
    // Collect.
    trigger->SetEnabled(false);
  }
}

void WeaponBonus::Show(game::TypeWeapon typeWeapon) {
  HideAll();
  ShowSet(typeWeapon);
}

void WeaponBonus::OnTriggerContact(vd::Collider& other) {
  if (other.GetObject().CompareTag(Tag::Voxel)) Collect();
}

void WeaponBonus::Collect() {
  WeaponInfoSO* offered = _weaponBonus.Get();
  if (!offered) {
    vd::Log::Warning("WeaponBonus '{}': collected with no weapon on offer; nothing happens", GetObject().Name());
    return;
  }
  // Both values are plain overwrites from an unchanged offer, so collecting twice leaves the same
  // result.
  Static::TypeBonus = 3;
  Static::TypeWeaponBonus = offered->TypeWeapon;
  GetObject().SetActive(false);
}

void WeaponBonus::HideAll() {
  for (auto& [type, list] : _weaponDict) {
    for (auto& w : list.Weapons) {
      if (w) w->GetObject().SetActive(false);
    }
  }
}

void WeaponBonus::ShowSet(game::TypeWeapon typeWeapon) {
  const WeaponList* list = _weaponDict.Find(typeWeapon);
  // HideAll has already run by now, so a set without models leaves the stand empty.
  if (!list) {
    vd::Log::Warning("WeaponBonus '{}': no models for {}", GetObject().Name(), vd::EnumName(typeWeapon));
    return;
  }
  for (auto& w : list->Weapons) {
    if (w) w->GetObject().SetActive(true);
  }
}

}  // namespace game
