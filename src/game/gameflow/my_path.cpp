#include "game/gameflow/my_path.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"

namespace game {

void MyPath::Describe(vd::TypeBuilder<MyPath>& t) { t.Field("_transforms", &MyPath::_transforms); }
VD_REGISTER(MyPath)

void MyPath::OnFirstFrame() {
  std::vector<vd::Vec3> points;
  points.reserve(_transforms.size());
  for (size_t i = 0; i < _transforms.size(); ++i) {
    if (vd::Transform* t = _transforms[i].Get()) {
      points.push_back(t->Position());
    } else {
      // A hole would send the runner to the origin; the point is left out instead.
      vd::Log::Warning("MyPath '{}': point {} is not set; the path goes without it", GetObject().Name(), i);
    }
  }
  _paths = std::move(points);
}

}  // namespace game
