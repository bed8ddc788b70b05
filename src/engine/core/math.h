// Math types: glm vectors and quaternions. World space is left-handed with y up; rotations
// use the usual quaternion formulas, Euler angles are degrees applied z, then x, then y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace vd {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear RGBA colour with float channels.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Magenta() { return {1, 0, 1, 1}; }

  Vec4 ToVec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
};

inline Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Axis-aligned rectangle: x, y of the lower left corner, then width and height.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
constexpr float kEpsilon = 1e-6f;

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Rotation from Euler angles in degrees: z first, then x, then y.
Quat FromEuler(Vec3 degrees);
// Euler angles in degrees (each in [0, 360)) of a rotation, inverse of FromEuler.
Vec3 ToEuler(Quat q);

// Rotation that turns +z toward forward with +y as close to up as possible. Zero or parallel
// input falls back to something sane instead of NaN.
Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
// Shortest-way spherical interpolation that stays finite on equal or opposite input.
Quat Slerp(Quat a, Quat b, float t);
// Rotation that turns direction `from` onto direction `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
// Angle in degrees between two rotations.
float Angle(Quat a, Quat b);
// Normalised vector, or zero when its length is at most the threshold.
Vec3 SafeNormalize(Vec3 v, float threshold = 1e-5f);
// Signed shortest difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float from, float to);

}  // namespace math
}  // namespace vd
