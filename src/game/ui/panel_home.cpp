#include "game/ui/panel_home.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "game/ui/panel_setting.h"
#include "game/ui/screen_flow.h"

namespace game {

void PanelHome::Describe(vd::TypeBuilder<PanelHome>& t) {
  t.Field("_goNotifySpin", &PanelHome::_goNotifySpin);
  t.Field("_goNotifyDailyReward", &PanelHome::_goNotifyDailyReward);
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
  // The spin wheel and the daily reward are not in the build yet: nothing to tell of.
  if (_goNotifySpin) _goNotifySpin->SetActive(false);
  if (_goNotifyDailyReward) _goNotifyDailyReward->SetActive(false);
}

void PanelHome::Start_OnClick() { screen_flow::StartGame(); }

void PanelHome::Setting_OnClick() {
  if (UIManager::I) UIManager::I->Show<PanelSetting>();
}

void PanelHome::Spin_OnClick() { vd::Log::Warning("PanelHome: the spin wheel panel is missing"); }

void PanelHome::Daily_OnClick() { vd::Log::Warning("PanelHome: the daily reward panel is missing"); }

void PanelHome::Shop_OnClick() { OpenShop(kTabCoin); }
void PanelHome::Skin_OnClick() { OpenShop(kTabSkin); }
void PanelHome::Weapon_OnClick() { OpenShop(kTabWeapon); }

void PanelHome::OpenShop(int tab) { vd::Log::Warning("PanelHome: the shop panel is missing (tab {})", tab); }

}  // namespace game
