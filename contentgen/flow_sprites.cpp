/*
 * Computes a vignette's opacity pixel by pixel over one fixed colour and saves it as a PNG, making
 * the folder first.
 */
#include "contentgen/flow_sprites.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace contentgen {

Image RenderVignette(int width, int height) {
  Image image(width, height, Rgba{0x1A, 0x23, 0x40, 0});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Distance from the centre in an ellipse that touches the edges' middles at 1.
      const float u = (x + 0.5f) / width * 2 - 1, v = (y + 0.5f) / height * 2 - 1;
      const float d = std::sqrt(u * u + v * v);
      // Clear up to d = 0.55 and full from 1.3, with a smoothstep between: an edge's middle, d =
      // 1, gives t = 0.6 and alpha 149, a corner 230.
      const float t = std::clamp((d - 0.55f) / 0.75f, 0.0f, 1.0f);
      image.At(x, y).a = static_cast<uint8_t>(std::lround(230 * t * t * (3 - 2 * t)));
    }
  }
  return image;
}

bool WriteFlowSprites(const std::string& outDir) {
  const std::filesystem::path file = std::filesystem::path(outDir) / kVignetteSprite;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  return WritePng(RenderVignette(), file.string());
}

}  // namespace contentgen
