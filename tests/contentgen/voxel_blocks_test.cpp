// The rigid blocks of every skin: whole boxes of at most 2x2x2 neighbouring cells whose cubes
// the skinning moves as one, no cube in two blocks, and far fewer bodies than cubes.
#include "contentgen/fighter_assets.h"
#include "contentgen/skins.h"
#include "contentgen/voxel_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace {

using contentgen::SkinBody;

const std::vector<SkinBody>& Bodies() {
  // Building the skins is shared by the tests: it runs on the first call only.
  static const std::vector<SkinBody> bodies = contentgen::BuildAllSkins(contentgen::HumanoidRig());
  return bodies;
}

// The bones a cube follows with their weights (to a ten-thousandth), in any slot order.
std::vector<std::pair<int, int>> Influence(const contentgen::BoneWeights& w) {
  std::vector<std::pair<int, int>> out;
  for (size_t k = 0; k < 4; ++k) {
    // Unused slots are skipped, so their bone index cannot make two cubes differ. Slots (5, 0.25)
    // and (2, 0.75) become {(2, 7500), (5, 2500)} after sorting.
    if (w.weight[k] > 0) out.push_back({w.index[k], static_cast<int>(std::lround(w.weight[k] * 1e4f))});
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(VoxelBlocks, EveryBlockIsAWholeSmallBoxOfCubesThatMoveAsOne) {
  for (const SkinBody& body : Bodies()) {
    SCOPED_TRACE(body.name);
    const auto blocks = contentgen::GroupRigidBlocks(body);
    // Cube indices belong to one body, so the set starts empty for each body and spans all its
    // blocks.
    std::set<int> seen;
    for (const auto& block : blocks) {
      // A lone cube is not a block; it is counted below among the loose ones.
      ASSERT_GE(block.size(), 2u);
      ASSERT_LE(block.size(), 8u);
      ASSERT_TRUE(std::is_sorted(block.begin(), block.end()));
      contentgen::Cell lo = body.cells[static_cast<size_t>(block[0])], hi = lo;
      for (int i : block) {
        ASSERT_TRUE(seen.insert(i).second) << "cube " << i << " is in two blocks";
        lo = glm::min(lo, body.cells[static_cast<size_t>(i)]);
        hi = glm::max(hi, body.cells[static_cast<size_t>(i)]);
        ASSERT_EQ(Influence(body.weights[static_cast<size_t>(i)]),
                  Influence(body.weights[static_cast<size_t>(block[0])]))
            << "cube " << i << " follows other bones, or the same otherwise";
      }
      // Both corners are inside the box, hence the added 1: lo (3, 5, 1) and hi (4, 5, 2) give
      // size (2, 1, 2).
      const contentgen::Cell size = hi - lo + contentgen::Cell(1);
      ASSERT_LE(std::max({size.x, size.y, size.z}), 2);
      // Catches gaps: three cubes in an L span a 2x2x1 box of 4 cells, and 4 is not 3.
      EXPECT_EQ(static_cast<size_t>(size.x * size.y * size.z), block.size()) << "a block fills its box";
    }
    // A block counts as one body and so does a cube outside all blocks.
    const size_t bodies = blocks.size() + (body.cells.size() - seen.size());
    // Kept in whole numbers: 1000 cubes allow at most 399 bodies, as 1995 < 2000.
    EXPECT_LT(bodies * 5, body.cells.size() * 2) << "under two bodies for five cubes";
  }
}

TEST(VoxelBlocks, TheSkinPrefabHoldsEachBlocksCubesUnderASwitchedOffMergingBody) {
  const SkinBody& body = Bodies().front();
  const auto blocks = contentgen::GroupRigidBlocks(body);
  const auto prefab = contentgen::SkinPrefabJson(contentgen::HumanoidRig(), body);
  const nlohmann::ordered_json* bodyObject = nullptr;
  // A std::function, because the lambda calls itself by name. It stores a pointer into prefab,
  // which therefore has to outlive bodyObject.
  std::function<void(const nlohmann::ordered_json&)> find = [&](const nlohmann::ordered_json& o) {
    if (o.value("id", "") == "body") bodyObject = &o;
    if (o.contains("children"))
      for (const auto& c : o["children"]) find(c);
  };
  find(prefab["root"]);
  ASSERT_TRUE(bodyObject);
  size_t cubes = 0, blockObjects = 0;
  for (const auto& child : (*bodyObject)["children"]) {
    if (child.value("name", "") == "Block") {
      ++blockObjects;
      // The rigid body has to be the block's first component.
      const auto& rb = child["components"][0];
      EXPECT_EQ(rb["type"], "RigidBody");
      EXPECT_EQ(rb["enabled"], false);
      EXPECT_EQ(rb["mergeBoxes"], true);
      // Mass grows with the block: 0.05 per cube, so 0.4 for a full block of eight.
      EXPECT_NEAR(rb["mass"].get<double>(), 0.05 * static_cast<double>(child["children"].size()), 1e-6);
      cubes += child["children"].size();
    } else {
      ++cubes;
    }
  }
  EXPECT_EQ(blockObjects, blocks.size());
  EXPECT_EQ(cubes, body.cells.size()) << "every cube once";
  // Read by position, so the type is asserted before its fields are compared.
  const auto& voxel = (*bodyObject)["components"][1];
  ASSERT_EQ(voxel["type"], "CharacterVoxel");
  EXPECT_EQ(voxel["_blocks"].size(), blocks.size());
  EXPECT_EQ(voxel["_voxels"].size(), body.cells.size());
}

}  // namespace
