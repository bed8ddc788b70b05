// The UI kit's sprites, drawn as vector shapes (vector_art.h): rounded 9-sliced panels with
// soft shadows, the button faces of every kind, tier cards and frames, flat glyphs, the dim
// backdrop and the sky, gauges, dots, switches and the spin wheel. Sizes are in reference
// units of the 1080 x 1920 canvas (one sprite pixel is one unit), colours from
// game/ui/ui_palette.h.
//
// Files under <out>/sprites/ui/:
//   atlas.png          most sprites packed together (so a screen draws in few batches)
//   <name>.png         the few that are drawn large or stretched edge to edge
//   <name>.json        one sprite asset per sprite: its texture, region, 9-slice border and
//                      outset (the baked shadow outside the shape)
//   index.json         {"sprites": [{"name", "path", "size", "border", "outset"}]} in kit order
#pragma once

#include "contentgen/image.h"
#include "engine/core/math.h"

#include <string>
#include <vector>

namespace contentgen {

struct UiSprite {
  std::string name;
  std::string group;  // kit page heading: panels, buttons, glyphs, ...
  Image image;
  vd::Vec4 border{0};  // left, bottom, right, top pixels
  vd::Vec4 outset{0};  // left, bottom, right, top pixels
  bool ownTexture = false;
};

inline constexpr const char* kUiSpriteDir = "sprites/ui";

std::vector<UiSprite> BuildUiSprites();
bool WriteUiSprites(const std::string& outDir, const std::vector<UiSprite>& sprites);

}  // namespace contentgen
