// The panel sample: two panels (home and settings) that open and close each other through
// the panel manager, for trying the panel framework in a window ("--scene PanelSample").
#pragma once

#include "game/ui/ui_manager.h"

namespace game {

class PanelSampleHome : public PanelBase {
  VD_TYPE(PanelSampleHome, PanelBase)
};

class PanelSampleSettings : public PanelBase {
  VD_TYPE(PanelSampleSettings, PanelBase)
};

class PanelSampleController : public vd::Component {
  VD_TYPE(PanelSampleController, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<PanelSampleController>& t);
  void Settings_OnClick();
  void Close_OnClick();
};

}  // namespace game
