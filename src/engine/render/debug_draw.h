// DebugDraw: lines drawn in the world for one frame (or for `duration` seconds of game time),
// on top of nothing in particular: they are depth tested like the scene. Main thread only.
#pragma once

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

#include <vector>

namespace vd {

class DebugDraw {
 public:
  static void Line(Vec3 from, Vec3 to, Color color = Color::White(), float duration = 0);
  static void Ray(Vec3 origin, Vec3 direction, Color color = Color::White(), float duration = 0);
  static void Clear();
  // The drawing pass: appends the lines due this frame and ages the timed ones.
  static void Collect(std::vector<DebugLineVertex>& out, float dt);
  static int PendingCount();
};

// Gizmo lines: the authoring marks of tools. With no editor here they are debug lines of the
// current gizmo colour, drawn for one frame.
class Gizmos {
 public:
  static void SetColor(Color color);
  static Color GetColor();
  static void DrawLine(Vec3 from, Vec3 to);
};

}  // namespace vd
