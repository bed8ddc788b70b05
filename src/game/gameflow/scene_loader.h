// SceneLoader: loads the scenes of the saved level, additively: the level's stage scene and
// the gameplay scene for a normal level, the bonus gameplay scene alone for any other record.
// When both are in it raises the game-ready event (after 6 s of loading bar on the first load
// of a run) and uncovers the game with a fade; on the game manager's reload channel it covers
// the game, unloads both scenes and loads them again for the level now saved.
//
// One load or reload at a time: a reload requested while one is under way (a second tap on a
// button that reloads) is ignored with a log line, so that two gameplay scenes never coexist.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/routine/routine.h"
#include "game/core/event_channels.h"
#include "game/gameflow/game_scene_so.h"

#include <string>

namespace vd {
class Scene;
}

namespace game {

class SceneLoader : public vd::Component {
  VD_TYPE(SceneLoader, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<SceneLoader>& t);
  static constexpr float kFirstLoadSeconds = 6.0f;

  void LoadGamePlay(GameSceneSO* locationToLoad, bool showLoadingScreen);
  void ReloadGame();
  void CheckGameReady();
  void SetActiveGameMap();
  void OnGameReady();

  bool IsGamePlayLoaded() const { return _isGamePlayLoaded; }
  bool IsMapLoaded() const { return _isMapLoaded; }
  bool IsFirstLoad() const { return _isFirstLoad; }
  // A load or reload is under way (from its request until the game-ready event).
  bool IsBusy() const { return _isBusy; }
  float FadeDuration() const { return _fadeDuration; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // A loaded scene by name and handle: a handle outlives its scene and then finds nothing.
  struct SceneHandle {
    std::string name;
    int handle = 0;
    vd::Scene* Find() const;
    bool IsLoaded() const { return Find() != nullptr; }
  };

  vd::Routine IE_LoadGamePlay(bool showLoadingScreen);
  vd::Routine IE_OnGameReady();
  vd::Routine IE_ReloadGame();

  vd::Ref<GameSceneSO> _gameplayScene;
  vd::Ref<GameSceneSO> _gameplayBonusScene;
  vd::Ref<LoadEventChannelSO> _loadGamePlay;
  vd::Ref<LoadEventChannelSO> _coldStartupLocation;
  vd::Ref<VoidEventChannelSO> _reloadGame;
  vd::Ref<BoolEventChannelSO> _toggleLoadingScreen;
  vd::Ref<FadeChannelSO> _fadeRequestChannel;
  SceneHandle _gameplayManagerScene;
  SceneHandle _mapScene;
  float _fadeDuration = 0.5f;
  bool _isGamePlayLoaded = false;
  bool _isMapLoaded = false;
  bool _isFirstLoad = false;

  bool _isBusy = false;
};

}  // namespace game
