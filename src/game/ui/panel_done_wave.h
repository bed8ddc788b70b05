// PanelDoneWave: a won wave that is not the last of its level. 600 coins for a rewarded
// advertisement, or 200 (the button shows after 3 s); the coins are granted at the choice and
// the coin flight shows them; the next wave loads 1.5 s after the choice, behind a blocker that
// takes every further tap.
//
// Mends: one choice per opening; an advertisement that gives no reward leaves the screen as
// it was; the coins are saved at the choice, and a stop before it leaves them owed.
#pragma once

#include "game/ui/result_screen.h"

namespace vd {
class SceneObject;
}

namespace game {

class PanelDoneWave : public WinScreen {
  VD_TYPE(PanelDoneWave, WinScreen)
 public:
  static void Describe(vd::TypeBuilder<PanelDoneWave>& t);

  void ActiveMe(UICallback callBack) override;
  void Claim_OnClick();
  void NoThanks();

 private:
  vd::Ref<vd::SceneObject> _btnNoThanks;
};

}  // namespace game
