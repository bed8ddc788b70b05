// PanelSetting: the settings screen: the music, sound and vibration switches and a close
// button. It stands over the home screen, which stays open below it.
#pragma once

#include "game/ui/ui_manager.h"

namespace game {

class PanelSetting : public PanelBase {
  VD_TYPE(PanelSetting, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelSetting>& t);
  void Close_OnClick();
};

}  // namespace game
