/*
 * Looks up a stage map's scene and icon in two separate tables, so a map may have one without the
 * other; a miss is logged.
 */
#include "game/data/map_config.h"

#include "engine/core/log.h"

namespace game {

void MapConfig::Describe(vd::TypeBuilder<MapConfig>& t) {
  t.Field("_dict", &MapConfig::_dict);
  t.Field("_dictIconMap", &MapConfig::_dictIconMap);
}
VD_REGISTER(MapConfig)

SceneReference MapConfig::Get(TypeMap typeMap) const {
  if (const SceneReference* r = _dict.Find(typeMap)) return *r;
  vd::Log::Error("MapConfig: the map {} has no scene", vd::EnumName(typeMap));
  return {};
}

vd::Asset* MapConfig::GetIcon(TypeMap typeMap) const {
  // An entry that is present but refers to nothing gives null without the error.
  if (const vd::Ref<vd::Asset>* r = _dictIconMap.Find(typeMap)) return r->Get();
  vd::Log::Error("MapConfig: the map {} has no icon", vd::EnumName(typeMap));
  return nullptr;
}

}  // namespace game
