/*
 * Builds the full set of skins and checks what each body must hold: cubes on the grid, connected
 * and not overlapping, usable bone weights, fixed hand vertices, baked colours, and output that is
 * identical from one build to the next. The body tests share one cached set from Bodies, whose
 * per-vertex lists (positions, cells, uvs, weights, colors) run in parallel, so one index means
 * the same cube in all of them. The colour bake and the cube rasteriser are then tested alone on
 * tiny images whose results can be worked out by hand.
 */
#include "contentgen/bake.h"
#include "contentgen/export.h"
#include "contentgen/raster.h"
#include "contentgen/skins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <set>
#include <tuple>

namespace {

using contentgen::Bone;
using contentgen::Cell;
using contentgen::Index;
using contentgen::SkinBody;
using vd::Vec3;

// The function-local static is built on the first call and reused by later tests, so the costly
// build runs once and no test depends on another having run before it.
const std::vector<SkinBody>& Bodies() {
  static const std::vector<SkinBody> bodies = contentgen::BuildAllSkins(contentgen::HumanoidRig());
  return bodies;
}

// Gives a cell the ordering that std::set needs, comparing x, then y, then z.
std::tuple<int, int, int> Key(Cell c) { return {c.x, c.y, c.z}; }

TEST(Skins, OneBodyPerSkinInEnumerationOrder) {
  ASSERT_EQ(Bodies().size(), static_cast<size_t>(contentgen::kSkinCount));
  const char* names[] = {"Blue",   "Orange", "Green",  "Red",   "Boxer",     "Cowboy",  "Goku",
                         "Knight", "King",   "Naruto", "Ninja", "Astronaut", "Samurai", "Viking"};
  for (size_t i = 0; i < Bodies().size(); ++i) {
    EXPECT_EQ(Bodies()[i].name, names[i]);
    // The position in the list doubles as the enum value, so a new skin has to be added at the
    // same place in both.
    EXPECT_EQ(static_cast<size_t>(Bodies()[i].type), i);
  }
}

TEST(Skins, CubesSitOnTheGridOncePerCell) {
  for (const SkinBody& b : Bodies()) {
    SCOPED_TRACE(b.name);
    const size_t n = b.positions.size();
    EXPECT_GE(n, 600u);
    EXPECT_LE(n, 1500u);
    ASSERT_EQ(b.cells.size(), n);
    ASSERT_EQ(b.uvs.size(), n);
    ASSERT_EQ(b.weights.size(), n);
    ASSERT_EQ(b.colors.size(), n);
    std::set<std::tuple<int, int, int>> seen;
    float lowest = 1e9f;
    for (size_t i = 0; i < n; ++i) {
      const Vec3 p = b.positions[i];
      // Undoes the grid: cells are 0.1 wide, and y is shifted by half a cell because the lowest
      // centres lie at 0.05. For example (0.3, 1.05, 0.1) becomes (3, 10, 1).
      const Vec3 grid((p.x) / 0.1f, (p.y - 0.05f) / 0.1f, p.z / 0.1f);
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(grid[a], std::round(grid[a]), 1e-4f) << "vertex " << i;
      // Rounds instead of casting, since float error can leave 9.99999 where 10 is meant and a
      // cast would put that cube in the cell below.
      EXPECT_TRUE(seen.insert({int(std::lround(grid.x)), int(std::lround(grid.y)), int(std::lround(grid.z))}).second)
          << "two cubes in one cell at vertex " << i;
      lowest = std::min(lowest, p.y);
    }
    // Positions are cube centres, so a lowest centre at half the 0.1 cube size puts the underside
    // at y = 0.
    EXPECT_NEAR(lowest, 0.05f, 1e-6f) << "soles on the ground";
  }
}

TEST(Skins, WeightsSumToOneOnValidBones) {
  for (const SkinBody& b : Bodies()) {
    SCOPED_TRACE(b.name);
    for (size_t i = 0; i < b.weights.size(); ++i) {
      const auto& w = b.weights[i];
      float sum = 0;
      for (int s = 0; s < 4; ++s) {
        // Checked for slots of zero weight too: an unused slot must still hold an index that can
        // be looked up.
        EXPECT_GE(w.index[s], 0) << "vertex " << i;
        EXPECT_LT(w.index[s], contentgen::kBoneCount) << "vertex " << i;
        EXPECT_GE(w.weight[s], 0.0f) << "vertex " << i;
        sum += w.weight[s];
      }
      EXPECT_NEAR(sum, 1.0f, 1e-6f) << "vertex " << i;
    }
  }
}

TEST(Skins, AnchorVerticesSitOnTheirHands) {
  const auto& rig = contentgen::HumanoidRig();
  struct Anchor {
    int vertex;
    Bone hand;
  };
  for (const SkinBody& b : Bodies()) {
    SCOPED_TRACE(b.name);
    for (Anchor a :
         {Anchor{contentgen::kLeftHandVertex, Bone::LeftHand}, Anchor{contentgen::kRightHandVertex, Bone::RightHand}}) {
      // The anchor vertices have the same fixed numbers in every skin, so each body must be long
      // enough to contain them before they are read.
      ASSERT_GT(b.weights.size(), static_cast<size_t>(a.vertex));
      EXPECT_EQ(b.weights[a.vertex].Dominant(), Index(a.hand)) << "vertex " << a.vertex;
      // The whole weight has to be in slot 0, not merely add up to 1 over several slots.
      EXPECT_FLOAT_EQ(b.weights[a.vertex].weight[0], 1.0f) << "the anchor follows the hand alone";
      // Half a cube is 0.05, so 0.06 lets the grip point lie just beyond a face of the anchor cube
      // but not a full cell away.
      EXPECT_LT(glm::distance(b.positions[a.vertex], contentgen::GripPoint(rig, a.hand)), 0.06f);
    }
  }
}

// A floating cube would hang in the air in the bind pose and drop at once on a break.
TEST(Skins, EveryCubeTouchesTheRestOfTheBody) {
  const Cell steps[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const SkinBody& b : Bodies()) {
    SCOPED_TRACE(b.name);
    std::set<std::tuple<int, int, int>> cells, reached;
    for (Cell c : b.cells) cells.insert(Key(c));
    // Flood fill from the first cube across shared faces; cubes that meet just at an edge or a
    // corner do not count as touching.
    std::queue<Cell> open;
    open.push(b.cells.front());
    reached.insert(Key(b.cells.front()));
    while (!open.empty()) {
      const Cell c = open.front();
      open.pop();
      // Membership is tested first, so reached never holds an empty cell. The insert succeeds once
      // per cell, which keeps a cell from being queued twice and makes the loop end.
      for (Cell s : steps)
        if (cells.count(Key(c + s)) && reached.insert(Key(c + s)).second) open.push(c + s);
    }
    for (Cell c : b.cells)
      EXPECT_TRUE(reached.count(Key(c))) << "loose cube at (" << c.x << ", " << c.y << ", " << c.z << ")";
  }
}

TEST(Skins, ColoursAreBakedFromTheTextureThroughTheUvs) {
  for (const SkinBody& b : Bodies()) {
    SCOPED_TRACE(b.name);
    ASSERT_EQ(b.texture.width, contentgen::kTextureShades);
    for (size_t i = 0; i < b.colors.size(); ++i) {
      const vd::Color want = contentgen::SampleBilinear(b.texture, b.uvs[i]);
      // Exact comparison works because the stored colour should come from this very sampling call
      // with the same texture and uv.
      EXPECT_EQ(b.colors[i], want) << "vertex " << i;
      const vd::Color plain =
          contentgen::ToColor(contentgen::FromHex(contentgen::DesignSkin(b.type).palette[b.materials[i]]));
      const vd::Color& got = b.colors[i];
      // Takes the worst of the three colour channels and leaves alpha out. The limit of 0.08 is
      // about 20 steps of 255, room for shading but not for a different material.
      const float off = std::max({std::abs(got.r - plain.r), std::abs(got.g - plain.g), std::abs(got.b - plain.b)});
      EXPECT_LT(off, 0.08f) << "vertex " << i << " keeps its material's colour";
    }
  }
}

TEST(Skins, SkinsLookDifferent) {
  // Mean colour per skin, and for skins of the same colour family their shapes differ.
  std::vector<Vec3> means;
  for (const SkinBody& b : Bodies()) {
    Vec3 m(0);
    for (const auto& c : b.colors) m += Vec3(c.r, c.g, c.b);
    means.push_back(m / static_cast<float>(b.colors.size()));
  }
  for (size_t i = 0; i < means.size(); ++i)
    for (size_t j = i + 1; j < means.size(); ++j) {
      // Equal lists mean the same cells in the same order.
      const bool sameShape = Bodies()[i].cells == Bodies()[j].cells;
      const float d = glm::distance(means[i], means[j]);
      // A distance of 0.08 passes only if the shapes differ, 0.15 passes either way, and 0.03
      // fails even with different shapes.
      EXPECT_TRUE(d > 0.12f || (!sameShape && d > 0.04f))
          << Bodies()[i].name << " and " << Bodies()[j].name << ": mean colours " << d << " apart";
    }
}

TEST(Skins, BuildingTwiceGivesTheSameFiles) {
  const auto& rig = contentgen::HumanoidRig();
  const auto again = contentgen::BuildAllSkins(rig);
  ASSERT_EQ(again.size(), Bodies().size());
  for (size_t i = 0; i < again.size(); ++i) {
    // Comparing the dumped text also catches changes in key order or number formatting, which
    // comparing values could miss.
    EXPECT_EQ(contentgen::SkinToJson(rig, again[i]).dump(), contentgen::SkinToJson(rig, Bodies()[i]).dump())
        << again[i].name;
    EXPECT_TRUE(again[i].texture == Bodies()[i].texture) << again[i].name;
  }
  EXPECT_TRUE(contentgen::RenderContactSheet(again) == contentgen::RenderContactSheet(Bodies()));
}

TEST(SkinsJson, NumbersReadBackAsTheSameFloats) {
  const auto& rig = contentgen::HumanoidRig();
  const SkinBody& b = Bodies().front();
  // Goes through text and back, so the check covers the digits that are printed and not just the
  // values in memory.
  const auto j = nlohmann::json::parse(contentgen::SkinToJson(rig, b).dump());
  ASSERT_EQ(j["positions"].size(), b.positions.size());
  for (size_t i = 0; i < b.positions.size(); ++i) {
    for (int a = 0; a < 3; ++a) ASSERT_EQ(j["positions"][i][a].get<float>(), b.positions[i][a]) << "vertex " << i;
    for (int s = 0; s < 4; ++s)
      ASSERT_EQ(j["boneWeights"][i][s].get<float>(), b.weights[i].weight[s]) << "vertex " << i;
  }
  const auto r = nlohmann::json::parse(contentgen::RigToJson(rig).dump());
  // The 16 numbers run column by column: entry 7 is column 7 / 4 = 1, row 7 % 4 = 3, and the
  // translation sits at entries 12 to 14.
  for (size_t i = 0; i < rig.bones.size(); ++i)
    for (int e = 0; e < 16; ++e)
      ASSERT_EQ(r["bones"][i]["bindPose"][e].get<float>(), rig.bones[i].bindPose[e / 4][e % 4]) << rig.bones[i].name;
}

// --- the colour bake ---------------------------------------------------------------------

TEST(ColourBake, FirstCloseReferenceVertexWinsElseWhite) {
  contentgen::Image tex(2, 1);
  tex.At(0, 0) = {255, 0, 0, 255};
  tex.At(1, 0) = {0, 0, 255, 255};
  // Sampling at a texel's centre returns that texel unblended, so each case yields pure red or
  // pure blue and shows which vertex was chosen.
  const vd::Vec2 red = contentgen::TexelCenterUv(tex, 0, 0), blue = contentgen::TexelCenterUv(tex, 1, 0);
  const Vec3 cube(0.3f, 1.05f, 0.1f);
  const Vec3 at = contentgen::ToReferenceSpace(cube);
  struct Case {
    const char* what;
    std::vector<Vec3> positions;
    std::vector<vd::Vec2> uvs;
    vd::Color expected;
  };
  // In the second case red is 0.008 away and blue is exact, yet red wins because it comes first;
  // list order decides among all vertices within 0.01. The last case works because the cube's own
  // position is farther than that from its place in reference space.
  const std::vector<Case> cases = {
      {"exact match", {at}, {blue}, {0, 0, 1, 1}},
      {"the first within reach, not the nearest", {at + Vec3(0.008f, 0, 0), at}, {red, blue}, {1, 0, 0, 1}},
      {"farther than 0.01 is no match", {at + Vec3(0, 0.0101f, 0)}, {red}, vd::Color::White()},
      {"nothing there", {}, {}, vd::Color::White()},
      {"the body's own place is not the reference's", {cube}, {red}, vd::Color::White()},
  };
  for (const Case& c : cases) {
    const contentgen::ReferenceMesh mesh{c.positions, c.uvs};
    EXPECT_EQ(contentgen::FindColorInReference(mesh, tex, cube), c.expected) << c.what;
  }
}

TEST(ColourBake, BilinearSampleBlendsNeighbouringTexels) {
  contentgen::Image tex(2, 1);
  tex.At(0, 0) = {0, 0, 0, 255};
  tex.At(1, 0) = {255, 255, 255, 255};
  // With two texels the centres are at u = 0.5 / 2 = 0.25 and 1.5 / 2 = 0.75. Halfway between
  // them, at 0.5, black and white mix equally to 0.5.
  EXPECT_EQ(contentgen::SampleBilinear(tex, {0.25f, 0.5f}), vd::Color(0, 0, 0, 1));
  EXPECT_EQ(contentgen::SampleBilinear(tex, {0.75f, 0.5f}), vd::Color(1, 1, 1, 1));
  EXPECT_NEAR(contentgen::SampleBilinear(tex, {0.5f, 0.5f}).r, 0.5f, 1e-6f);
  EXPECT_EQ(contentgen::SampleBilinear(tex, {-1.0f, 0.5f}), vd::Color(0, 0, 0, 1)) << "clamped at the edge";
}

// --- the preview rasteriser --------------------------------------------------------------

TEST(CubeRaster, TheNearerCubeCoversTheFartherInEitherDrawOrder) {
  const vd::Color nearC(1, 0, 0, 1), farC(0, 0, 1, 1);
  const Vec3 nearP(0, 0, 0.5f), farP(0, 0, -0.5f);  // the camera looks from +z
  // Both orders are needed: letting the last cube drawn win fails when the near one goes first,
  // and letting the first win fails when it goes second.
  for (bool nearFirst : {true, false}) {
    contentgen::Image img(64, 64, {0, 0, 0, 255});
    contentgen::CubeView view;
    // At this scale 0.2 units cover 20 pixels, so cubes centred on pixel (32, 32) fit well inside
    // the 64 by 64 image.
    view.pixelsPerUnit = 100;
    view.originPixel = {32, 32};
    std::vector<Vec3> p = nearFirst ? std::vector<Vec3>{nearP, farP} : std::vector<Vec3>{farP, nearP};
    std::vector<vd::Color> c = nearFirst ? std::vector<vd::Color>{nearC, farC} : std::vector<vd::Color>{farC, nearC};
    contentgen::DrawCubes(img, p, c, 0.2f, view);
    const contentgen::Rgba centre = img.At(32, 32);
    // The image starts black, so some red proves the near cube was drawn at all, and zero blue
    // proves nothing of the far one shows. The exact brightness is left open.
    EXPECT_GT(centre.r, 0) << "near first: " << nearFirst;
    EXPECT_EQ(centre.b, 0) << "near first: " << nearFirst;
  }
}

}  // namespace
