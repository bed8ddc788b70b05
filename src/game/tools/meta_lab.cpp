/*
 * Keeps the displayed fighter in step with the saved skin and weapon, opens the meta panels from
 * button methods and draws a small window of shortcuts. The change events are heard only between
 * OnEnable and OnDisable, and both refreshes read the selection from DataManager's save data. The
 * window's buttons write straight to the device clock, the coin count and the preference keys.
 */
#include "game/tools/meta_lab.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/store/preferences.h"
#include "engine/time/clock.h"
#include "game/core/event_manager.h"
#include "game/data/data_manager.h"
#include "game/data/date_text.h"
#include "game/fighters/character_skin.h"
#include "game/fighters/character_weapon.h"
#include "game/fighters/skin_controller.h"
#include "game/ui/panel_daily_reward.h"
#include "game/ui/panel_rating.h"
#include "game/ui/panel_shop.h"
#include "game/ui/panel_spin.h"

#include <imgui.h>

namespace game {

void MetaLab::Describe(vd::TypeBuilder<MetaLab>& t) {
  t.Field("_fighter", &MetaLab::_fighter);
  t.Field("_showOverlay", &MetaLab::_showOverlay);
  t.Method("Daily_OnClick", &MetaLab::Daily_OnClick);
  t.Method("Shop_OnClick", &MetaLab::Shop_OnClick);
  t.Method("Spin_OnClick", &MetaLab::Spin_OnClick);
  t.Method("Rating_OnClick", &MetaLab::Rating_OnClick);
}
VD_REGISTER(MetaLab)

void MetaLab::OnEnable() {
  EventManager::OnPlayerChangeSkin.Add(this, &MetaLab::ShowSelectedSkin);
  EventManager::OnPlayerChangeWeapon.Add(this, &MetaLab::ShowSelectedWeapon);
}
void MetaLab::OnDisable() {
  EventManager::OnPlayerChangeSkin.Remove(this, &MetaLab::ShowSelectedSkin);
  EventManager::OnPlayerChangeWeapon.Remove(this, &MetaLab::ShowSelectedWeapon);
}
// The events report changes only, so the selection already saved has to be shown once here.
void MetaLab::OnFirstFrame() { ShowSelectedSkin(); }

void MetaLab::ShowSelectedSkin() {
  Character* fighter = _fighter.Get();
  if (!fighter || !DataManager::I()) return;
  // The skin goes first: the weapon is looked up through the fighter's current skin, so
  // ShowSelectedWeapon has to come after the switch.
  if (SkinController* skins = fighter->GetSkinController()) skins->Init(DataManager::I()->SaveData().SkinSelected);
  fighter->Init();
  ShowSelectedWeapon();
}

void MetaLab::ShowSelectedWeapon() {
  Character* fighter = _fighter.Get();
  SkinController* skins = fighter ? fighter->GetSkinController() : nullptr;
  CharacterSkin* skin = skins ? skins->CurrentSkin() : nullptr;
  // Any missing link in the chain leaves hands null, and the method then returns before HideAll,
  // so nothing changes.
  CharacterWeapon* hands = skin ? skin->CharacterWeapon() : nullptr;
  if (!hands || !DataManager::I()) return;
  hands->HideAll();
  hands->Select(fighter, DataManager::I()->SaveData().WeaponSelected);
}

void MetaLab::Daily_OnClick() {
  if (UIManager::I()) UIManager::I()->Show<PanelDailyReward>();
}

void MetaLab::Shop_OnClick(int tab) {
  if (!UIManager::I()) return;
  UIManager::I()->Show<PanelShop>();
  if (PanelShop* shop = UIManager::I()->Get<PanelShop>()) shop->OpenTab(tab);
}

void MetaLab::Spin_OnClick() {
  if (UIManager::I()) UIManager::I()->Show<PanelSpin>();
}

void MetaLab::Rating_OnClick() {
  if (!UIManager::I()) return;
  // Unlike the other buttons this does not ask the manager to show the panel; the call goes to the
  // panel's own CheckShow.
  if (PanelRating* rating = UIManager::I()->Get<PanelRating>()) rating->CheckShow();
}

// Steps add up, because Now() gives the held time: from 10:00, one hour and then four hours gives
// 15:00, where the clock stays until the next step or Reset.
void MetaLab::MoveClock(double seconds) { vd::DeviceClock::SetFixed(vd::DeviceClock::Now().AddSeconds(seconds)); }

void MetaLab::OnFrame() {
  if (vd::Engine::Current().GetInput().KeyDown(vd::Key::Tab)) _showOverlay = !_showOverlay;
}

void MetaLab::OnOverlay() {
  if (!_showOverlay) return;
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(300, 300), ImGuiCond_FirstUseEver);
  // Begin returns false when the window is collapsed, and ImGui still requires the matching End.
  if (!ImGui::Begin("Meta lab")) {
    ImGui::End();
    return;
  }
  ImGui::Text("now %s", DateText::Format(vd::DeviceClock::Now()).c_str());
  if (ImGui::Button("+1 hour")) MoveClock(3600);
  ImGui::SameLine();
  if (ImGui::Button("+4 hours")) MoveClock(4 * 3600);
  ImGui::SameLine();
  if (ImGui::Button("+1 day")) MoveClock(24 * 3600);
  if (ImGui::Button("device clock")) vd::DeviceClock::Reset();
  ImGui::Separator();
  if (DataManager* data = DataManager::I()) {
    // Levels are stored from zero, so a stored 0 reads "level 1".
    ImGui::Text("coins %lld, level %d", static_cast<long long>(data->COIN()), data->LEVEL() + 1);
    if (ImGui::Button("+1,000 coins")) data->COIN(data->COIN() + 1000);
    ImGui::SameLine();
    if (ImGui::Button("coins to 0")) data->COIN(0);
  }
  // Outside the DataManager block, so these three buttons work without save data.
  vd::Preferences& prefs = vd::Engine::Current().Prefs();
  if (ImGui::Button("forget the rating")) prefs.DeleteKey(PanelRating::kKeyRated);
  if (ImGui::Button("forget the daily claim")) prefs.DeleteKey(PanelDailyReward::kKeyClaimDay);
  // This key is spelled out where the two above use the panels' constants, so it must be kept
  // equal to the cooldown's key by hand.
  if (ImGui::Button("forget the free spin")) prefs.DeleteKey("ButtonClockCountFreeSpin");
  ImGui::End();
}

}  // namespace game
