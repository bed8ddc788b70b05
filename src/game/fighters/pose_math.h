// Interpolations of the pose rig that end exactly on their targets: t is clamped to [0, 1],
// t = 1 gives the target itself and equal ends give the start unchanged, so a finished blend
// leaves every bone bit for bit where the pose puts it.
#pragma once

#include "engine/core/math.h"

namespace game::pose {

inline vd::Vec3 Lerp(vd::Vec3 from, vd::Vec3 to, float t) {
  t = vd::math::Clamp01(t);
  if (t >= 1.0f || from == to) return t >= 1.0f ? to : from;
  return from + (to - from) * t;
}

// A target of (nearly) zero length is no rotation: the bone keeps its own.
inline vd::Quat Slerp(vd::Quat from, vd::Quat to, float t) {
  if (glm::dot(to, to) < 1e-12f) return from;
  t = vd::math::Clamp01(t);
  if (t >= 1.0f) return to;
  if (from == to || t <= 0.0f) return from;
  return vd::math::Slerp(from, to, t);
}

}  // namespace game::pose
