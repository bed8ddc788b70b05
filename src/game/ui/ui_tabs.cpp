/*
 * Runs two shop tabs that fill a grid of cells from the save record and hand out one random locked
 * item at a time, skins for a rewarded advertisement and weapons for coins. Both wins take the
 * same path: draw a locked item, unlock and select it, save, raise the change event, then call
 * Reveal. Reveal ends in InitSkinUI, which builds the grid again and decides whether the buy
 * button still shows. The singletons are looked up anew in each method and tested before use, so a
 * tab without its data hands its cells null.
 */
#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/ui/button.h"
#include "game/core/event_manager.h"
#include "game/data/data_manager.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/pop_up_random.h"
#include "game/ui/ui_tab_skin.h"
#include "game/ui/ui_tab_weapon.h"

namespace game {

namespace {
// An unset reference is skipped, and SetActive is called only when the state really changes.
void SetShown(const vd::Ref<vd::SceneObject>& o, bool shown) {
  if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}

bool Revealing(const vd::Ref<PopUpRandom>& popUp) { return popUp && popUp->IsRevealing(); }

// The pop-up covers the tab while the prize shows; then the grid is built again, where the
// prize's icon flies into its cell.
template <class Record, class Tab>
void Reveal(const vd::Ref<PopUpRandom>& popUp, Record* prize, Tab* tab) {
  PopUpRandom* p = popUp.Get();
  if (!p) {
    tab->InitSkinUI();
    return;
  }
  p->GetObject().SetActive(true);
  // The callback can run after the tab or the pop-up is gone, so it holds references it can test
  // instead of raw pointers.
  vd::Ref<Tab> self(tab);
  vd::Ref<PopUpRandom> ref(p);
  p->Show(prize, [self, ref] {
    if (ref) ref->GetObject().SetActive(false);
    if (self) self->InitSkinUI();
  });
}
}  // namespace

// --- skins -----------------------------------------------------------------------------------

void UITabSkin::Describe(vd::TypeBuilder<UITabSkin>& t) {
  t.Field("_uIItemSkins", &UITabSkin::_uIItemSkins);
  t.Field("_btnBuy", &UITabSkin::_btnBuy);
  t.Field("_popUpRandom", &UITabSkin::_popUpRandom);
  t.Method("UnlockSkin_OnClick", &UITabSkin::UnlockSkin_OnClick);
}
VD_REGISTER(UITabSkin)

void UITabSkin::OnFirstFrame() { InitSkinUI(); }

void UITabSkin::CheckUnlockAll() {
  SkinConfig* skins = SkinConfig::I();
  // The draw serves only as a test here: null means no locked skin is left, and the button is
  // hidden.
  SetShown(_btnBuy, skins && skins->GetRandomLock());
}

void UITabSkin::InitSkinUI() {
  CheckUnlockAll();
  SkinConfig* skins = SkinConfig::I();
  std::vector<SkinInfoSO*> owned;
  if (skins && DataManager::I()) {
    for (TypeSkin type : DataManager::I()->SaveData().DataSkins) owned.push_back(skins->Get(type));
  }
  for (size_t i = 0; i < _uIItemSkins.size(); ++i) {
    // Cells fill in the order of the save's list: with 9 cells and 4 skins owned, cells 0 to 3 get
    // a skin and 4 to 8 get null.
    if (UIItemSkin* cell = _uIItemSkins[i].Get()) cell->InitUI(i < owned.size() ? owned[i] : nullptr);
  }
}

void UITabSkin::UnlockSkin_OnClick() {
  SkinConfig* skins = SkinConfig::I();
  // Nothing to win (a button left over from before a skin was won elsewhere): no advertisement.
  if (Revealing(_popUpRandom) || !skins || !skins->GetRandomLock()) {
    CheckUnlockAll();
    return;
  }
  TavloBridge* bridge = TavloBridge::instance();
  if (!bridge) {
    vd::Log::Warning("UITabSkin: no services bridge; the skin for an advertisement is not offered");
    return;
  }
  // The skin drawn in the test above is dropped; Grant draws again once the reward arrives,
  // because the set of locked skins may have changed by then.
  bridge->ShowRewarded(ServiceCallback(this, [this] { Grant(); }), {});
}

void UITabSkin::Grant() {
  SkinConfig* skins = SkinConfig::I();
  SkinInfoSO* s = skins ? skins->GetRandomLock() : nullptr;
  if (s && DataManager::I()) {
    s->Unlock();
    s->IsUnlockInShop = true;
    // Set before Save so that one write holds both the new skin and its selection; the event
    // follows so that listeners read the finished record.
    DataManager::I()->SaveData().SkinSelected = s->TypeSkin;
    DataManager::I()->Save();
    EventManager::OnPlayerChangeSkin.Invoke();
    Reveal(_popUpRandom, s, this);
  }
  if (TavloBridge* bridge = TavloBridge::instance()) bridge->LogEvent("Reward_Unlock_Skin");
}

// --- weapons ---------------------------------------------------------------------------------

void UITabWeapon::Describe(vd::TypeBuilder<UITabWeapon>& t) {
  t.Field("_uIItemWeapons", &UITabWeapon::_uIItemWeapons);
  t.Field("_popUpRandom", &UITabWeapon::_popUpRandom);
  t.Field("_btnBuy", &UITabWeapon::_btnBuy);
  t.Method("UnlockWeapon_OnClick", &UITabWeapon::UnlockWeapon_OnClick);
}
VD_REGISTER(UITabWeapon)

void UITabWeapon::OnFirstFrame() { InitSkinUI(); }

// Coins may have changed while the tab was off and not listening, so the button is brought up to
// date at once.
void UITabWeapon::OnEnable() {
  EventManager::OnChangeCoin.Add(this, &UITabWeapon::OnCoinsChanged);
  OnCoinsChanged();
}

void UITabWeapon::OnDisable() { EventManager::OnChangeCoin.Remove(this, &UITabWeapon::OnCoinsChanged); }

void UITabWeapon::OnCoinsChanged() {
  vd::SceneObject* buy = _btnBuy.Get();
  vd::Button* button = buy ? buy->GetComponent<vd::Button>() : nullptr;
  if (button) button->SetInteractable(DataManager::I() && DataManager::I()->COIN() >= kPrice);
}

void UITabWeapon::CheckUnlockAll() {
  WeaponConfig* weapons = WeaponConfig::I();
  // The same draw as in UnlockWeapon_OnClick, so the button shows just while a purchase has
  // something to give.
  SetShown(_btnBuy, weapons && weapons->GetRandomLockNormal());
}

void UITabWeapon::InitSkinUI() {
  CheckUnlockAll();
  WeaponConfig* weapons = WeaponConfig::I();
  std::vector<WeaponInfoSO*> owned;
  if (weapons && DataManager::I()) {
    for (TypeWeapon type : DataManager::I()->SaveData().DataWeapons) owned.push_back(weapons->Get(type));
  }
  for (size_t i = 0; i < _uIItemWeapons.size(); ++i) {
    if (UIItemWeapon* cell = _uIItemWeapons[i].Get()) cell->InitUI(i < owned.size() ? owned[i] : nullptr);
  }
}

void UITabWeapon::UnlockWeapon_OnClick() {
  DataManager* data = DataManager::I();
  WeaponConfig* weapons = WeaponConfig::I();
  if (!data || !weapons || Revealing(_popUpRandom)) return;
  // With the price covered here, the subtraction below cannot take the balance under zero.
  if (data->COIN() < kPrice) return;
  WeaponInfoSO* w = weapons->GetRandomLockNormal();
  if (!w) {
    CheckUnlockAll();
    return;
  }
  // Paid and granted in one save: the weapon is owned and selected in the record the coin
  // change writes.
  w->Unlock();
  w->UnlockInShop();
  data->SaveData().WeaponSelected = w->TypeWeapon;
  data->COIN(data->COIN() - kPrice);
  EventManager::OnPlayerChangeWeapon.Invoke();
  Reveal(_popUpRandom, w, this);
}

}  // namespace game
