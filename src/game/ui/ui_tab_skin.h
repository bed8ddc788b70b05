// The shop's skin tab: a grid of the owned skins in the order they were won, then locked
// cells; a random locked skin for a rewarded advertisement, revealed by its pop-up.
#pragma once

#include "game/ui/pop_up_random.h"
#include "game/ui/shop_cells.h"
#include "game/ui/ui_tab_shop.h"

#include <vector>

namespace game {

class UITabSkin : public UITabShop {
  VD_TYPE(UITabSkin, UITabShop)
 public:
  static void Describe(vd::TypeBuilder<UITabSkin>& t);

  void InitSkinUI();
  // Shows the unlock button exactly while a skin is left to unlock.
  void CheckUnlockAll();
  void UnlockSkin_OnClick();

  const std::vector<vd::Ref<UIItemSkin>>& Cells() const { return _uIItemSkins; }
  vd::SceneObject* BuyButton() const { return _btnBuy.Get(); }
  PopUpRandom* PopUp() const { return _popUpRandom.Get(); }

 protected:
  void OnFirstFrame() override;

 private:
  // The prize of a watched advertisement: owned, selected and saved at once, then revealed.
  void Grant();

  std::vector<vd::Ref<UIItemSkin>> _uIItemSkins;
  vd::Ref<vd::SceneObject> _btnBuy;
  vd::Ref<PopUpRandom> _popUpRandom;
};

}  // namespace game
