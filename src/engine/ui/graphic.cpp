/*
 * Appends quads and convex fans to shared vertex and index lists, and gives a graphic its
 * described fields and default hit test. The shapes only add to what is there, so several can be
 * built into one geometry before it is cleared.
 */
#include "engine/ui/ui_cast.h"
#include "engine/ui/graphic.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/ui/rect_transform.h"

namespace vd {

void UiGeometry::Quad(Vec2 a, Vec2 b, Vec2 uvA, Vec2 uvB, uint32_t color) {
  // Indices count from the vertices already present: after one quad, the next uses 4 to 7.
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.push_back({{a.x, a.y, 0}, {uvA.x, uvA.y}, color});
  vertices.push_back({{b.x, a.y, 0}, {uvB.x, uvA.y}, color});
  vertices.push_back({{b.x, b.y, 0}, {uvB.x, uvB.y}, color});
  vertices.push_back({{a.x, b.y, 0}, {uvA.x, uvB.y}, color});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiGeometry::Fan(const std::vector<DrawVertex>& polygon) {
  // Fewer than three points would leave vertices that no triangle uses.
  if (polygon.size() < 3) return;
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), polygon.begin(), polygon.end());
  for (uint32_t i = 1; i + 1 < polygon.size(); ++i) indices.insert(indices.end(), {base, base + i, base + i + 1});
}

float UiGeometry::Area() const {
  float area = 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vec3 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
         c = vertices[indices[i + 2]].position;
    // The absolute value makes winding irrelevant; overlapping triangles are each counted in full.
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

void Graphic::Describe(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::_color);
  t.Field("raycastTarget", &Graphic::_raycastTarget);
}

VD_REGISTER(Graphic)

RectTransform* Graphic::GetRectTransform() const { return TypeCast<RectTransform>(&GetTransform()); }

bool Graphic::HitTest(Vec2 world) const {
  RectTransform* r = GetRectTransform();
  // Without a RectTransform nothing is hit.
  return r && r->ContainsWorldPoint(world);
}

}  // namespace vd
