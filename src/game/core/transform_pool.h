// A pool of object transforms filled by copies of a configured template.
#pragma once

#include "engine/asset/asset_store.h"
#include "game/core/pool.h"

namespace game {

class TransformFactorySO : public FactorySO<vd::Transform> {
  VD_TYPE(TransformFactorySO, FactorySO<vd::Transform>)
 public:
  static void Describe(vd::TypeBuilder<TransformFactorySO>& t);
  vd::Ref<vd::Prefab> _template;
  // A copy of the template at its own position and rotation, without parent.
  vd::Transform* Create() override;
};

class TransformPoolSO : public ComponentPoolSO<vd::Transform> {
  VD_TYPE(TransformPoolSO, ComponentPoolSO<vd::Transform>)
 public:
  static void Describe(vd::TypeBuilder<TransformPoolSO>& t);
  vd::Ref<TransformFactorySO> _factory;
  IFactory<vd::Transform>* GetFactory() const override { return _factory.Get(); }
  // Only a transform factory is kept; anything else leaves the pool without one.
  void SetFactory(IFactory<vd::Transform>* factory) override {
    _factory = vd::Ref<TransformFactorySO>(dynamic_cast<TransformFactorySO*>(factory));
  }
};

}  // namespace game
