/*
 * Sets the local position, and on request the rotation, of a rectangle's active rectangle children
 * from the angles AngleOf gives for their places in the list.
 */
#include "engine/ui/radial_layout.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_cast.h"

#include <vector>

namespace vd {

void RadialLayout::Describe(TypeBuilder<RadialLayout>& t) {
  t.Field("radius", &RadialLayout::radius);
  t.Field("startAngle", &RadialLayout::startAngle);
  t.Field("angleStep", &RadialLayout::angleStep);
  t.Field("clockwise", &RadialLayout::clockwise);
  t.Field("rotateChildren", &RadialLayout::rotateChildren);
}

VD_REGISTER(RadialLayout)

float RadialLayout::AngleOf(int index, int count) const {
  // A set step wins; otherwise four children get 360 / 4 = 90 degrees each.
  float step = angleStep != 0 ? angleStep : (count > 0 ? 360.0f / static_cast<float>(count) : 0.0f);
  return startAngle + (clockwise ? -step : step) * static_cast<float>(index);
}

void RadialLayout::Arrange() {
  auto* self = TypeCast<RectTransform>(&GetTransform());
  if (!self) return;
  std::vector<RectTransform*> items;
  for (Transform* c : self->Children()) {
    auto* r = TypeCast<RectTransform>(c);
    // An inactive child takes no index, so those after it move up a slot.
    if (r && r->GetObject().ActiveSelf()) items.push_back(r);
  }
  Rect rect = self->LocalRect();
  Vec2 centre(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f);
  int n = static_cast<int>(items.size());
  for (int i = 0; i < n; ++i) {
    RectTransform* r = items[static_cast<size_t>(i)];
    float deg = AngleOf(i, n);
    float rad = deg * math::kDeg2Rad;
    Vec3 lp = r->LocalPosition();
    Vec3 target(centre.x + radius * std::cos(rad), centre.y + radius * std::sin(rad), lp.z);
    // Writing just on a change leaves a child that already stands right untouched.
    if (target != lp) r->SetLocalPosition(target);
    if (rotateChildren) {
      // A child at 90 degrees, the top, gets rotation 0.
      Quat q = math::FromEuler({0, 0, deg - 90.0f});
      if (r->LocalRotation() != q) r->SetLocalRotation(q);
    }
  }
}

}  // namespace vd
