// One skin of the fighters, optionally bringing a weapon with it.
#pragma once

#include "engine/asset/asset.h"
#include "engine/object/type_builder.h"
#include "game/data/types.h"

namespace game {

class SkinInfoSO : public vd::DataAsset {
  VD_TYPE(SkinInfoSO, vd::DataAsset)
 public:
  game::TypeSkin TypeSkin = game::TypeSkin::Blue;
  bool IsDefault = false;
  // An image asset (sprite).
  vd::Ref<vd::Asset> Icon;
  int Price = 0;
  bool IsUnlockWeaponWithSkin = false;
  game::TypeWeapon TypeWeaponUnlockWithSkin = game::TypeWeapon::Sword;
  // Background of the shop cell and of the reveal: an image asset (sprite).
  vd::Ref<vd::Asset> SprBG;
  // One-shot: the shop cell plays its fly-in once for a newly unlocked skin. Memory only.
  bool IsUnlockInShop = false;

  bool IsUnlocked() const;
  // Appends the type to the owned list unless owned; a skin that brings a weapon also unlocks
  // and selects it, raises the weapon change and rebuilds the shop's weapon grid (open or
  // not). Saves nothing.
  void Unlock();
  void UnlockInShop() { IsUnlockInShop = true; }

  static void Describe(vd::TypeBuilder<SkinInfoSO>& t);
};

}  // namespace game
