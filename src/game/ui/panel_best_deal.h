// PanelBestDeal: the one-weapon offer after every sixth level. It shows a locked weapon on the
// weapon stand with its name; the player gets it for a rewarded advertisement or declines, and
// both end in a reload. Five featured weapons are offered first, in order; once all five are
// owned, a random locked normal weapon.
//
// Mends: the claimed weapon is unlocked and saved in one step (an advertisement watched is
// never lost to a quit before the next save), and one choice per opening (a claim then a
// decline does not reload twice).
#pragma once

#include "engine/routine/routine.h"
#include "game/data/weapon_info.h"
#include "game/ui/screen_choice.h"
#include "game/ui/ui_manager.h"

#include <array>

namespace vd {
class SceneObject;
class Text;
}  // namespace vd

namespace game {

class PanelBestDeal : public PanelBase {
  VD_TYPE(PanelBestDeal, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelBestDeal>& t);

  static constexpr std::array<TypeWeapon, 5> kFeatured = {TypeWeapon::Axe, TypeWeapon::Mace, TypeWeapon::Axe2,
                                                          TypeWeapon::Spair_Pair, TypeWeapon::Double_Gun};
  static constexpr const char* kRewardEvent = "Reward_Claim_BestDeal";

  void ActiveMe(UICallback callBack) override;
  // Whether there is a weapon to offer: a featured one still locked, or else a locked normal one.
  bool IsCanShow() const;
  void Claim_OnClick();
  void NoThanks_OnClick();

  WeaponInfoSO* Offer() const { return _weaponInfoSO.Get(); }
  const ScreenChoice& Choice() const { return _choice; }

 private:
  // The first featured weapon still locked, else a random locked normal one, else none.
  static WeaponInfoSO* ChooseOffer();

  vd::Ref<vd::SceneObject> _btnNoThanks;
  vd::Ref<vd::Text> _tmpNameWeapon;
  vd::Ref<WeaponInfoSO> _weaponInfoSO;
  ScreenChoice _choice;
};

}  // namespace game
