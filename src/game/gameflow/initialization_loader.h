// InitializationLoader: the first scene's start-up. At its first frame it loads the scene of
// the managers that last the run; when that scene is up it asks the scene loader there for
// the gameplay of the saved level (with the loading screen) and unloads its own scene.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/core/event_channels.h"
#include "game/gameflow/game_scene_so.h"

namespace vd {
class SceneOperation;
}

namespace game {

class InitializationLoader : public vd::Component {
  VD_TYPE(InitializationLoader, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<InitializationLoader>& t);

  void LoadNewScene(vd::SceneOperation& operation);

 protected:
  void OnFirstFrame() override;

 private:
  vd::Ref<GameSceneSO> _managersScene;
  vd::Ref<GameSceneSO> _gamePlayScene;
  vd::Ref<LoadEventChannelSO> _loadGamePlay;
};

// A marker for developer scenes that start inside the game's scenes; no behaviour in the game.
class EditorColdStartup : public vd::Component {
  VD_TYPE(EditorColdStartup, vd::Component)
};

}  // namespace game
