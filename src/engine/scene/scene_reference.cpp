/*
 * Forwards each request to the current engine's scene system, which queues it by scene name.
 */
#include "engine/scene/scene_reference.h"

#include "engine/app/engine.h"

namespace vd {

SceneOperationPtr SceneReference::LoadAsync() const { return Engine::Current().Scenes().LoadAsync(sceneName); }

SceneOperationPtr SceneReference::UnloadAsync() const { return Engine::Current().Scenes().UnloadAsync(sceneName); }

}  // namespace vd
