/*
 * Renders one transparent PNG for each map and one for each skin body. Map cubes come ready placed
 * from the stage code, while a skin's cubes come from solving a standing stance and skinning the
 * body with it. Both kinds then share one path: set the view angles, fit the scale and origin to
 * the cubes, draw, write. The angles must be set before fitting, because the fit projects the
 * cubes along them.
 */
#include "contentgen/icons.h"

#include "contentgen/posing.h"
#include "contentgen/raster.h"
#include "contentgen/stages.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace contentgen {
namespace {

namespace fs = std::filesystem;
using vd::Vec3;

// Scales and centres the cubes into the picture seen from `view` (its yaw and pitch).
void FitView(CubeView& view, const std::vector<Vec3>& cubes, float cubeSize, int size, float margin) {
  // Builds the picture axes from the view direction. At yaw 0 and pitch 0 the camera looks at the
  // figure's front and picture right is -x, so the figure's left hand appears on the right.
  const float yaw = view.yaw * vd::math::kDeg2Rad, pitch = view.pitch * vd::math::kDeg2Rad;
  const Vec3 toCamera(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), -toCamera));
  const Vec3 up = glm::cross(-toCamera, right);
  vd::Vec2 lo(1e9f), hi(-1e9f);
  // Half the space diagonal of a cube is about 0.866 of its side, so this radius covers a cube
  // however it is turned.
  const float r = cubeSize * 0.87f;
  for (const Vec3& c : cubes) {
    const vd::Vec2 p(glm::dot(c, right), glm::dot(c, up));
    lo = glm::min(lo, p - r);
    hi = glm::max(hi, p + r);
  }
  // With no cubes the extent is negative and the midpoint 0; the floor keeps the division below
  // finite.
  const vd::Vec2 extent = glm::max(hi - lo, vd::Vec2(0.1f));
  view.pixelsPerUnit = (size - 2 * margin) / std::max(extent.x, extent.y);
  const vd::Vec2 mid = (lo + hi) * 0.5f;
  // The pixel where skin-space zero lands. The y term is added because pixel rows count downward
  // while `up` points upward.
  view.originPixel = {size * 0.5f - mid.x * view.pixelsPerUnit, size * 0.5f + mid.y * view.pixelsPerUnit};
}

// Arms hanging a little away from the body, so the costume shows.
Stance Standing() {
  Stance s;
  s.name = "Standing";
  s.armLeft = {{0.05f, -1, 0.3f}, {0.2f, -1, 0.15f}, {0.2f, -1, 0.1f}};
  // Limb directions are (forward, up, outward), so the same numbers mirror themselves on the other
  // side.
  s.armRight = s.armLeft;
  s.head = {4, 0, 0};
  return s;
}

}  // namespace

std::string MapIconPath(game::TypeMap map) { return "sprites/maps/" + vd::EnumName(map) + ".png"; }
std::string SkinIconPath(game::TypeSkin skin) { return "sprites/skins/" + vd::EnumName(skin) + ".png"; }

Image RenderMapIcon(game::TypeMap map, int size) {
  const StageCubes cubes = MapIconCubes(map);
  Image icon(size, size, Rgba{0, 0, 0, 0});
  CubeView view;
  view.yaw = 35;
  view.pitch = 30;
  FitView(view, cubes.centres, cubes.cubeSize, size, size * 0.04f);
  DrawCubes(icon, cubes.centres, cubes.colors, cubes.cubeSize, view);
  return icon;
}

Image RenderSkinIcon(const Rig& rig, const SkinBody& body, int size) {
  const auto cubes = PoseBody(rig, body, Solve(rig, Standing()));
  Image icon(size, size, Rgba{0, 0, 0, 0});
  CubeView view;
  view.yaw = 24;
  view.pitch = 8;
  FitView(view, cubes, kCubeSize, size, size * 0.05f);
  DrawCubes(icon, cubes, body.colors, kCubeSize, view);
  return icon;
}

bool WriteIcons(const std::string& outDir, const Rig& rig, const std::vector<SkinBody>& bodies) {
  const fs::path out(outDir);
  bool ok = true;
  auto write = [&](const Image& image, const std::string& relative) {
    std::error_code ec;
    // The error code is not read: if the folder cannot be made, the write below fails and clears
    // `ok`, and the remaining icons are still attempted.
    fs::create_directories((out / relative).parent_path(), ec);
    ok &= WritePng(image, (out / relative).string());
  };
  for (game::TypeMap map : vd::EnumValues<game::TypeMap>()) write(RenderMapIcon(map), MapIconPath(map));
  for (const SkinBody& body : bodies) write(RenderSkinIcon(rig, body), SkinIconPath(body.type));
  return ok;
}

}  // namespace contentgen
