/*
 * Registers the scene descriptors with the engine's type system; only the base and LocationSO
 * describe fields, so the gameplay, menu and managers descriptors add none of their own.
 */
#include "game/gameflow/game_scene_so.h"

#include "engine/object/type_builder.h"

namespace game {

void GameSceneSO::Describe(vd::TypeBuilder<GameSceneSO>& t) {
  t.Field("sceneType", &GameSceneSO::sceneType);
  t.Field("sceneReference", &GameSceneSO::sceneReference);
  t.Field("musicTrack", &GameSceneSO::musicTrack);
}
VD_REGISTER(GameSceneSO)
VD_REGISTER(GameplaySO)
VD_REGISTER(MenuSO)
VD_REGISTER(PersistentManagersSO)

void LocationSO::Describe(vd::TypeBuilder<LocationSO>& t) { t.Field("Name", &LocationSO::Name); }
VD_REGISTER(LocationSO)

}  // namespace game
