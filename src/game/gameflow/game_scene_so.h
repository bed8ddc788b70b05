// Scene descriptors: data assets naming one scene of the build.
#pragma once

#include "engine/scene/scene_reference.h"
#include "game/audio/audio_cue.h"
#include "game/core/event_channels.h"

namespace game {

class GameSceneSO : public DescriptionBaseSO {
  VD_TYPE(GameSceneSO, DescriptionBaseSO)
 public:
  VD_NESTED_ENUM(GameSceneType, int, Location, Menu, Initialisation, PersistentManagers, Gameplay, Art)

  static void Describe(vd::TypeBuilder<GameSceneSO>& t);
  GameSceneType sceneType = GameSceneType::Location;
  vd::SceneReference sceneReference;
  // Nothing plays it: the music follows the game's channels.
  vd::Ref<AudioCueSO> musicTrack;
};

class GameplaySO : public GameSceneSO {
  VD_TYPE(GameplaySO, GameSceneSO)
};

class MenuSO : public GameSceneSO {
  VD_TYPE(MenuSO, GameSceneSO)
};

class PersistentManagersSO : public GameSceneSO {
  VD_TYPE(PersistentManagersSO, GameSceneSO)
};

class LocationSO : public GameSceneSO {
  VD_TYPE(LocationSO, GameSceneSO)
 public:
  static void Describe(vd::TypeBuilder<LocationSO>& t);
  std::string Name;
};

}  // namespace game
