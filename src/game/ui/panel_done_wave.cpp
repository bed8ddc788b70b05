/*
 * Offers a won wave's coins through the choice that OpenChoice starts at each opening: the
 * advertisement button goes to ClaimCoins and the plain one to TakeCoins, each with its own amount
 * from result_screen.
 */
#include "game/ui/panel_done_wave.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"

namespace game {

void PanelDoneWave::Describe(vd::TypeBuilder<PanelDoneWave>& t) {
  t.Field("_btnNoThanks", &PanelDoneWave::_btnNoThanks);
  t.Method("Claim_OnClick", &PanelDoneWave::Claim_OnClick);
  t.Method("NoThanks", &PanelDoneWave::NoThanks);
}
VD_REGISTER(PanelDoneWave)

void PanelDoneWave::ActiveMe(UICallback callBack) {
  PanelBase::ActiveMe(std::move(callBack));
  OpenChoice(_btnNoThanks);
}

void PanelDoneWave::Claim_OnClick() { ClaimCoins(result_screen::kCoinsAd); }

void PanelDoneWave::NoThanks() { TakeCoins(result_screen::kCoinsPlain); }

}  // namespace game
