/*
 * Pulls a stray x back to the nearer bound, so with a range of -2 to 2 an x of 3.5 becomes 2.
 */
#include "game/gameflow/clamp_position.h"

#include "engine/object/transform.h"

namespace game {

void ClampPosition::Describe(vd::TypeBuilder<ClampPosition>& t) {
  t.Field("_isEnable", &ClampPosition::_isEnable);
  t.Field("_rangeX", &ClampPosition::_rangeX);
}
VD_REGISTER(ClampPosition)

void ClampPosition::OnPhysicsStep() {
  if (!_isEnable) return;
  vd::Transform& t = GetTransform();
  vd::Vec3 p = t.Position();
  if (p.x < _rangeX.x) {
    p.x = _rangeX.x;
  } else if (p.x > _rangeX.y) {
    p.x = _rangeX.y;
  } else {
    // Inside the range nothing is written to the transform.
    return;
  }
  t.SetPosition(p);
}

}  // namespace game
