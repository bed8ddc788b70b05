/*
 * Runs the choice on a won wave: opening resets the choice and lets taps through, then either
 * handler pays its coins and starts the delayed reload. Both handlers share _choice, so once one
 * of them has taken it the other is shut out until the next opening.
 */
#include "game/ui/panel_done_wave.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "game/ui/collection_system.h"
#include "game/ui/result_screen.h"
#include "game/ui/screen_flow.h"

namespace game {

void PanelDoneWave::Describe(vd::TypeBuilder<PanelDoneWave>& t) {
  t.Field("_btnNoThanks", &PanelDoneWave::_btnNoThanks);
  t.Field("_collectionSystem", &PanelDoneWave::_collectionSystem);
  t.Field("_goBlockRaycast", &PanelDoneWave::_goBlockRaycast);
  t.Method("Claim_OnClick", &PanelDoneWave::Claim_OnClick);
  t.Method("NoThanks", &PanelDoneWave::NoThanks);
  t.Method("Reload", &PanelDoneWave::Reload);
}
VD_REGISTER(PanelDoneWave)

void PanelDoneWave::ActiveMe(UICallback callBack) {
  PanelBase::ActiveMe(std::move(callBack));
  _choice.Reset();
  if (_goBlockRaycast) _goBlockRaycast->SetActive(false);
  StartRoutine(HoldBack(_btnNoThanks, result_screen::kNoThanksDelay));
}

void PanelDoneWave::Claim_OnClick() {
  _choice.AskRewarded(*this, "PanelDoneWave", [this] {
    result_screen::Pay(_collectionSystem.Get(), result_screen::kCoinsAd);
    Reload();
    result_screen::LogEvent(result_screen::kRewardWin);
  });
}

void PanelDoneWave::NoThanks() {
  // A second tap, or one after the reward was taken, finds the choice gone and pays nothing.
  if (!_choice.Take()) return;
  result_screen::Pay(_collectionSystem.Get(), result_screen::kCoinsPlain);
  Reload();
}

void PanelDoneWave::Reload() { StartRoutine(IE_Reload()); }

vd::Routine PanelDoneWave::IE_Reload() {
  // The blocker goes up before the wait, so taps cannot reach the buttons while the coins fly.
  if (_goBlockRaycast) _goBlockRaycast->SetActive(true);
  co_await vd::WaitSeconds(result_screen::kReloadDelay);
  screen_flow::ReloadGame();
}

}  // namespace game
