// The 14 skins: each is a palette and a short list of shapes over the shared humanoid, built
// into a voxel body (one vertex per cube) with UVs into a generated texture, bone weights and
// the cube colours baked from that texture (bake.h).
#pragma once

#include "contentgen/humanoid.h"
#include "contentgen/image.h"
#include "contentgen/voxel_shapes.h"
#include "game/data/types.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

// Palette slots; what each one paints is up to the skin (a knight's "top" is armour).
enum Material : int {
  kSkin,
  kHair,
  kEye,
  kEyeWhite,
  kMouth,
  kTop,
  kTopAlt,
  kBottom,
  kBottomAlt,
  kShoes,
  kBelt,
  kAccent,
  kAccentAlt,
  kTrim,
  kMetal,
  kMetalDark,
  kGold,
  kGlass,
  kMaterialCount
};

// Texture layout: one row per material counted from the bottom, one column per shade. A cube
// takes the shade its cell hashes to, so large areas are not flat; small features take the
// plain shade of column 0.
constexpr int kTextureShades = 8;
constexpr int kTextureRows = 32;

struct SkinDesign {
  game::TypeSkin type{};
  std::string name;
  std::array<uint32_t, kMaterialCount> palette{};  // 0xRRGGBB
  std::vector<Shape> shapes;
};

struct SkinBody {
  game::TypeSkin type{};
  std::string name;
  // Per vertex, in vertex order.
  std::vector<Cell> cells;
  std::vector<vd::Vec3> positions;  // skin space
  std::vector<vd::Vec2> uvs;
  std::vector<BoneWeights> weights;
  std::vector<vd::Color> colors;  // baked from `texture` through `uvs`
  std::vector<int> materials;
  Image texture;
};

constexpr int kSkinCount = 14;
const std::vector<game::TypeSkin>& AllSkins();
std::string SkinName(game::TypeSkin type);

SkinDesign DesignSkin(game::TypeSkin type);
Image MakeSkinTexture(const SkinDesign& design);
// Vertex order: grouped by bone, rows bottom up, with the left grip cube at vertex 4 and the
// right one at 159. Logs a warning naming the skin if a shape leaves the grid.
SkinBody BuildSkin(const Rig& rig, const SkinDesign& design);
std::vector<SkinBody> BuildAllSkins(const Rig& rig);

}  // namespace contentgen
