// PanelDoneWave: a won wave that is not the last of its level. 600 coins for a rewarded
// advertisement, or 200 (the button shows after 3 s); the coins arrive with the coin flight and
// the next wave loads 1.5 s after the choice, behind a blocker that takes every further tap.
//
// Mends: one choice per opening; an advertisement that gives no reward leaves the screen as
// it was.
#pragma once

#include "engine/routine/routine.h"
#include "game/ui/screen_choice.h"
#include "game/ui/ui_manager.h"

namespace vd {
class SceneObject;
}

namespace game {

class CollectionSystem;

class PanelDoneWave : public PanelBase {
  VD_TYPE(PanelDoneWave, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelDoneWave>& t);

  void ActiveMe(UICallback callBack) override;
  void Claim_OnClick();
  void NoThanks();
  void Reload();

  const ScreenChoice& Choice() const { return _choice; }

 private:
  vd::Routine IE_Reload();

  vd::Ref<vd::SceneObject> _btnNoThanks;
  vd::Ref<CollectionSystem> _collectionSystem;
  vd::Ref<vd::SceneObject> _goBlockRaycast;
  ScreenChoice _choice;
};

}  // namespace game
