/*
 * Answers whether a weapon is owned and adds it to the owned list in the data manager's save data.
 * Ownership is worked out afresh on each call from the default flag and that list, so the record
 * holds no copy that could fall out of step.
 */
#include "game/data/weapon_info.h"

#include "engine/core/log.h"
#include "engine/serial/codec.h"
#include "game/data/data_manager.h"

#include <algorithm>

namespace game {

void WeaponInfoSO::Describe(vd::TypeBuilder<WeaponInfoSO>& t) {
  t.Field("Name", &WeaponInfoSO::Name);
  t.Field("TypeWeapon", &WeaponInfoSO::TypeWeapon);
  t.Field("TypeWeaponTier", &WeaponInfoSO::TypeWeaponTier);
  t.Field("Icon", &WeaponInfoSO::Icon);
  t.Field("Price", &WeaponInfoSO::Price);
  t.Field("IsDefault", &WeaponInfoSO::IsDefault);
  t.Field("IsVip", &WeaponInfoSO::IsVip);
  t.Field("IsControlRightHand", &WeaponInfoSO::IsControlRightHand);
  t.Field("IsControlLeftHand", &WeaponInfoSO::IsControlLeftHand);
  t.Field("IsBreakOtherWeapon", &WeaponInfoSO::IsBreakOtherWeapon);
  t.Field("IsBreakShield", &WeaponInfoSO::IsBreakShield);
  t.Field("IsFullyTriggerShield", &WeaponInfoSO::IsFullyTriggerShield);
  t.Field("SprBG", &WeaponInfoSO::SprBG);
  t.Field("IsUnlockInShop", &WeaponInfoSO::IsUnlockInShop);
  t.Method("GenName_Editor", &WeaponInfoSO::GenName_Editor);
}
VD_REGISTER(WeaponInfoSO)

bool WeaponInfoSO::IsUnlocked() const {
  if (IsDefault) return true;
  if (!DataManager::I()) return false;
  const auto& owned = DataManager::I()->SaveData().DataWeapons;
  // The match is by type, so two records of the same type are owned together.
  return std::find(owned.begin(), owned.end(), TypeWeapon) != owned.end();
}

void WeaponInfoSO::Unlock() {
  // Keeps the list free of duplicates and leaves default weapons out of it.
  if (IsUnlocked()) return;
  // Only a weapon that is not a default one gets here without a manager, since IsUnlocked then
  // answers false.
  if (!DataManager::I()) {
    vd::Log::Warning("WeaponInfoSO '{}': Unlock without a data manager does nothing", Name);
    return;
  }
  DataManager::I()->SaveData().DataWeapons.push_back(TypeWeapon);
}

void WeaponInfoSO::GenName_Editor() { Name = vd::EnumName(TypeWeapon); }

}  // namespace game
