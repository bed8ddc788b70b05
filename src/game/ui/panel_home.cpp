/*
 * Routes the home screen's buttons to the other panels and to the start of a level, and shows
 * coins that were granted before it opened. The two notification dots are worked out once, on the
 * first frame. ShowCoinsPaid starts a routine that watches the focus flag kept by OnAppFocus and
 * lets the coins fly only after an unbroken stretch in front of the player.
 */
#include "game/ui/panel_home.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/time/time.h"
#include "game/core/static.h"
#include "game/ui/collection_system.h"
#include "game/ui/panel_daily_reward.h"
#include "game/ui/panel_setting.h"
#include "game/ui/panel_shop.h"
#include "game/ui/panel_spin.h"
#include "game/ui/timed_buttons.h"
#include "game/ui/screen_flow.h"

namespace game {

void PanelHome::Describe(vd::TypeBuilder<PanelHome>& t) {
  t.Field("_goNotifySpin", &PanelHome::_goNotifySpin);
  t.Field("_goNotifyDailyReward", &PanelHome::_goNotifyDailyReward);
  t.Field("_btnClockCountSpin", &PanelHome::_btnClockCountSpin);
  t.Field("_collectionSystem", &PanelHome::_collectionSystem);
  t.Method("Start_OnClick", &PanelHome::Start_OnClick);
  t.Method("Setting_OnClick", &PanelHome::Setting_OnClick);
  t.Method("Spin_OnClick", &PanelHome::Spin_OnClick);
  t.Method("Daily_OnClick", &PanelHome::Daily_OnClick);
  t.Method("Shop_OnClick", &PanelHome::Shop_OnClick);
  t.Method("Skin_OnClick", &PanelHome::Skin_OnClick);
  t.Method("Weapon_OnClick", &PanelHome::Weapon_OnClick);
}
VD_REGISTER(PanelHome)

void PanelHome::OnFirstFrame() {
  // Once per home screen: a spin used or a reward claimed shows after the next reload.
  if (_goNotifySpin) {
    ButtonClockCount* clock = _btnClockCountSpin.Get();
    // Without a clock to ask, the dot stays off.
    _goNotifySpin->SetActive(clock && clock->IsCanSpin());
  }
  // Only a reward the level controller has offered already and the player left.
  if (_goNotifyDailyReward) {
    _goNotifyDailyReward->SetActive(PanelDailyReward::IsCanShow() && Static::IsCheckDailyReward);
  }
}

void PanelHome::OnAppFocus(bool focused) { _focused = focused; }

void PanelHome::ShowCoinsPaid() {
  // An inactive screen does not wait for focus: the coins are already granted, so they are shown
  // at once without its collection system.
  if (!IsActiveAndEnabled()) {
    ShowGrantedCoins(nullptr);
    return;
  }
  StartRoutine(IE_ShowCoinsPaid());
}

vd::Routine PanelHome::IE_ShowCoinsPaid() {
  float inFront = 0;
  while (inFront < kInFrontSeconds) {
    co_await vd::NextFrame();
    // Losing focus starts the count over: after 0.4 s in front and one unfocused frame, the full
    // 0.5 s is needed again. Unscaled time keeps the count going even when game time is slowed or
    // stopped.
    inFront = _focused ? inFront + vd::Time::UnscaledDelta() : 0;
  }
  // The collection system is looked up only now, after the wait, so the routine holds no pointer
  // to it across frames.
  ShowGrantedCoins(_collectionSystem.Get());
}

void PanelHome::Start_OnClick() { screen_flow::StartGame(); }

void PanelHome::Setting_OnClick() {
  if (UIManager::I()) UIManager::I()->Show<PanelSetting>();
}

void PanelHome::Spin_OnClick() {
  if (UIManager::I()) UIManager::I()->Show<PanelSpin>();
}

void PanelHome::Daily_OnClick() {
  if (UIManager::I()) UIManager::I()->Show<PanelDailyReward>();
}

void PanelHome::Shop_OnClick() { OpenShop(PanelShop::kTabCoin); }
void PanelHome::Skin_OnClick() { OpenShop(PanelShop::kTabSkin); }
void PanelHome::Weapon_OnClick() { OpenShop(PanelShop::kTabWeapon); }

void PanelHome::OpenShop(int tab) {
  if (!UIManager::I()) return;
  UIManager::I()->Show<PanelShop>();
  // The tab is picked after Show, on the panel the manager returns; if there is none, the request
  // is dropped.
  if (PanelShop* shop = UIManager::I()->Get<PanelShop>()) shop->OpenTab(tab);
}

}  // namespace game
