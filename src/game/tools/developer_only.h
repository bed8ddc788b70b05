// DeveloperOnly: puts a copy of its prefab under its own object when it wakes, in developer
// runs only (--developer). Without the flag the prefab's objects never exist: this is how the
// gameplay scenes carry the cheat buttons and the frame-rate overlay.
//
//   {"id": "devTools", "name": "DeveloperTools",
//    "components": [{"type": "DeveloperOnly", "_prefab": "prefabs/dev/DeveloperTools.json"}]}
#pragma once

#include "engine/asset/asset_store.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace game {

class DeveloperOnly : public vd::Component {
  VD_TYPE(DeveloperOnly, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<DeveloperOnly>& t);

  // The copy made, or none (not a developer run, or not yet awake).
  vd::SceneObject* Instance() const { return _instance.Get(); }

 protected:
  void OnCreate() override;

 private:
  vd::Ref<vd::Prefab> _prefab;
  vd::Ref<vd::SceneObject> _instance;
};

}  // namespace game
