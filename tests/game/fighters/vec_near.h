// Vector comparisons for the fighter tests, with the values in the failure message.
#pragma once

#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fightertest {

inline ::testing::AssertionResult Near(vd::Vec3 a, vd::Vec3 b, float tol) {
  if (std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tol
                                       << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

inline bool Finite(vd::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace fightertest

#define EXPECT_VEC_NEAR(a, b, tol) EXPECT_TRUE(::fightertest::Near((a), (b), (tol)))
