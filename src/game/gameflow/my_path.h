// MyPath: a run path, the world positions of its points taken once at the first frame. The
// fighters read Paths when they run; moving the points later changes nothing.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/object/type_builder.h"

#include <vector>

namespace game {

class MyPath : public vd::Component {
  VD_TYPE(MyPath, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<MyPath>& t);

  const std::vector<vd::Vec3>& Paths() const { return _paths; }
  const std::vector<vd::Ref<vd::Transform>>& Points() const { return _transforms; }

 protected:
  void OnFirstFrame() override;

 private:
  std::vector<vd::Ref<vd::Transform>> _transforms;
  std::vector<vd::Vec3> _paths;
};

}  // namespace game
