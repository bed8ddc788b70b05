#include "game/data/persistent_managers_loader.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"

namespace game {

void PersistentManagersLoader::Describe(vd::TypeBuilder<PersistentManagersLoader>& t) {
  t.Field("_persistentManagers", &PersistentManagersLoader::_persistentManagers);
}
VD_REGISTER(PersistentManagersLoader)

void PersistentManagersLoader::OnCreate() {
  if (!_persistentManagers.IsSet()) {
    vd::Log::Error("PersistentManagersLoader: no scene configured");
    return;
  }
  // The scene lasts the run: a second start-up scene must not load it twice.
  if (vd::Engine::Current().Scenes().FindScene(_persistentManagers.sceneName)) return;
  _persistentManagers.LoadAsync();
}

}  // namespace game
