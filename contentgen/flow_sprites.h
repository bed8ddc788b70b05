// The duel screen's own pictures. Files under <out>:
//   sprites/flow/vignette.png   the edges darkened in the clash's slow motion: clear in the
//                               middle, deep navy toward the corners
#pragma once

#include "contentgen/image.h"

#include <string>

namespace contentgen {

inline constexpr const char* kVignetteSprite = "sprites/flow/vignette.png";

Image RenderVignette(int width = 270, int height = 480);
bool WriteFlowSprites(const std::string& outDir);

}  // namespace contentgen
