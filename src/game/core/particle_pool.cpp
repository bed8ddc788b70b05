/*
 * Builds each particle system on a new object named after the particle system type, and makes the
 * pool's factory a configurable field.
 */
#include "game/core/particle_pool.h"

#include "engine/object/type_builder.h"

namespace game {

VD_REGISTER(ParticleFactorySO)

vd::ParticleSystem* ParticleFactorySO::Create() {
  vd::SceneObject* o = vd::CreateObject(vd::ParticleSystem::StaticType().name);
  return o->AddComponent<vd::ParticleSystem>();
}

void ParticlePoolSO::Describe(vd::TypeBuilder<ParticlePoolSO>& t) { t.Field("_factory", &ParticlePoolSO::_factory); }
VD_REGISTER(ParticlePoolSO)

}  // namespace game
