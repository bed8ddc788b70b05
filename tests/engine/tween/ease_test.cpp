/*
 * Checks the easing curves as plain functions from a time to a progress value, without running an
 * animation. The ends are compared exactly for the curves in one shared list, while points between
 * them are compared with a small tolerance. A scan over OutBack bounds how far it overshoots, and
 * the last test looks curves up by name through the enum's info. The tests share no changing
 * state, so their order doesn't matter.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vd::Ease;

// Kept by hand: a curve added to the enum is covered by the test of the ends only once it is
// listed here.
const Ease kAll[] = {Ease::Linear,    Ease::InQuad,     Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,
                     Ease::OutCubic,  Ease::InOutCubic, Ease::InSine,     Ease::OutSine,      Ease::InOutSine,
                     Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo,  Ease::InBack,       Ease::OutBack,
                     Ease::InOutBack, Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,
                     Ease::OutBounce, Ease::InOutBounce};

// The ends are exact for every curve, also outside [0, 1], so animations land on their values.
TEST(Ease, EveryCurveIsExactlyZeroAtTheStartAndOneAtTheEnd) {
  for (Ease e : kAll) {
    SCOPED_TRACE(static_cast<int>(e));
    // Exactness needs care in some curves: the usual InExpo formula, 2^(10t - 10), gives 1/1024 at
    // 0 rather than 0.
    EXPECT_EQ(vd::ApplyEase(e, 0.0f), 0.0f);
    EXPECT_EQ(vd::ApplyEase(e, 1.0f), 1.0f);
    EXPECT_EQ(vd::ApplyEase(e, -0.5f), 0.0f);
    EXPECT_EQ(vd::ApplyEase(e, 1.5f), 1.0f);
    // NaN compares false with everything, so a plain range check such as t <= 0 would let it
    // through into the animated value.
    EXPECT_EQ(vd::ApplyEase(e, NAN), 0.0f);
  }
}

TEST(Ease, KeyPointsOfTheCurves) {
  struct Row {
    Ease ease;
    float t;
    float expected;
  };
  // In and Out forms mirror each other, Out(t) = 1 - In(1 - t), so their rows at 0.5 add up to 1,
  // as 0.234375 + 0.765625 for the bounce. InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125.
  const Row rows[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.5f, 0.5f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.5f, 0.5f},
      {Ease::InBack, 0.5f, -0.0876975f},  // dips below the start first
      {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots the end, then settles
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::InOutElastic, 0.5f, 0.5f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.5f, 0.5f},
  };
  for (const Row& r : rows) {
    EXPECT_NEAR(vd::ApplyEase(r.ease, r.t), r.expected, 1e-5f) << "ease " << static_cast<int>(r.ease) << " at " << r.t;
  }
}

TEST(Ease, OutBackOvershootsAndComesBack) {
  float peak = 0;
  // Steps from 0.01 to 0.99, leaving out the ends. The curve peaks at about 1.1, which the two
  // bounds below enclose.
  for (int i = 1; i < 100; ++i) peak = std::max(peak, vd::ApplyEase(Ease::OutBack, i / 100.0f));
  EXPECT_GT(peak, 1.09f);
  EXPECT_LT(peak, 1.11f);
}

// Components configure their curves in scene files by name.
TEST(Ease, CurvesAreReadByName) {
  // The null pointer carries only the type, which selects the info for Ease.
  const vd::EnumInfo& info = VdEnumInfo(static_cast<Ease*>(nullptr));
  int value = -1;
  ASSERT_TRUE(info.ValueOf("OutBack", value));
  EXPECT_EQ(static_cast<Ease>(value), Ease::OutBack);
  ASSERT_TRUE(info.ValueOf("Linear", value));
  EXPECT_EQ(static_cast<Ease>(value), Ease::Linear);
}

}  // namespace
