// VisibleDetect: whether its object's renderer is seen by a camera; read by whoever needs it.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace game {

class VisibleDetect : public vd::Component {
  VD_TYPE(VisibleDetect, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<VisibleDetect>&) {}

  bool IsVisible() const { return _isVisible; }

 protected:
  void OnVisibilityChanged(bool visible) override { _isVisible = visible; }

 private:
  bool _isVisible = false;
};

}  // namespace game
