// Rigid blocks of a voxel body: when the fighter breaks, its cubes fall as blocks of up to
// 2x2x2 neighbouring cubes, one simulated body each, instead of one body per cube, which a
// phone cannot afford. A block holds only cubes that the skinning moves rigidly together
// (the same bones with the same weights), so that no block spans a joint: a bent limb's
// blocks then sit side by side at the break, none pressed into another.
//
// In the prefab the block is an object below the body, holding its cubes as children, with a
// switched-off rigid body that merges their boxes; the voxel body switches it on when it
// breaks. Cubes in no block (a lone cube) break on their own body, as before.
#pragma once

#include "contentgen/skins.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace contentgen {

// The blocks of two or more cubes, each a list of vertex indices in ascending order; blocks in
// the order of their lowest cube. Deterministic.
std::vector<std::vector<int>> GroupRigidBlocks(const SkinBody& body);

// The body object's children: every block object ("b<k>", its cubes inside) followed by the
// lone cubes; `cubes` holds the cube objects in vertex order. `cubeMass` is one cube's.
nlohmann::ordered_json BlockedCubes(const std::vector<std::vector<int>>& blocks, nlohmann::ordered_json cubes,
                                    int voxelLayer, double cubeMass);
// The ids of the block objects, for the voxel body's `_blocks`.
nlohmann::ordered_json BlockIds(const std::vector<std::vector<int>>& blocks);

}  // namespace contentgen
