#include "contentgen/image.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

// Static, so another copy of the writer elsewhere in a program cannot clash with this one.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace contentgen {

Rgba FromHex(uint32_t rgb) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255};
}

vd::Color ToColor(Rgba c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

Image::Image(int w, int h, Rgba fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

vd::Vec2 TexelCenterUv(const Image& image, int x, int y) {
  return {(x + 0.5f) / image.width, (image.height - y - 0.5f) / image.height};
}

vd::Color SampleBilinear(const Image& image, vd::Vec2 uv) {
  if (image.width <= 0 || image.height <= 0) return vd::Color::White();
  // Position in texel units with texel centres on integers, rows counted from the bottom.
  // A lookup at a texel centre returns that texel exactly, not a rounding-error blend.
  auto snap = [](float v) { return std::abs(v - std::round(v)) < 1e-4f ? std::round(v) : v; };
  const float fx = snap(uv.x * image.width - 0.5f);
  const float fy = snap(uv.y * image.height - 0.5f);
  const float x0f = std::floor(fx), y0f = std::floor(fy);
  const float tx = fx - x0f, ty = fy - y0f;
  auto texel = [&](int x, int yUp) {
    x = std::clamp(x, 0, image.width - 1);
    yUp = std::clamp(yUp, 0, image.height - 1);
    return ToColor(image.At(x, image.height - 1 - yUp));
  };
  const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
  const vd::Color bottom = vd::Lerp(texel(x0, y0), texel(x0 + 1, y0), tx);
  const vd::Color top = vd::Lerp(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), tx);
  return vd::Lerp(bottom, top, ty);
}

bool WritePng(const Image& image, const std::string& path) {
  static_assert(sizeof(Rgba) == 4);
  const int ok = stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4);
  if (!ok) vd::Log::Error("contentgen: could not write image \"{}\"", path);
  return ok != 0;
}

}  // namespace contentgen
