/*
 * Finds the upright screen box around an object's rectangle from its world corners.
 */
#include "engine/ui/rect_mask.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_cast.h"

namespace vd {

void RectMask::Describe(TypeBuilder<RectMask>&) {}

VD_REGISTER(RectMask)

Rect RectMask::ScreenRectOf(const SceneObject& object) {
  auto* rt = TypeCast<RectTransform>(&object.GetTransform());
  if (!rt) return {};
  Vec3 c[4];
  rt->GetWorldCorners(c);
  // Rotation can put any corner at an extreme, so four are compared; a turned rectangle gives a
  // larger box.
  float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace vd
