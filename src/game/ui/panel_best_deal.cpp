/*
 * Offers one locked weapon and ends in a reload whether the player claims or declines. Opening
 * resets the choice, picks the offer and puts it on the weapon stand. Both buttons go through the
 * same ScreenChoice, so that one opening gives one outcome, and the claim unlocks and saves before
 * it reloads.
 */
#include "game/ui/panel_best_deal.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/serial/codec.h"
#include "engine/ui/text.h"
#include "game/data/data_manager.h"
#include "game/data/weapon_config.h"
#include "game/fighters/weapon_preview.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/screen_flow.h"

namespace game {

void PanelBestDeal::Describe(vd::TypeBuilder<PanelBestDeal>& t) {
  t.Field("_btnNoThanks", &PanelBestDeal::_btnNoThanks);
  t.Field("_tmpNameWeapon", &PanelBestDeal::_tmpNameWeapon);
  t.Method("Claim_OnClick", &PanelBestDeal::Claim_OnClick);
  t.Method("NoThanks_OnClick", &PanelBestDeal::NoThanks_OnClick);
}
VD_REGISTER(PanelBestDeal)

WeaponInfoSO* PanelBestDeal::ChooseOffer() {
  WeaponConfig* weapons = WeaponConfig::I();
  if (!weapons) return nullptr;
  for (TypeWeapon type : kFeatured) {
    WeaponInfoSO* info = weapons->Get(type);
    if (!info) {
      vd::Log::Warning("PanelBestDeal: the featured weapon {} is not in the weapon catalog", vd::EnumName(type));
      continue;
    }
    if (!info->IsUnlocked()) return info;
  }
  return weapons->GetRandomLockNormal();
}

// Follows the same search as ChooseOffer without keeping a result. The two must change together,
// or the screen could open with nothing to offer.
bool PanelBestDeal::IsCanShow() const {
  WeaponConfig* weapons = WeaponConfig::I();
  if (!weapons) return false;
  for (TypeWeapon type : kFeatured) {
    WeaponInfoSO* info = weapons->Get(type);
    if (info && !info->IsUnlocked()) return true;
  }
  return weapons->GetRandomLockNormal() != nullptr;
}

void PanelBestDeal::ActiveMe(UICallback callBack) {
  PanelBase::ActiveMe(std::move(callBack));
  _choice.Reset();
  StartRoutine(HoldBack(_btnNoThanks, kNoThanksDelay));
  // Chosen once per opening and kept: the fallback is random, so choosing again at the claim could
  // unlock a weapon other than the one shown.
  _weaponInfoSO = vd::Ref<WeaponInfoSO>(ChooseOffer());
  WeaponInfoSO* offer = _weaponInfoSO.Get();
  if (!offer) {
    vd::Log::Warning("PanelBestDeal: opened with no weapon to offer");
    return;
  }
  if (WeaponPreview* stand = WeaponPreview::I()) {
    stand->Show(offer->TypeWeapon);
  } else {
    vd::Log::Warning("PanelBestDeal: no weapon stand to show {} on", offer->Name);
  }
  if (_tmpNameWeapon) _tmpNameWeapon->SetText(offer->Name);
}

void PanelBestDeal::Claim_OnClick() {
  // Without an offer a claim leaves the choice untaken, so declining still leads out of the
  // screen.
  if (!_weaponInfoSO) return;
  _choice.AskRewarded(*this, "PanelBestDeal", [this] {
    if (WeaponInfoSO* offer = _weaponInfoSO.Get()) {
      offer->Unlock();
      if (DataManager::I()) DataManager::I()->Save();
    }
    screen_flow::ReloadGame();
    if (TavloBridge* bridge = TavloBridge::instance()) bridge->LogEvent(kRewardEvent);
  });
}

void PanelBestDeal::NoThanks_OnClick() {
  // Goes on only if the choice could be taken, which keeps a second press from reloading again.
  if (!_choice.Take()) return;
  screen_flow::ReloadGame();
}

}  // namespace game
