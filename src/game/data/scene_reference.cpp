/*
 * Starts an asynchronous load of SceneName through the current engine and returns its operation.
 */
#include "game/data/scene_reference.h"

#include "engine/app/engine.h"

namespace game {

vd::SceneOperationPtr SceneReference::LoadSceneAsync() const {
  return vd::Engine::Current().Scenes().LoadAsync(SceneName);
}

}  // namespace game
