/*
 * Keeps the shop's tabs, weapon grid and ability badge in step with the player's choices. The
 * skin-unlock listener lives from constructor to destructor, while the weapon-change listener is
 * held only between OnEnable and OnDisable, which also announce the shop as open and closed.
 * ActiveMe therefore refreshes the badge itself, to catch a weapon change made while the shop was
 * closed. Tab buttons and tabs are matched by index, so both lists must keep the same order.
 */
#include "game/ui/panel_shop.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/ui/image.h"
#include "game/core/event_manager.h"
#include "game/data/data_manager.h"
#include "game/data/weapon_config.h"

namespace game {

void PanelShop::Describe(vd::TypeBuilder<PanelShop>& t) {
  t.Field("_btnTabs", &PanelShop::_btnTabs);
  t.Field("_uiTabShops", &PanelShop::_uiTabShops);
  t.Field("_uITabWeapon", &PanelShop::_uITabWeapon);
  t.Field("_weaponDestroyer", &PanelShop::_weaponDestroyer);
  t.Field("_shieldDestroyer", &PanelShop::_shieldDestroyer);
  t.Method("Tab_OnClick", &PanelShop::Tab_OnClick);
  t.Method("Close_OnClick", &PanelShop::Close_OnClick);
  t.Method("AdsCoin_OnClick", &PanelShop::AdsCoin_OnClick);
}
VD_REGISTER(PanelShop)

UITabShop* PanelShop::Tab(int i) const {
  return i >= 0 && i < TabCount() ? _uiTabShops[static_cast<size_t>(i)].Get() : nullptr;
}

// A shop that was never opened has run none of its hooks, and its grid must still be current
// for the tabs that read it: it listens for as long as it exists.
PanelShop::PanelShop() { EventManager::OnUnlockWeaponWithSkin.Add(this, &PanelShop::OnUnlockWeaponWithSkin); }

// Matches the constructor's Add: a listener left behind would be called on a destroyed shop.
PanelShop::~PanelShop() { EventManager::OnUnlockWeaponWithSkin.Remove(this, &PanelShop::OnUnlockWeaponWithSkin); }

void PanelShop::OnUnlockWeaponWithSkin() {
  if (game::UITabWeapon* tab = UITabWeapon()) tab->InitSkinUI();
}

void PanelShop::OnEnable() {
  EventManager::OpenCloseShop(true);
  EventManager::OnPlayerChangeWeapon.Add(this, &PanelShop::OnPlayerChangeWeapon);
}

void PanelShop::OnDisable() {
  EventManager::OpenCloseShop(false);
  EventManager::OnPlayerChangeWeapon.Remove(this, &PanelShop::OnPlayerChangeWeapon);
}

void PanelShop::ActiveMe(UICallback callBack) {
  PanelBase::ActiveMe(std::move(callBack));
  OnPlayerChangeWeapon();
}

bool PanelShop::ShowsWeaponBadge() const { return _weaponDestroyer && _weaponDestroyer->ActiveSelf(); }
bool PanelShop::ShowsShieldBadge() const { return _shieldDestroyer && _shieldDestroyer->ActiveSelf(); }

void PanelShop::OnPlayerChangeWeapon() {
  WeaponConfig* weapons = WeaponConfig::I();
  WeaponInfoSO* selected =
      weapons && DataManager::I() ? weapons->Get(DataManager::I()->SaveData().WeaponSelected) : nullptr;
  // Both badges go off before the choice, so that a weapon with neither ability, or no weapon at
  // all, shows none and an old badge cannot stay.
  if (_weaponDestroyer) _weaponDestroyer->SetActive(false);
  if (_shieldDestroyer) _shieldDestroyer->SetActive(false);
  if (!selected) return;
  if (selected->IsBreakOtherWeapon) {
    if (_weaponDestroyer) _weaponDestroyer->SetActive(true);
  } else if (selected->IsBreakShield) {
    if (_shieldDestroyer) _shieldDestroyer->SetActive(true);
  }
}

// Walks all tab buttons, lighting and showing the one that matches and turning the others off. An
// id without a button, such as -1, leaves every button in the list unlit and its tab hidden.
void PanelShop::OpenTab(int idTab) {
  for (int i = 0; i < static_cast<int>(_btnTabs.size()); ++i) {
    if (vd::Image* highlight = _btnTabs[static_cast<size_t>(i)].Get()) highlight->SetEnabled(i == idTab);
    UITabShop* tab = Tab(i);
    if (!tab) {
      // A button without a tab is logged and passed over, so the remaining tabs are still updated.
      vd::Log::Warning("PanelShop: tab button {} has no tab", i);
      continue;
    }
    if (i == idTab) {
      tab->Show();
    } else {
      tab->Hide();
    }
  }
}

void PanelShop::Tab_OnClick(int idTab) { OpenTab(idTab); }

void PanelShop::Close_OnClick() {
  if (UIManager::I()) UIManager::I()->Hide<PanelShop>();
}

void PanelShop::AdsCoin_OnClick() { RewardCoinsForAd(this, kAdsCoin); }

}  // namespace game
