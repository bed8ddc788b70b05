/*
 * Closes the settings screen through the panel manager; while there is no manager, the press does
 * nothing.
 */
#include "game/ui/panel_setting.h"

#include "engine/object/type_builder.h"

namespace game {

void PanelSetting::Describe(vd::TypeBuilder<PanelSetting>& t) {
  t.Method("Close_OnClick", &PanelSetting::Close_OnClick);
}
VD_REGISTER(PanelSetting)

void PanelSetting::Close_OnClick() {
  if (UIManager::I()) UIManager::I()->Hide<PanelSetting>();
}

}  // namespace game
