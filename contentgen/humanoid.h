// The shared humanoid: one skeleton for every skin and both fighters, the voxel grid the
// bodies are built on, and the skinning data of a voxel body (one vertex per cube).
//
// Skin space: left-handed, y up, the figure faces +z with its left hand toward -x and its
// soles on y = 0. It stands in a T-pose, about 1.8 tall. Every bone's local +y points along
// the bone (the feet point toward the toes), and at bind every bone's local +z faces forward
// (+z), so the limbs share one roll; the feet, which point at the toes, have +z up.
//
// Sections: bones and rig, voxel grid, voxel body and weights.
#pragma once

#include "engine/core/math.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace contentgen {

// --- bones and rig ---------------------------------------------------------------------

// Rig order: depth first below the rig root, a parent before its children. It is also the
// bind-pose order of every voxel body.
enum class Bone : int {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
};
constexpr int kBoneCount = 17;
// Parent index of the bones directly below the rig root.
constexpr int kRigRoot = -1;

constexpr int Index(Bone b) { return static_cast<int>(b); }
// The same bone on the other side of the body; centre bones map to themselves.
Bone Mirror(Bone b);

struct BoneInfo {
  std::string name;
  int parent = kRigRoot;  // bone index, or kRigRoot
  vd::Vec3 localPosition{0};
  vd::Quat localRotation{1, 0, 0, 0};
  vd::Mat4 world{1};     // skin space at bind
  vd::Mat4 bindPose{1};  // inverse(world): the body object sits at the skin origin
  vd::Vec3 tail{0};      // skin-space end of the bone: its child's origin, or its tip
};

struct Rig {
  std::string rootName;  // the rig root object; it carries no bone of its own
  std::vector<BoneInfo> bones;

  // Bone index by name, or -1.
  int Find(std::string_view name) const;
  vd::Vec3 Origin(int bone) const { return vd::Vec3(bones[bone].world[3]); }
  // Unit vector of the bone's local +y in skin space.
  vd::Vec3 Axis(int bone) const;
};

// The humanoid skeleton; built on first use, identical on every call.
const Rig& HumanoidRig();

// --- voxel grid ------------------------------------------------------------------------

// Cubes are 0.1 on a side; cell (i, j, k) has its centre at (0.1 i, 0.05 + 0.1 j, 0.1 k), so
// the bottom row stands on y = 0 and the body is symmetric about x = 0.
constexpr float kCubeSize = 0.1f;
constexpr double kGridOriginY = 0.05;

using Cell = glm::ivec3;
vd::Vec3 CellCenter(Cell c);

// The bone a body cell follows when its shape names none, from where it sits in the T-pose.
Bone ClassifyBodyCell(Cell c);

// --- voxel body and weights ------------------------------------------------------------

// Four bone influences of one vertex; unused slots hold bone 0 with weight 0.
struct BoneWeights {
  std::array<int, 4> index{0, 0, 0, 0};
  std::array<float, 4> weight{0, 0, 0, 0};

  int Dominant() const;
};

// Weights of a cell that follows `primary`: cells beside a joint share a quarter of their
// weight with the bone across it, so limbs bend without tearing; the rest are rigid.
BoneWeights ComputeWeights(const Rig& rig, Cell cell, Bone primary);

// Vertices of the hidden mesh that carry the weapon anchors.
constexpr int kLeftHandVertex = 4;
constexpr int kRightHandVertex = 159;
// Where a hand holds a weapon: on the hand's axis, 0.15 past the wrist.
vd::Vec3 GripPoint(const Rig& rig, Bone hand);

}  // namespace contentgen
