// AnimationCurve: a configured curve of (time, value) keys, read between keys along straight
// lines and held flat outside them; without keys it is the identity.
//
//   "animationCurve": {"keys": [[0, 0], [0.5, 0.8], [1, 1]]}
#pragma once

#include "engine/core/math.h"
#include "engine/object/type_builder.h"

#include <vector>

namespace game {

struct AnimationCurve {
  VD_STRUCT(AnimationCurve)
 public:
  static void Describe(vd::TypeBuilder<AnimationCurve>& t);

  std::vector<vd::Vec2> keys;  // by time

  float Evaluate(float t) const;
};

}  // namespace game
