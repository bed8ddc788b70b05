/*
 * Draws debug and gizmo circles as chains of short lines whose ends come from CirclePoint. The
 * overloads without a rotation pass the identity to those that take one.
 */
#include "game/core/extension.h"

#include "engine/render/debug_draw.h"

#include <cmath>
#include <numbers>

namespace game {

vd::Vec3 Extension::CirclePoint(int k, vd::Vec3 offset, float rangle, vd::Quat dir) {
  // Each step is 3.6 degrees: k = 25 gives a quarter turn, so the unrotated point lies at offset +
  // (0, 0, rangle).
  const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / kCirclePoints;
  return offset + dir * vd::Vec3(std::cos(a) * rangle, 0, std::sin(a) * rangle);
}

void Extension::DrawCircle(const vd::Transform* trans, vd::Vec3 offset, float rangle, vd::Color color) {
  DrawCircle(trans, offset, rangle, vd::Quat(1, 0, 0, 0), color);
}

void Extension::DrawCircle(const vd::Transform*, vd::Vec3 offset, float rangle, vd::Quat dir, vd::Color color) {
  for (int k = 0; k + 1 < kCirclePoints; ++k) {
    vd::DebugDraw::Line(CirclePoint(k, offset, rangle, dir), CirclePoint(k + 1, offset, rangle, dir), color);
  }
}

void Extension::DrawGizmosCircle(const vd::Transform* trans, vd::Vec3 offset, float rangle, vd::Color color) {
  DrawGizmosCircle(trans, offset, vd::Quat(1, 0, 0, 0), rangle, color);
}

void Extension::DrawGizmosCircle(const vd::Transform*, vd::Vec3 offset, vd::Quat dir, float rangle, vd::Color color) {
  // Set once before the loop and not restored, so the colour stays in force for gizmos drawn
  // afterwards.
  vd::Gizmos::SetColor(color);
  for (int k = 0; k + 1 < kCirclePoints; ++k) {
    vd::Gizmos::DrawLine(CirclePoint(k, offset, rangle, dir), CirclePoint(k + 1, offset, rangle, dir));
  }
}

}  // namespace game
