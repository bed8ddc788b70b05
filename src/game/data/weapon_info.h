// One weapon set: what the fighter holds, its rarity, shop looks and the flags of the
// contact rule. Owned state lives in the progress record, not here.
#pragma once

#include "engine/asset/asset.h"
#include "engine/object/type_builder.h"
#include "game/data/types.h"

#include <string>

namespace game {

class WeaponInfoSO : public vd::DataAsset {
  VD_TYPE(WeaponInfoSO, vd::DataAsset)
 public:
  std::string Name;
  game::TypeWeapon TypeWeapon = game::TypeWeapon::Sword;
  game::TypeWeaponTier TypeWeaponTier = game::TypeWeaponTier::Green;
  // An image asset (sprite).
  vd::Ref<vd::Asset> Icon;
  int Price = 0;
  bool IsDefault = false;
  bool IsVip = false;
  bool IsControlRightHand = false;
  bool IsControlLeftHand = false;
  bool IsBreakOtherWeapon = false;
  bool IsBreakShield = false;
  bool IsFullyTriggerShield = false;
  // Background of the shop cell and of the reveal: an image asset (sprite).
  vd::Ref<vd::Asset> SprBG;
  // One-shot: the shop cell plays its fly-in once for a newly unlocked weapon. Memory only.
  bool IsUnlockInShop = false;

  // Default weapons count as owned without being in the owned list.
  bool IsUnlocked() const;
  // Appends the type to the owned list unless owned; saves nothing.
  void Unlock();
  void UnlockInShop() { IsUnlockInShop = true; }
  // Tool: Name becomes the member name of TypeWeapon ("Spair_Shield_1").
  void GenName_Editor();

  static void Describe(vd::TypeBuilder<WeaponInfoSO>& t);
};

}  // namespace game
