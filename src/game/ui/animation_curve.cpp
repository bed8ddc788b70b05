/*
 * Finds the first segment that ends at or after the given time and interpolates inside it.
 */
#include "game/ui/animation_curve.h"

namespace game {

void AnimationCurve::Describe(vd::TypeBuilder<AnimationCurve>& t) { t.Field("keys", &AnimationCurve::keys); }
VD_REGISTER(AnimationCurve)

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return t;
  if (t <= keys.front().x) return keys.front().y;
  for (size_t i = 1; i < keys.size(); ++i) {
    const vd::Vec2& a = keys[i - 1];
    const vd::Vec2& b = keys[i];
    if (t <= b.x) {
      float span = b.x - a.x;
      // Keys (0.5, 0.8) and (1, 1) at 0.75 give 0.8 + 0.2 * 0.25 / 0.5 = 0.9.
      return span > 0 ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
    }
  }
  return keys.back().y;
}

}  // namespace game
