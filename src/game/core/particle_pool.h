// A pool of particle systems, each on an empty object of its own.
#pragma once

#include "engine/render/particle_system.h"
#include "game/core/pool.h"

namespace game {

class ParticleFactorySO : public FactorySO<vd::ParticleSystem> {
  VD_TYPE(ParticleFactorySO, FactorySO<vd::ParticleSystem>)
 public:
  vd::ParticleSystem* Create() override;
};

class ParticlePoolSO : public ComponentPoolSO<vd::ParticleSystem> {
  VD_TYPE(ParticlePoolSO, ComponentPoolSO<vd::ParticleSystem>)
 public:
  static void Describe(vd::TypeBuilder<ParticlePoolSO>& t);
  vd::Ref<ParticleFactorySO> _factory;
  IFactory<vd::ParticleSystem>* GetFactory() const override { return _factory.Get(); }
  // Only a particle factory is kept; anything else leaves the pool without one.
  void SetFactory(IFactory<vd::ParticleSystem>* factory) override {
    _factory = vd::Ref<ParticleFactorySO>(dynamic_cast<ParticleFactorySO*>(factory));
  }
};

}  // namespace game
