/*
 * Converts between Euler angles, directions and quaternions, and handles the inputs where the
 * plain formulas would divide by zero or leave a function's domain. The functions keep no state.
 * Direction inputs go through SafeNormalize first, and a zero result is then treated as "no
 * direction".
 */
#include "engine/core/math.h"

namespace vd::math {

Quat FromEuler(Vec3 d) {
  Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
  // The rightmost factor acts on a vector first, which gives the order z, x, y.
  return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative remainder such as -1e-9 plus 360 rounds to exactly 360 in float; this brings
  // it back to 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Vec3 ToEuler(Quat q) {
  // Matrix of q = Ry * Rx * Rz; read the angles back from its entries.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm matrices are column-major: m[col][row].
  float sx = -m[2][1];
  // Rounding can push the entry just past 1, where asin gives NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold all of the yaw into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Vec3 SafeNormalize(Vec3 v, float threshold) {
  float len = glm::length(v);
  // Written as a negated test so that a NaN length also gives zero.
  if (!(len > threshold)) return Vec3(0);
  return v / len;
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = SafeNormalize(forward, 1e-12f);
  if (f == Vec3(0)) return Quat(1, 0, 0, 0);
  Vec3 u = SafeNormalize(up, 1e-12f);
  if (u == Vec3(0)) u = Vec3(0, 1, 0);
  // This order gives the right axis: up +y and forward +z yield +x.
  Vec3 r = glm::cross(u, f);
  if (glm::length(r) < 1e-6f) {
    // Forward parallel to up: pick any perpendicular right axis.
    r = glm::cross(std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  Vec3 uu = glm::cross(f, r);
  glm::mat3 m(r, uu, f);
  return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(Quat a, Quat b, float t) {
  float d = glm::dot(a, b);
  // q and -q are the same rotation, so flipping one takes the shorter arc.
  if (d < 0) {
    b = -b;
    d = -d;
  }
  // Nearly equal rotations make sin(theta) almost zero, so blend linearly and renormalise instead
  // of dividing by it.
  if (d > 0.9995f) {
    Quat r = a + t * (b - a);
    float len = glm::length(r);
    return len > 0 ? r / len : a;
  }
  float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  Quat r = (std::sin((1 - t) * theta) / s) * a + (std::sin(t * theta) / s) * b;
  return glm::normalize(r);
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  Vec3 f = SafeNormalize(from, 1e-12f);
  Vec3 t = SafeNormalize(to, 1e-12f);
  if (f == Vec3(0) || t == Vec3(0)) return Quat(1, 0, 0, 0);
  float d = glm::dot(f, t);
  if (d > 0.999999f) return Quat(1, 0, 0, 0);
  // Opposite directions have no unique axis; make a half turn about any perpendicular one.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(Vec3(1, 0, 0), f);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), f);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  Vec3 axis = glm::cross(f, t);
  // Proportional to the half-angle form. For a 90 degree turn d is 0, so w is 1 and the axis has
  // length 1; normalising makes both about 0.707.
  Quat q(1 + d, axis.x, axis.y, axis.z);
  return glm::normalize(q);
}

float Angle(Quat a, Quat b) {
  float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  // From 350 to 10 the raw difference is -340, which the next step turns into 20.
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

}  // namespace vd::math
