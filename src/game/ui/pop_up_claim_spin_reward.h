// The pop-up that shows a spin's prize until it is claimed.
#pragma once

#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/spin_wheel.h"

#include <vector>

namespace game {

class PopUpClaimSpinReward : public vd::Component {
  VD_TYPE(PopUpClaimSpinReward, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<PopUpClaimSpinReward>& t);
  void Show(const SpinRewardInfo& spinRewardInfo);
  void Claim_OnClick();

 private:
  vd::Ref<vd::Image> _icon;
  vd::Ref<vd::Text> _tmp;
  std::vector<vd::Ref<vd::Sprite>> _iconRewards;
  SpinRewardInfo _spinRewardInfo;
};

}  // namespace game
