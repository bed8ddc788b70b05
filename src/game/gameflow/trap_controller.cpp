/*
 * Makes two optional trap references available to scene data and activates either on request; an
 * unset one gives a warning that names the object.
 */
#include "game/gameflow/trap_controller.h"

#include "engine/core/log.h"

namespace game {

void TrapController::Describe(vd::TypeBuilder<TrapController>& t) {
  t.Field("_trapUp", &TrapController::_trapUp);
  t.Field("_trapDown", &TrapController::_trapDown);
  t.Method("ShowTrapUp", &TrapController::ShowTrapUp);
  t.Method("ShowTrapDown", &TrapController::ShowTrapDown);
}
VD_REGISTER(TrapController)

void TrapController::ShowTrapUp() {
  // The two traps are independent: showing one leaves the other alone, and a repeated call sets
  // the same state again.
  if (vd::SceneObject* trap = _trapUp.Get()) {
    trap->SetActive(true);
  } else {
    vd::Log::Warning("TrapController '{}': no upper trap is set", GetObject().Name());
  }
}

void TrapController::ShowTrapDown() {
  if (vd::SceneObject* trap = _trapDown.Get()) {
    trap->SetActive(true);
  } else {
    vd::Log::Warning("TrapController '{}': no lower trap is set", GetObject().Name());
  }
}

}  // namespace game
