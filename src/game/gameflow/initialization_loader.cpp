/*
 * Chains the start-up through a completion callback: OnFirstFrame requests the managers' scene,
 * and LoadNewScene runs when that request ends. The load channel can be raised only then, because
 * the scene loader that listens to it lives in the scene just loaded.
 */
#include "game/gameflow/initialization_loader.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/core/static.h"

namespace game {

void InitializationLoader::Describe(vd::TypeBuilder<InitializationLoader>& t) {
  t.Field("_managersScene", &InitializationLoader::_managersScene);
  t.Field("_gamePlayScene", &InitializationLoader::_gamePlayScene);
  t.Field("_loadGamePlay", &InitializationLoader::_loadGamePlay);
}
VD_REGISTER(InitializationLoader)
VD_REGISTER(EditorColdStartup)

void InitializationLoader::OnFirstFrame() {
  GameSceneSO* managers = _managersScene.Get();
  if (!managers || !managers->sceneReference.IsSet()) {
    vd::Log::Error("InitializationLoader '{}': no persistent-managers scene configured", GetObject().Name());
    return;
  }
  // The load can outlast this component, so the callback keeps a Ref and looks it up again instead
  // of capturing this.
  vd::Ref<InitializationLoader> self(this);
  managers->sceneReference.LoadAsync()->OnCompleted([self](vd::SceneOperation& op) {
    if (InitializationLoader* loader = self.Get()) loader->LoadNewScene(op);
  });
  Static::IsCanEnterGameDirect = false;
}

void InitializationLoader::LoadNewScene(vd::SceneOperation& operation) {
  if (!operation.Succeeded()) return;  // the scene system has logged why
  if (LoadEventChannelSO* channel = _loadGamePlay.Get()) {
    // SceneLoader ignores the scene passed here and picks one by the saved level; true asks for
    // the loading screen.
    channel->RaiseEvent(_gamePlayScene.Get(), true);
  } else {
    vd::Log::Error("InitializationLoader '{}': no load channel configured", GetObject().Name());
  }
  vd::SceneSystem& scenes = vd::Engine::Current().Scenes();
  if (scenes.BuildList().empty()) return;
  scenes.UnloadAsync(scenes.BuildList().front());
}

}  // namespace game
