// A tiny software rasteriser for previews of cube models: orthographic, z-buffered, flat
// shading per face with darkened edges so each cube reads on its own. Hidden faces between
// touching cubes are skipped.
#pragma once

#include "contentgen/image.h"

#include <string_view>
#include <vector>

namespace contentgen {

struct CubeView {
  // The camera looks at the model's front (from +z toward -z), turned by yaw about y and
  // tilted down by pitch, both in degrees.
  float yaw = 0;
  float pitch = 0;
  float pixelsPerUnit = 100;
  vd::Vec2 originPixel{0};  // where the model-space origin lands in the image
  vd::Vec3 lightDirection = glm::normalize(vd::Vec3(-0.45f, 0.8f, 0.55f));  // toward the light
};

void DrawCubes(Image& target, const std::vector<vd::Vec3>& centres, const std::vector<vd::Color>& colors,
               float cubeSize, const CubeView& view);

// Upper-case letters, digits and spaces in a 3x5 pixel font, each font pixel `scale` wide;
// (x, y) is the top left corner. Other characters draw as blanks.
void DrawLabel(Image& target, std::string_view text, int x, int y, int scale, Rgba color);
int LabelWidth(std::string_view text, int scale);

void FillRect(Image& target, int x, int y, int w, int h, Rgba color);
// Copies `source` into `target` with its top left corner at (x, y), clipped.
void Blit(Image& target, const Image& source, int x, int y);

}  // namespace contentgen
