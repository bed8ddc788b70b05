#pragma once

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/serial/codec.h"

#include <string_view>
#include <utility>
#include <vector>

namespace vd {
class Transform;
}

namespace game {

class Extension {
 public:
  // Forward Fisher-Yates on the shared generator: exactly n - 1 draws.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i + 1 < n; ++i) {
      int j = vd::Random::Range(i, n);
      if (i != j) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
  }

  // `returnValue` becomes T's default, then the member named exactly (case-sensitive).
  template <class T>
  static bool TryParse(T /*theEnum*/, std::string_view valueToParse, T& returnValue) {
    returnValue = T{};
    return vd::EnumParse(valueToParse, returnValue);
  }

  // Debug circles of radius `rangle` centred on `offset` in world space (`trans` is not used):
  // 100 points round the circle, joined by 99 segments; the last gap, back to the first point,
  // stays open. Flat in the XZ plane, or turned by `dir`. Debug lines last one frame; the gizmo
  // forms set the gizmo colour first and draw gizmo lines.
  static constexpr int kCirclePoints = 100;
  static vd::Vec3 CirclePoint(int k, vd::Vec3 offset, float rangle, vd::Quat dir = vd::Quat(1, 0, 0, 0));
  static void DrawCircle(const vd::Transform* trans, vd::Vec3 offset, float rangle, vd::Color color);
  static void DrawCircle(const vd::Transform* trans, vd::Vec3 offset, float rangle, vd::Quat dir, vd::Color color);
  static void DrawGizmosCircle(const vd::Transform* trans, vd::Vec3 offset, float rangle, vd::Color color);
  // Mind the order: the rotation comes before the radius here.
  static void DrawGizmosCircle(const vd::Transform* trans, vd::Vec3 offset, vd::Quat dir, float rangle,
                               vd::Color color);

  Extension() = delete;
};

}  // namespace game
