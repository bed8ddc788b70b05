// PersistentManagersLoader: the first scene's stand-in start-up: it loads the scene of the
// managers that last the run (the catalogs and the data manager), once.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/data/scene_reference.h"

namespace game {

class PersistentManagersLoader : public vd::Component {
  VD_TYPE(PersistentManagersLoader, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<PersistentManagersLoader>& t);

 protected:
  void OnCreate() override;

 private:
  SceneReference _persistentManagers{"PersistentManagers"};
};

}  // namespace game
