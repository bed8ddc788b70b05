/*
 * Shows one prize in a pop-up: Show fills in the icon and the amount and then activates the
 * object, while claiming only hides it and plays the click sound, with no payment.
 */
#include "game/ui/pop_up_claim_spin_reward.h"

#include "engine/core/number_text.h"
#include "engine/object/scene_object.h"
#include "game/core/object_utils.h"
#include "game/ui/button_click_sound.h"

namespace game {

void PopUpClaimSpinReward::Describe(vd::TypeBuilder<PopUpClaimSpinReward>& t) {
  t.Field("_icon", &PopUpClaimSpinReward::_icon);
  t.Field("_tmp", &PopUpClaimSpinReward::_tmp);
  t.Field("_iconRewards", &PopUpClaimSpinReward::_iconRewards);
  t.Method("Claim_OnClick", &PopUpClaimSpinReward::Claim_OnClick);
}
VD_REGISTER(PopUpClaimSpinReward)

void PopUpClaimSpinReward::Show(const SpinRewardInfo& info) {
  _spinRewardInfo = info;
  size_t kind = static_cast<size_t>(info.Type);
  if (vd::Image* icon = _icon.Get()) {
    // The prize type is the index into the sprites, so their order must follow the enum; a type
    // beyond the list leaves the icon as it was.
    if (kind < _iconRewards.size()) icon->SetSprite(_iconRewards[kind].Get());
  }
  if (vd::Text* label = _tmp.Get()) {
    // A count of 0, as for an item without an amount, hides the label instead of showing "0".
    ObjectUtils::SetShown(&label->GetObject(), info.Count != 0);
    if (info.Count != 0) label->SetText(vd::FormatThousands(info.Count));
  }
  GetObject().SetActive(true);
}

void PopUpClaimSpinReward::Claim_OnClick() {
  GetObject().SetActive(false);
  PlayClickSound();
}

}  // namespace game
