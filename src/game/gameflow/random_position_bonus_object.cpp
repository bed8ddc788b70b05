/*
 * Deals the authored depth values to the pick-ups at random. It shuffles a copy, so _positions
 * keeps its authored order, then pairs values and transforms by index until the shorter list ends.
 */
#include "game/gameflow/random_position_bonus_object.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "game/core/extension.h"

namespace game {

void RandomPositionBonusObject::Describe(vd::TypeBuilder<RandomPositionBonusObject>& t) {
  t.Field("_transforms", &RandomPositionBonusObject::_transforms);
  t.Field("_positions", &RandomPositionBonusObject::_positions);
}
VD_REGISTER(RandomPositionBonusObject)

void RandomPositionBonusObject::OnFirstFrame() {
  std::vector<float> depths = _positions;
  Extension::Shuffle(depths);
  if (depths.size() < _transforms.size()) {
    vd::Log::Warning("RandomPositionBonusObject '{}': {} depth values for {} objects; the rest keep their place",
                     GetObject().Name(), depths.size(), _transforms.size());
  }
  // With 5 transforms and 3 values, indices 0 to 2 are moved and 3 and 4 stay put. An unset
  // transform still uses up the value at its index.
  for (size_t i = 0; i < _transforms.size() && i < depths.size(); ++i) {
    vd::Transform* t = _transforms[i].Get();
    if (!t) continue;
    vd::Vec3 p = t->Position();
    p.z = depths[i];
    t->SetPosition(p);
  }
}

}  // namespace game
