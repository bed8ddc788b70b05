// The icons of the records that have none drawn by hand: one per map (an island of the map's
// ground with its props) and one per skin (the fighter in that skin, standing), drawn by the
// software rasteriser on transparent backgrounds.
//
// Files under <out>:
//   sprites/maps/<Map>.png     kMapIconSize square, named by the map enumeration
//   sprites/skins/<Skin>.png   kSkinIconSize square, named by the skin enumeration
#pragma once

#include "contentgen/humanoid.h"
#include "contentgen/image.h"
#include "contentgen/skins.h"
#include "engine/serial/codec.h"
#include "game/data/types.h"

#include <string>
#include <vector>

namespace contentgen {

inline constexpr int kMapIconSize = 192;
inline constexpr int kSkinIconSize = 192;

std::string MapIconPath(game::TypeMap map);
std::string SkinIconPath(game::TypeSkin skin);

Image RenderMapIcon(game::TypeMap map, int size = kMapIconSize);
Image RenderSkinIcon(const Rig& rig, const SkinBody& body, int size = kSkinIconSize);

bool WriteIcons(const std::string& outDir, const Rig& rig, const std::vector<SkinBody>& bodies);

}  // namespace contentgen
