// PanelGameOver: the lost duel. Skip the level after a rewarded advertisement (the next level,
// from its first wave, waits on the home screen), or play the wave again at once; the "try
// again" button shows 3 s after the screen opens. Both reload the gameplay scene at once.
//
// Mends: one choice per opening, so that a skip then a retry neither reloads twice nor starts
// the skipped-to level by itself.
#pragma once

#include "game/ui/screen_choice.h"
#include "game/ui/ui_manager.h"

namespace vd {
class SceneObject;
}

namespace game {

class PanelGameOver : public PanelBase {
  VD_TYPE(PanelGameOver, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelGameOver>& t);
  static constexpr const char* kRewardEvent = "Reward_Pass_Lose";

  void ActiveMe(UICallback callBack) override;
  void Pass_OnClick();
  void Again_OnClick();

  const ScreenChoice& Choice() const { return _choice; }

 private:
  vd::Ref<vd::SceneObject> _btnNoThanks;
  ScreenChoice _choice;
};

}  // namespace game
