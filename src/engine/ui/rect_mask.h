// RectMask: what is below it draws only inside its rectangle (its bounding box on the screen)
// and takes the pointer only there, so a scrolled list ends at its viewport's edges. The
// object's own graphics (a list's frame) are not clipped.
//
//   {"type": "RectMask"}
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace vd {

class SceneObject;

class RectMask : public Component {
  VD_TYPE(RectMask, Component)
 public:
  static void Describe(TypeBuilder<RectMask>& t);
  // The screen rectangle it clips to (empty without a RectTransform): the bounding box of
  // the object's rectangle, which a scroll view's viewport clips to as well.
  Rect ScreenRect() const { return ScreenRectOf(GetObject()); }
  static Rect ScreenRectOf(const SceneObject& object);
};

}  // namespace vd
