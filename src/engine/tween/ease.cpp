/*
 * Maps linear progress to eased progress through one formula per curve. ApplyEase handles the ends
 * itself and passes only values strictly between 0 and 1 to Curve, so the formulas need not be
 * exact at 0 and 1.
 */
#include "engine/tween/ease.h"

#include "engine/core/math.h"

#include <cmath>

namespace vd {
namespace {

constexpr float kBack = 1.70158f;  // overshoot of about 10 %
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 2.0f * math::kPi / 3.0f;
constexpr float kElasticPeriodInOut = 2.0f * math::kPi / 4.5f;

// Four parabolas that meet at height 1, because n equals d squared. The first reaches 1 at t =
// 1/d; the second starts there at 0.25 + 0.75 = 1, and the later ones at 0.0625 + 0.9375 and
// 0.015625 + 0.984375.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float Curve(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // The in-out curves join two half-size pieces at t = 0.5, where both must give 0.5. Here
      // 0.25 maps to 0.125 and 0.75 to 0.875.
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InSine:
      return 1 - std::cos(t * math::kPi / 2);
    case Ease::OutSine:
      return std::sin(t * math::kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(math::kPi * t) - 1) / 2;
    case Ease::InExpo:
      return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      float u = 2 * t;
      if (t < 0.5f) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
      // Shifts u to run from -1 to 0 in the second half; at t = 0.5 both branches give 0.5.
      u -= 2;
      return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
    }
    case Ease::InElastic:
      // The 10.75 sets the phase so that the sine is -1 at t = 1 and the curve arrives at 1;
      // OutElastic's 0.75 does the same for 0 at t = 0.
      return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElasticPeriod);
    case Ease::OutElastic:
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * kElasticPeriod) + 1;
    case Ease::InOutElastic:
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticPeriodInOut)) / 2
                      : std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticPeriodInOut) / 2 + 1;
    case Ease::InBounce:
      // The in form is the out form with time and value both reversed.
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  return 1 - (1 - t) * (1 - t);  // an out-of-range value read from a file: the default curve
}

}  // namespace

// The negated test below also catches a NaN progress, which gives 0.
float ApplyEase(Ease ease, float t) {
  // Pinned ends: the expo curves, for one, only come near 0 and 1.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  return Curve(ease, t);
}

}  // namespace vd
