// RGBA8 images: the skin textures, the bilinear sampling the colour bake reads them with,
// and PNG output.
#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

Rgba FromHex(uint32_t rgb);
vd::Color ToColor(Rgba c);

// Row 0 is the top row of the file.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;

  Image() = default;
  Image(int w, int h, Rgba fill = {});
  Rgba& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const Rgba& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool operator==(const Image&) const = default;
};

// Texture coordinates run u to the right and v up: (0, 0) is the lower left corner of the
// image, texel centres sit at ((x + 0.5) / width, (height - y - 0.5) / height), and lookups
// clamp at the edges.
vd::Vec2 TexelCenterUv(const Image& image, int x, int y);
vd::Color SampleBilinear(const Image& image, vd::Vec2 uv);

// Writes the image; on failure logs an error naming the file and returns false.
bool WritePng(const Image& image, const std::string& path);

}  // namespace contentgen
