// The pool testers: developer components that exercise the particle pool. Each member they
// take is sent to a random point within 5 units of the origin, plays for its duration, stops
// emitting, waits until its last particle has died and goes back to the pool.
//
// PoolTester takes 10 members of a configured pool at its first frame:
//   {"type": "PoolTester", "_pool": "assets/dev/ParticlePool.json"}
// LocalPoolTester makes its own pool at run time (named after its object), prewarms it, takes
// 2 members, and moves the pool root from under itself to the top of the scene after 2 s and
// back 2 s later. Its object survives scene loads; the pool lives for the run.
//   {"type": "LocalPoolTester", "_initialPoolSize": 5}
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/render/particle_system.h"
#include "game/core/particle_pool.h"

namespace game {

// The particle routine of both testers, for one member of `pool`.
vd::Routine RunPooledParticle(vd::Ref<vd::ParticleSystem> p, vd::Ref<ParticlePoolSO> pool);
// A random point of the unit ball from the shared generator.
vd::Vec3 RandomInsideUnitSphere();

class PoolTester : public vd::Component {
  VD_TYPE(PoolTester, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<PoolTester>& t);
  static constexpr int kRequested = 10;
  static constexpr float kRadius = 5;

  ParticlePoolSO* Pool() const { return _pool.Get(); }

 protected:
  void OnFirstFrame() override;

 private:
  vd::Ref<ParticlePoolSO> _pool;
};

class LocalPoolTester : public vd::Component {
  VD_TYPE(LocalPoolTester, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<LocalPoolTester>& t);
  static constexpr int kRequested = 2;
  static constexpr float kParentWait = 2;

  ParticlePoolSO* Pool() const { return _pool.Get(); }
  ParticleFactorySO* Factory() const { return _factory.Get(); }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  vd::Routine IE_LocalPool();

  int _initialPoolSize = 5;
  vd::Ref<ParticlePoolSO> _pool;
  vd::Ref<ParticleFactorySO> _factory;
};

}  // namespace game
