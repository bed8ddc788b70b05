/*
 * Makes pooled transforms by instantiating a template prefab; the pool asset holds the factory
 * that does so.
 */
#include "game/core/transform_pool.h"

#include "engine/object/type_builder.h"

namespace game {

void TransformFactorySO::Describe(vd::TypeBuilder<TransformFactorySO>& t) {
  t.Field("_template", &TransformFactorySO::_template);
}
VD_REGISTER(TransformFactorySO)

vd::Transform* TransformFactorySO::Create() {
  if (!_template) {
    vd::Log::Error("Factory {} has no template", Name());
    return nullptr;
  }
  // The pool deals in transforms, so the copy's transform is returned; a failed copy gives null,
  // as a missing template does.
  vd::SceneObject* o = vd::Instantiate(*_template);
  return o ? &o->GetTransform() : nullptr;
}

void TransformPoolSO::Describe(vd::TypeBuilder<TransformPoolSO>& t) { t.Field("_factory", &TransformPoolSO::_factory); }
VD_REGISTER(TransformPoolSO)

}  // namespace game
