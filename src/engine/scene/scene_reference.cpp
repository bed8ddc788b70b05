/*
 * Passes the stored scene name to the scene system of the current context, which starts the load
 * or unload.
 */
#include "engine/scene/scene_reference.h"

#include "engine/core/context.h"
#include "engine/scene/scene.h"

namespace vd {

SceneOperationPtr SceneReference::LoadAsync() const {
  return CurrentContext("SceneReference::LoadAsync").scenes->LoadAsync(sceneName);
}

SceneOperationPtr SceneReference::UnloadAsync() const {
  return CurrentContext("SceneReference::UnloadAsync").scenes->UnloadAsync(sceneName);
}

}  // namespace vd
