// RadialLayout: places its active children on a circle around its rectangle's centre (the
// slots of the spin wheel). Child i stands at startAngle + i x angleStep degrees (0 to the
// right, counter-clockwise positive; clockwise turns the other way; angleStep 0 spreads them
// evenly over the full turn); with rotateChildren each child's up points away from the centre.
//
//   {"type": "RadialLayout", "radius": 260, "startAngle": -60, "angleStep": 60,
//    "clockwise": false, "rotateChildren": true}
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace vd {

class RadialLayout : public Component {
  VD_TYPE(RadialLayout, Component)
 public:
  static void Describe(TypeBuilder<RadialLayout>& t);

  float radius = 100;
  float startAngle = 90;
  float angleStep = 0;
  bool clockwise = false;
  bool rotateChildren = false;

  // The angle in degrees of child `index` of `count`.
  float AngleOf(int index, int count) const;
  void Arrange();
};

}  // namespace vd
