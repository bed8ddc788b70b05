// UIGroup: a group over a UI subtree: its alpha multiplies every graphic below, and with
// interactable off no button below takes clicks; with blocksPointer off nothing below is hit.
//
//   {"type": "UIGroup", "alpha": 1, "interactable": true, "blocksPointer": true}
#pragma once

#include "engine/object/component.h"

namespace vd {

class UIGroup : public Component {
  VD_TYPE(UIGroup, Component)
 public:
  static void Describe(TypeBuilder<UIGroup>& t);

  float Alpha() const { return _alpha; }
  void SetAlpha(float a) { _alpha = a; }
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool i) { _interactable = i; }
  bool BlocksPointer() const { return _blocksPointer; }
  void SetBlocksPointer(bool b) { _blocksPointer = b; }

 private:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocksPointer = true;
};

}  // namespace vd
