// PanelGameWinBonus: a won bonus level. With a coin bonus (kind 1 or 2) it offers the coins
// picked up times 3 or 5 for a rewarded advertisement, or the coins as they are; with a weapon
// bonus (kind 3) it shows the weapon picked up on the stand, for a rewarded advertisement or
// nothing. The coin choices and the declined weapon reload 1.5 s later (or open the best deal
// every sixth level); the claimed weapon reloads at once. The bonus kind is back to coins x3
// on every way out.
//
// Mends: the claimed weapon is unlocked and saved in one step, and so are the coins at the
// choice (a stop before it leaves the plain coins owed); one choice per opening.
#pragma once

#include "game/ui/result_screen.h"

namespace vd {
class SceneObject;
class Text;
}  // namespace vd

namespace game {

class PanelGameWinBonus : public WinScreen {
  VD_TYPE(PanelGameWinBonus, WinScreen)
 public:
  static void Describe(vd::TypeBuilder<PanelGameWinBonus>& t);

  static constexpr const char* kRewardWeapon = "Reward_Claim_Bonus";

  void ActiveMe(UICallback callBack) override;
  void ClaimCoin_OnClick();
  void NoThanksCoin_OnClick();
  void ClaimWeapon_OnClick();
  void NoThanksWeapon_OnClick();

  int CoinBonus() const { return _coinBonus; }
  int Multiplier() const { return _multiplier; }

 protected:
  int64_t Owed() const override;
  void ReloadStep() override;

 private:
  vd::Ref<vd::SceneObject> _btnNoThanksCoin;
  vd::Ref<vd::SceneObject> _btnNoThanksWeapon;
  vd::Ref<vd::SceneObject> _goBonusCoin;
  vd::Ref<vd::SceneObject> _goBonusWeapon;
  vd::Ref<vd::Text> _tmpClaimCoin;
  vd::Ref<vd::Text> _tmpNoThanksCoin;
  vd::Ref<vd::Text> _tmpMultipleVal;
  int _coinBonus = 0;
  // The one shown when the screen opened, paid by the advertisement.
  int _multiplier = 3;
  // The bonus kind the screen opened with.
  int _kind = 1;
};

}  // namespace game
