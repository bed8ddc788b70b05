/*
 * Settles a won bonus level, as coins or as a weapon, depending on the static bonus kind read when
 * the screen opens. ActiveMe copies that kind, shows the matching half and fixes the amounts; the
 * coin handlers and Owed then work from those copies. The weapon handlers share the same single
 * choice, but a claimed weapon unlocks, saves and reloads by itself instead of going through
 * ReloadStep. Both ReloadStep and the weapon claim set the static kind back to 1.
 */
#include "game/ui/panel_game_win_bonus.h"

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/serial/codec.h"
#include "engine/ui/text.h"
#include "game/core/static.h"
#include "game/data/data_manager.h"
#include "game/data/weapon_config.h"
#include "game/fighters/weapon_preview.h"
#include "game/ui/result_screen.h"
#include "game/ui/screen_flow.h"

namespace game {

void PanelGameWinBonus::Describe(vd::TypeBuilder<PanelGameWinBonus>& t) {
  t.Field("_btnNoThanksCoin", &PanelGameWinBonus::_btnNoThanksCoin);
  t.Field("_btnNoThanksWeapon", &PanelGameWinBonus::_btnNoThanksWeapon);
  t.Field("_goBonusCoin", &PanelGameWinBonus::_goBonusCoin);
  t.Field("_goBonusWeapon", &PanelGameWinBonus::_goBonusWeapon);
  t.Field("_tmpClaimCoin", &PanelGameWinBonus::_tmpClaimCoin);
  t.Field("_tmpNoThanksCoin", &PanelGameWinBonus::_tmpNoThanksCoin);
  t.Field("_tmpMultipleVal", &PanelGameWinBonus::_tmpMultipleVal);
  t.Method("ClaimCoin_OnClick", &PanelGameWinBonus::ClaimCoin_OnClick);
  t.Method("NoThanksCoin_OnClick", &PanelGameWinBonus::NoThanksCoin_OnClick);
  t.Method("ClaimWeapon_OnClick", &PanelGameWinBonus::ClaimWeapon_OnClick);
  t.Method("NoThanksWeapon_OnClick", &PanelGameWinBonus::NoThanksWeapon_OnClick);
}
VD_REGISTER(PanelGameWinBonus)

namespace {
void SetText(const vd::Ref<vd::Text>& label, const std::string& text) {
  if (vd::Text* t = label.Get()) t->SetText(text);
}
}  // namespace

void PanelGameWinBonus::ActiveMe(UICallback callBack) {
  PanelBase::ActiveMe(std::move(callBack));
  const int kind = Static::TypeBonus;
  // Kept as a member because the static is set back to 1 on the way out, while Owed still needs
  // the kind this screen opened with.
  _kind = kind;
  // Any kind other than 1 or 2 opens the weapon half.
  const bool coins = kind == 1 || kind == 2;
  if (_goBonusCoin) _goBonusCoin->SetActive(coins);
  if (_goBonusWeapon) _goBonusWeapon->SetActive(!coins);
  OpenChoice(coins ? _btnNoThanksCoin : _btnNoThanksWeapon);
  if (coins) {
    _multiplier = kind == 1 ? 3 : 5;
    _coinBonus = screen_flow::CoinBonus();
    SetText(_tmpMultipleVal, kind == 1 ? "X3" : "X5");
    // Widened before multiplying, so a large bonus cannot overflow int. A bonus of 250 with kind 2
    // offers 250 * 5 = 1250 here and 250 on the plain button.
    SetText(_tmpClaimCoin, vd::FormatThousands(static_cast<int64_t>(_coinBonus) * _multiplier));
    SetText(_tmpNoThanksCoin, "Claim " + vd::FormatThousands(_coinBonus));
  } else if (WeaponPreview* stand = WeaponPreview::I()) {
    stand->Show(Static::TypeWeaponBonus);
  } else {
    vd::Log::Warning("PanelGameWinBonus: no weapon stand to show {} on", vd::EnumName(Static::TypeWeaponBonus));
  }
}

int64_t PanelGameWinBonus::Owed() const { return result_screen::OwedForWin(true, _kind, _coinBonus); }

void PanelGameWinBonus::ClaimCoin_OnClick() { ClaimCoins(static_cast<int64_t>(_coinBonus) * _multiplier); }

void PanelGameWinBonus::NoThanksCoin_OnClick() { TakeCoins(_coinBonus); }

void PanelGameWinBonus::ClaimWeapon_OnClick() {
  // The callback captures nothing and works on statics and singletons only, so it does not rely on
  // this panel's fields.
  _choice.AskRewarded(*this, "PanelGameWinBonus", [] {
    WeaponConfig* weapons = WeaponConfig::I();
    if (WeaponInfoSO* weapon = weapons ? weapons->Get(Static::TypeWeaponBonus) : nullptr) {
      weapon->Unlock();
      // Saved before the reload below, so the unlock is stored by the time the scene goes.
      if (DataManager::I()) DataManager::I()->Save();
    } else {
      vd::Log::Warning("PanelGameWinBonus: the bonus weapon {} is not in the weapon catalog",
                       vd::EnumName(Static::TypeWeaponBonus));
    }
    // Reached for a weapon missing from the catalog too, so the player still leaves the screen.
    Static::TypeBonus = 1;
    screen_flow::ReloadGame();
    result_screen::LogEvent(kRewardWeapon);
  });
}

void PanelGameWinBonus::NoThanksWeapon_OnClick() {
  // Declining uses up the choice as well, so a later tap on the advertisement button cannot also
  // claim the weapon.
  if (!_choice.Take()) return;
  Reload();
}

void PanelGameWinBonus::ReloadStep() {
  if (result_screen::ReloadOrBestDeal() && UIManager::I()) UIManager::I()->Hide<PanelGameWinBonus>();
  // Runs whichever way ReloadOrBestDeal went; the static would otherwise carry this kind past the
  // reload.
  Static::TypeBonus = 1;
}

}  // namespace game
