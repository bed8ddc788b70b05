/*
 * Tells whether a skin is owned and grants it, working on the owned list in the data manager's
 * save data. Granting checks ownership first, appends the skin, and then, for a skin that brings a
 * weapon, finds that weapon's record through WeaponConfig. The weapon's own Unlock records it as
 * owned before it becomes the selected one and the events go out.
 */
#include "game/data/skin_info.h"

#include "engine/core/log.h"
#include "engine/serial/codec.h"
#include "game/core/event_manager.h"
#include "game/data/data_manager.h"
#include "game/data/weapon_config.h"

#include <algorithm>

namespace game {

void SkinInfoSO::Describe(vd::TypeBuilder<SkinInfoSO>& t) {
  t.Field("TypeSkin", &SkinInfoSO::TypeSkin);
  t.Field("IsDefault", &SkinInfoSO::IsDefault);
  t.Field("Icon", &SkinInfoSO::Icon);
  t.Field("Price", &SkinInfoSO::Price);
  t.Field("IsUnlockWeaponWithSkin", &SkinInfoSO::IsUnlockWeaponWithSkin);
  t.Field("TypeWeaponUnlockWithSkin", &SkinInfoSO::TypeWeaponUnlockWithSkin);
  t.Field("SprBG", &SkinInfoSO::SprBG);
  t.Field("IsUnlockInShop", &SkinInfoSO::IsUnlockInShop);
}
VD_REGISTER(SkinInfoSO)

bool SkinInfoSO::IsUnlocked() const {
  // A default skin is owned even without a data manager. Unlock therefore returns at once for it
  // and does not reach the weapon part.
  if (IsDefault) return true;
  if (!DataManager::I()) return false;
  const auto& owned = DataManager::I()->SaveData().DataSkins;
  return std::find(owned.begin(), owned.end(), TypeSkin) != owned.end();
}

void SkinInfoSO::Unlock() {
  if (IsUnlocked()) return;
  if (!DataManager::I()) {
    vd::Log::Warning("SkinInfoSO {}: Unlock without a data manager does nothing", vd::EnumName(TypeSkin));
    return;
  }
  DataManager::I()->SaveData().DataSkins.push_back(TypeSkin);
  if (!IsUnlockWeaponWithSkin) return;

  WeaponConfig* weapons = WeaponConfig::I();
  WeaponInfoSO* weapon = weapons ? weapons->Get(TypeWeaponUnlockWithSkin) : nullptr;
  if (!weapon) {
    // Selecting a weapon without a record would leave the fighters nothing to arm.
    vd::Log::Warning("SkinInfoSO {} ({}): its weapon {} has no record; the skin comes alone", vd::EnumName(TypeSkin),
                     Where("TypeWeaponUnlockWithSkin"), vd::EnumName(TypeWeaponUnlockWithSkin));
    return;
  }
  // Does nothing for a weapon already owned, yet that weapon still becomes the selected one below.
  weapon->Unlock();
  DataManager::I()->SaveData().WeaponSelected = TypeWeaponUnlockWithSkin;
  // Raised after the selection is written, so a handler that reads it finds the new weapon.
  EventManager::OnPlayerChangeWeapon.Invoke();
  EventManager::OnUnlockWeaponWithSkin.Invoke();
}

}  // namespace game
