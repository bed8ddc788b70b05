// RandomPositionBonusObject: scatters the bonus stage's pick-ups in depth. At its first frame
// the depth values are shuffled and transform i takes the i-th as its world z, keeping x and y,
// so each value goes to at most one pick-up and every load deals them anew. Transforms beyond
// the values keep their z (a warning names the shortfall).
#pragma once

#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/object/type_builder.h"

#include <vector>

namespace game {

class RandomPositionBonusObject : public vd::Component {
  VD_TYPE(RandomPositionBonusObject, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<RandomPositionBonusObject>& t);

  const std::vector<vd::Ref<vd::Transform>>& Transforms() const { return _transforms; }
  const std::vector<float>& Positions() const { return _positions; }

 protected:
  void OnFirstFrame() override;

 private:
  std::vector<vd::Ref<vd::Transform>> _transforms;
  std::vector<float> _positions;
};

}  // namespace game
