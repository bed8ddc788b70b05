// The shop: a tab bar over the weapon tab (0), the skin tab (1) and the coin tab (2), the
// ability badge of the selected weapon, a close button and coins for an advertisement. It
// announces its opening and closing (EventManager::OnOpenCloseShop), so that the player's
// fighter takes its shop pose while it is open, and, open or not, builds its weapon grid again
// when a skin brings a weapon (EventManager::OnUnlockWeaponWithSkin).
#pragma once

#include "engine/object/type_builder.h"
#include "engine/ui/image.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_tab_shop.h"
#include "game/ui/ui_tab_weapon.h"

#include <vector>

namespace game {

class PanelShop : public PanelBase {
  VD_TYPE(PanelShop, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelShop>& t);

  static constexpr int kTabWeapon = 0, kTabSkin = 1, kTabCoin = 2;
  static constexpr int kAdsCoin = 500;

  PanelShop();
  ~PanelShop() override;

  game::UITabWeapon* UITabWeapon() const { return _uITabWeapon.Get(); }
  UITabShop* Tab(int i) const;
  int TabCount() const { return static_cast<int>(_uiTabShops.size()); }

  void ActiveMe(UICallback callBack) override;
  // The ability badge of the selected weapon: breaks weapons, else breaks shields, else none.
  void OnPlayerChangeWeapon();
  void OpenTab(int idTab);
  void Tab_OnClick(int idTab);
  void Close_OnClick();
  void AdsCoin_OnClick();

  bool ShowsWeaponBadge() const;
  bool ShowsShieldBadge() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnUnlockWeaponWithSkin();

  std::vector<vd::Ref<vd::Image>> _btnTabs;
  std::vector<vd::Ref<UITabShop>> _uiTabShops;
  vd::Ref<game::UITabWeapon> _uITabWeapon;
  vd::Ref<vd::SceneObject> _weaponDestroyer;
  vd::Ref<vd::SceneObject> _shieldDestroyer;
};

}  // namespace game
