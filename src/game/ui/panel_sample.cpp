/*
 * Switches the sample between its home and settings panels: each button handler hides the panel it
 * leaves before it shows the other, and does nothing while there is no panel manager to ask.
 */
#include "game/ui/panel_sample.h"

#include "engine/object/type_builder.h"

namespace game {

VD_REGISTER(PanelSampleHome)
VD_REGISTER(PanelSampleSettings)

void PanelSampleController::Describe(vd::TypeBuilder<PanelSampleController>& t) {
  t.Method("Settings_OnClick", &PanelSampleController::Settings_OnClick);
  t.Method("Close_OnClick", &PanelSampleController::Close_OnClick);
}
VD_REGISTER(PanelSampleController)

void PanelSampleController::Settings_OnClick() {
  if (!UIManager::I()) return;
  UIManager::I()->Hide<PanelSampleHome>();
  UIManager::I()->Show<PanelSampleSettings>();
}

void PanelSampleController::Close_OnClick() {
  if (!UIManager::I()) return;
  UIManager::I()->Hide<PanelSampleSettings>();
  UIManager::I()->Show<PanelSampleHome>();
}

}  // namespace game
