/*
 * Requests the map scene and the gameplay scene asynchronously, and their completions may arrive
 * in either order. Each completion records a handle, sets its flag and calls CheckGameReady; once
 * both flags are set, the routine that announces the game starts. A level without a map has its
 * map flag set at once. A reload covers the picture, unloads what the handles find, then raises
 * the load channel, which this component itself hears in LoadGamePlay. _isBusy spans that path and
 * turns further reload requests away.
 */
#include "game/gameflow/scene_loader.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/core/event_manager.h"
#include "game/core/static.h"
#include "game/data/data_manager.h"
#include "game/data/level_config.h"
#include "game/data/map_config.h"
#include "game/services/max_manager.h"
#include "game/services/tavlo_bridge.h"

namespace game {

void SceneLoader::Describe(vd::TypeBuilder<SceneLoader>& t) {
  t.Field("_gameplayScene", &SceneLoader::_gameplayScene);
  t.Field("_gameplayBonusScene", &SceneLoader::_gameplayBonusScene);
  t.Field("_loadGamePlay", &SceneLoader::_loadGamePlay);
  t.Field("_coldStartupLocation", &SceneLoader::_coldStartupLocation);
  t.Field("_reloadGame", &SceneLoader::_reloadGame);
  t.Field("_toggleLoadingScreen", &SceneLoader::_toggleLoadingScreen);
  t.Field("_fadeRequestChannel", &SceneLoader::_fadeRequestChannel);
  t.Field("_fadeDuration", &SceneLoader::_fadeDuration);
  t.Method("ReloadGame", &SceneLoader::ReloadGame);
  t.Method("OnGameReady", &SceneLoader::OnGameReady);
}
VD_REGISTER(SceneLoader)

vd::Scene* SceneLoader::SceneHandle::Find() const {
  // A zero handle stands for no scene. Matching goes by handle alone; the name plays no part.
  if (handle == 0) return nullptr;
  for (vd::Scene* s : vd::Engine::Current().Scenes().LoadedScenes()) {
    if (s->Handle() == handle) return s;
  }
  return nullptr;
}

void SceneLoader::OnEnable() {
  if (LoadEventChannelSO* c = _loadGamePlay.Get()) c->OnLoadingRequested.Add(this, &SceneLoader::LoadGamePlay);
  if (VoidEventChannelSO* c = _reloadGame.Get()) c->OnEventRaised.Add(this, &SceneLoader::ReloadGame);
}

void SceneLoader::OnDisable() {
  if (LoadEventChannelSO* c = _loadGamePlay.Get()) c->OnLoadingRequested.Remove(this, &SceneLoader::LoadGamePlay);
  if (VoidEventChannelSO* c = _reloadGame.Get()) c->OnEventRaised.Remove(this, &SceneLoader::ReloadGame);
}

void SceneLoader::LoadGamePlay(GameSceneSO* /*locationToLoad*/, bool showLoadingScreen) {
  // The loader chooses between its two gameplay scenes itself.
  _isBusy = true;
  StartRoutine(IE_LoadGamePlay(showLoadingScreen));
}

vd::Routine SceneLoader::IE_LoadGamePlay(bool showLoadingScreen) {
  if (showLoadingScreen) {
    if (BoolEventChannelSO* c = _toggleLoadingScreen.Get()) c->RaiseEvent(true);
  }
  GameSceneSO* sceneToLoad = _gameplayScene.Get();
  LevelConfig* levels = LevelConfig::I();
  // A missing LevelConfig, DataManager or record leaves this null. The dynamic_cast of null is
  // null too, so that case takes the bonus branch, just like a record of another type.
  LevelInfoSO* record = levels && DataManager::I() ? levels->Get(DataManager::I()->SaveData().Level) : nullptr;
  auto* normal = dynamic_cast<LevelInfoNormalSO*>(record);
  vd::Ref<SceneLoader> self(this);
  if (normal) {
    MapConfig* maps = MapConfig::I();
    SceneReference map = maps ? maps->Get(normal->TypeMap) : SceneReference{};
    if (map.IsSet()) {
      std::string name = map.sceneName;
      map.LoadAsync()->OnCompleted([self](vd::SceneOperation& op) {
        SceneLoader* loader = self.Get();
        if (!loader) return;
        loader->_isMapLoaded = true;
        vd::Scene* scene = op.Succeeded() ? op.GetScene() : nullptr;
        // After a failed load the handle is empty, so Find gives null and SetActiveGameMap leaves
        // the active scene as it is.
        loader->_mapScene = scene ? SceneHandle{scene->Name(), scene->Handle()} : SceneHandle{};
        loader->SetActiveGameMap();
        loader->CheckGameReady();
      });
    } else {
      // The map catalog has said what is missing; the gameplay still loads.
      _isMapLoaded = true;
      _mapScene = {};
    }
  } else {
    _isMapLoaded = true;
    _mapScene = {};
    sceneToLoad = _gameplayBonusScene.Get();
    CheckGameReady();
  }
  if (!sceneToLoad || !sceneToLoad->sceneReference.IsSet()) {
    vd::Log::Error("SceneLoader '{}': no gameplay scene configured for this level", GetObject().Name());
    co_return;
  }
  // A normal level leaves the choice of active scene to the map's completion; for other records
  // the gameplay scene is made active.
  const bool activateGameplay = normal == nullptr;
  sceneToLoad->sceneReference.LoadAsync()->OnCompleted([self, activateGameplay](vd::SceneOperation& op) {
    SceneLoader* loader = self.Get();
    if (!loader) return;
    loader->_isGamePlayLoaded = true;
    vd::Scene* scene = op.Succeeded() ? op.GetScene() : nullptr;
    loader->_gameplayManagerScene = scene ? SceneHandle{scene->Name(), scene->Handle()} : SceneHandle{};
    loader->CheckGameReady();
    if (activateGameplay && scene) vd::Engine::Current().Scenes().SetActiveScene(scene);
  });
  co_await vd::NextFrame();
}

void SceneLoader::CheckGameReady() {
  if (_isGamePlayLoaded && _isMapLoaded) StartRoutine(IE_OnGameReady());
}

void SceneLoader::SetActiveGameMap() {
  if (vd::Scene* map = _mapScene.Find()) vd::Engine::Current().Scenes().SetActiveScene(map);
}

void SceneLoader::OnGameReady() { StartRoutine(IE_OnGameReady()); }

vd::Routine SceneLoader::IE_OnGameReady() {
  // _isFirstLoad turns true only after this wait has run, so later loads go straight to hiding the
  // loading screen.
  if (!_isFirstLoad && !Static::IsColdStartUp) {
    co_await vd::WaitSeconds(kFirstLoadSeconds);
    _isFirstLoad = true;
    if (TavloBridge* bridge = TavloBridge::instance()) {
      if (game::MaxManager* ads = bridge->MaxManager()) ads->ShowAOA();
    }
  }
  if (BoolEventChannelSO* c = _toggleLoadingScreen.Get()) c->RaiseEvent(false);
  co_await vd::EndOfFrame();
  // Cleared before GameReady is raised, so a listener that asks for a reload at once is not turned
  // away.
  _isBusy = false;
  EventManager::GameReady();
  if (!Static::IsColdStartUp) {
    if (FadeChannelSO* c = _fadeRequestChannel.Get()) c->Fade(false, _fadeDuration, vd::Color(0, 0, 0, 0));
  }
  Static::IsColdStartUp = false;
}

void SceneLoader::ReloadGame() {
  if (_isBusy) {
    vd::Log::Info("SceneLoader: a reload was asked for while the scenes are loading; it is ignored");
    return;
  }
  // Set before the routine starts, so a second request during the fade is already refused.
  _isBusy = true;
  StartRoutine(IE_ReloadGame());
}

vd::Routine SceneLoader::IE_ReloadGame() {
  // Both flags must drop before the new loads. With a stale _isGamePlayLoaded, the map's
  // completion alone would pass CheckGameReady and announce the game before its gameplay scene is
  // in.
  _isGamePlayLoaded = false;
  _isMapLoaded = false;
  if (FadeChannelSO* c = _fadeRequestChannel.Get()) c->FadeIn(_fadeDuration, vd::Color(0, 0, 0, 0));
  // The unloads wait for the fade, 0.5 s by default, so that the scenes do not vanish in view.
  co_await vd::WaitSeconds(_fadeDuration);
  vd::SceneSystem& scenes = vd::Engine::Current().Scenes();
  // A scene already gone is no reason to stop: the new loads are requested anyway.
  if (vd::Scene* gameplay = _gameplayManagerScene.Find()) scenes.UnloadAsync(gameplay);
  if (vd::Scene* map = _mapScene.Find()) scenes.UnloadAsync(map);
  _gameplayManagerScene = {};
  _mapScene = {};
  if (LoadEventChannelSO* c = _loadGamePlay.Get()) {
    // LoadGamePlay ignores the location and reads the saved level again, so null is enough here;
    // false means this load does not raise the loading screen.
    c->RaiseEvent(nullptr, false);
  } else {
    vd::Log::Error("SceneLoader '{}': no load channel configured; the reload stops here", GetObject().Name());
  }
}

}  // namespace game
