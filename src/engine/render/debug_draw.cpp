/*
 * Keeps one process-wide list of lines, which DebugDraw fills and Collect turns into vertex pairs
 * for the frame. Gizmos adds to the same list, using a shared current colour.
 */
#include "engine/render/debug_draw.h"

namespace vd {
namespace {
struct PendingLine {
  Vec3 a, b;
  uint32_t color;
  float remaining;
};
std::vector<PendingLine>& Lines() {
  static std::vector<PendingLine> lines;
  return lines;
}
Color& GizmoColor() {
  static Color color = Color::White();
  return color;
}
}  // namespace

void DebugDraw::Line(Vec3 from, Vec3 to, Color color, float duration) {
  Lines().push_back({from, to, PackColor(color), std::max(0.0f, duration)});
}

void DebugDraw::Ray(Vec3 origin, Vec3 direction, Color color, float duration) {
  Line(origin, origin + direction, color, duration);
}

void DebugDraw::Clear() { Lines().clear(); }

int DebugDraw::PendingCount() { return static_cast<int>(Lines().size()); }

void DebugDraw::Collect(std::vector<DebugLineVertex>& out, float dt) {
  auto& lines = Lines();
  for (auto& l : lines) {
    out.push_back({l.a, l.color});
    out.push_back({l.b, l.color});
    // Ageing follows drawing, so a line of duration 0 still shows once. At a dt of 0.016 a
    // duration of 0.04 gives three frames.
    l.remaining -= dt;
  }
  std::erase_if(lines, [](const PendingLine& l) { return l.remaining <= 0; });
}

void Gizmos::SetColor(Color color) { GizmoColor() = color; }
Color Gizmos::GetColor() { return GizmoColor(); }
void Gizmos::DrawLine(Vec3 from, Vec3 to) { DebugDraw::Line(from, to, GizmoColor()); }

}  // namespace vd
