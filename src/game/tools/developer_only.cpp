/*
 * At creation, instantiates the prefab under this object and keeps a reference to the copy.
 */
#include "game/tools/developer_only.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace game {

void DeveloperOnly::Describe(vd::TypeBuilder<DeveloperOnly>& t) { t.Field("_prefab", &DeveloperOnly::_prefab); }
VD_REGISTER(DeveloperOnly)

void DeveloperOnly::OnCreate() {
  // Tested first, so an ordinary run does not warn about a missing prefab either.
  if (!vd::Engine::Current().Config().developer) return;
  const vd::Prefab* prefab = _prefab.Get();
  if (!prefab) {
    vd::Log::Warning("DeveloperOnly on {}: no prefab", GetObject().Name());
    return;
  }
  _instance = vd::Ref<vd::SceneObject>(vd::Instantiate(*prefab, &GetTransform()));
}

}  // namespace game
