// The shop's weapon tab: a grid of the owned weapons in the order they were won, then locked
// cells; a random locked normal weapon for 1,000 coins, revealed by its pop-up.
#pragma once

#include "game/ui/pop_up_random.h"
#include "game/ui/shop_cells.h"
#include "game/ui/ui_tab_shop.h"

#include <vector>

namespace game {

class UITabWeapon : public UITabShop {
  VD_TYPE(UITabWeapon, UITabShop)
 public:
  static void Describe(vd::TypeBuilder<UITabWeapon>& t);

  static constexpr int64_t kPrice = 1000;

  // The grid rebuilt (the name is the skin tab's too); also run by a skin that brings a weapon.
  void InitSkinUI();
  void CheckUnlockAll();
  void UnlockWeapon_OnClick();

  const std::vector<vd::Ref<UIItemWeapon>>& Cells() const { return _uIItemWeapons; }
  vd::SceneObject* BuyButton() const { return _btnBuy.Get(); }
  PopUpRandom* PopUp() const { return _popUpRandom.Get(); }

 protected:
  void OnFirstFrame() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The buy button greys while the coins are short of the price (a press would do nothing).
  void OnCoinsChanged();

  std::vector<vd::Ref<UIItemWeapon>> _uIItemWeapons;
  vd::Ref<PopUpRandom> _popUpRandom;
  vd::Ref<vd::SceneObject> _btnBuy;
};

}  // namespace game
