// MapConfig: each stage map's scene and icon.
#pragma once

#include "game/core/serialized_dictionary.h"
#include "game/core/singleton.h"
#include "game/data/scene_reference.h"
#include "game/data/types.h"

namespace game {

struct MapSceneDict : SerializedDictionary<TypeMap, SceneReference> {};
// Values are image assets (sprites).
struct MapIconDict : SerializedDictionary<TypeMap, vd::Ref<vd::Asset>> {};

class MapConfig : public Singleton<MapConfig> {
  VD_TYPE(MapConfig, Singleton<MapConfig>)
 public:
  // The stage scene of a map; an empty reference (with an error) when the map has none.
  SceneReference Get(TypeMap typeMap) const;
  // The map's icon; none (with an error) when the map has no entry.
  vd::Asset* GetIcon(TypeMap typeMap) const;

  const MapSceneDict& Scenes() const { return _dict; }
  const MapIconDict& Icons() const { return _dictIconMap; }

  static void Describe(vd::TypeBuilder<MapConfig>& t);

 private:
  MapSceneDict _dict;
  MapIconDict _dictIconMap;
};

}  // namespace game
