#include "contentgen/humanoid.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace contentgen {
namespace {

using vd::Mat4;
using vd::Quat;
using vd::Vec3;

const float kHalf = std::sqrt(0.5f);
// Exact quarter and half turns, so bind matrices hold clean zeros and ones.
const Quat kIdentity(1, 0, 0, 0);
const Quat kLeftArm(kHalf, 0, 0, kHalf);    // +y to -x
const Quat kRightArm(kHalf, 0, 0, -kHalf);  // +y to +x
const Quat kLeg(0, 0, 0, 1);                // +y to -y, +z stays forward
const Quat kFootLocal(kHalf, kHalf, 0, 0);  // a hinge about the shin's x: +y to the toes

struct BoneDef {
  const char* name;
  int parent;
  Vec3 origin;  // skin space
  Quat world;   // skin-space rotation at bind
  Vec3 tail;
};

// Joints sit on cell borders (multiples of 0.05 off the centres), so every cell lies clearly
// on one side of each joint.
std::vector<BoneDef> Defs() {
  const Quat foot = kLeg * kFootLocal;
  auto side = [&](float s, const char* up, const char* low, const char* hand, const char* thigh, const char* shin,
                  const char* footName, int upIndex, int thighIndex, std::vector<BoneDef>& arms,
                  std::vector<BoneDef>& legs) {
    const Quat arm = s < 0 ? kLeftArm : kRightArm;
    arms.push_back({up, Index(Bone::Chest), {s * 0.35f, 1.05f, 0}, arm, {s * 0.55f, 1.05f, 0}});
    arms.push_back({low, upIndex, {s * 0.55f, 1.05f, 0}, arm, {s * 0.75f, 1.05f, 0}});
    arms.push_back({hand, upIndex + 1, {s * 0.75f, 1.05f, 0}, arm, {s * 0.95f, 1.05f, 0}});
    legs.push_back({thigh, Index(Bone::Hips), {s * 0.2f, 0.7f, 0}, kLeg, {s * 0.2f, 0.4f, 0}});
    legs.push_back({shin, thighIndex, {s * 0.2f, 0.4f, 0}, kLeg, {s * 0.2f, 0.2f, 0}});
    legs.push_back({footName, thighIndex + 1, {s * 0.2f, 0.2f, 0}, foot, {s * 0.2f, 0.2f, 0.25f}});
  };
  std::vector<BoneDef> defs = {
      {"Hips", kRigRoot, {0, 0.7f, 0}, kIdentity, {0, 0.8f, 0}},
      {"Spine", Index(Bone::Hips), {0, 0.8f, 0}, kIdentity, {0, 1.0f, 0}},
      {"Chest", Index(Bone::Spine), {0, 1.0f, 0}, kIdentity, {0, 1.2f, 0}},
      {"Neck", Index(Bone::Chest), {0, 1.2f, 0}, kIdentity, {0, 1.3f, 0}},
      {"Head", Index(Bone::Neck), {0, 1.3f, 0}, kIdentity, {0, 1.8f, 0}},
  };
  std::vector<BoneDef> leftArm, leftLeg, rightArm, rightLeg;
  side(-1, "LeftUpperArm", "LeftLowerArm", "LeftHand", "LeftUpperLeg", "LeftLowerLeg", "LeftFoot",
       Index(Bone::LeftUpperArm), Index(Bone::LeftUpperLeg), leftArm, leftLeg);
  side(1, "RightUpperArm", "RightLowerArm", "RightHand", "RightUpperLeg", "RightLowerLeg", "RightFoot",
       Index(Bone::RightUpperArm), Index(Bone::RightUpperLeg), rightArm, rightLeg);
  for (auto* part : {&leftArm, &rightArm, &leftLeg, &rightLeg}) defs.insert(defs.end(), part->begin(), part->end());
  return defs;
}

Rig BuildRig() {
  Rig rig;
  rig.rootName = "Skeleton";
  const auto defs = Defs();
  for (const BoneDef& d : defs) {
    BoneInfo b;
    b.name = d.name;
    b.parent = d.parent;
    b.tail = d.tail;
    Mat4 parentWorld(1);
    Quat parentRot = kIdentity;
    Vec3 parentOrigin(0);
    if (d.parent != kRigRoot) {
      parentWorld = rig.bones[d.parent].world;
      parentRot = defs[d.parent].world;
      parentOrigin = defs[d.parent].origin;
    }
    // Joints are laid out on a 0.05 grid; snapping drops the float noise of the subtraction.
    b.localPosition = glm::round(glm::inverse(parentRot) * (d.origin - parentOrigin) * 1e4f) / 1e4f;
    b.localRotation = glm::normalize(glm::inverse(parentRot) * d.world);
    // World from the locals, the way a transform hierarchy composes them.
    b.world = parentWorld * glm::translate(Mat4(1), b.localPosition) * glm::mat4_cast(b.localRotation);
    b.bindPose = glm::inverse(b.world);
    rig.bones.push_back(std::move(b));
  }
  return rig;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

bool IsFoot(Bone b) { return b == Bone::LeftFoot || b == Bone::RightFoot; }

// How far across the joint plane a joint's blending reaches from its axis line.
float BlendRadius(Bone child) {
  switch (child) {
    case Bone::Spine:
    case Bone::Chest:
    case Bone::Neck:
    case Bone::Head:
      return 0.45f;
    case Bone::LeftUpperLeg:
    case Bone::RightUpperLeg:
      return 0.15f;  // keeps the middle of the pelvis on the hips
    default:
      return 0.3f;
  }
}

}  // namespace

Bone Mirror(Bone b) {
  const int i = Index(b);
  if (i >= Index(Bone::LeftUpperArm) && i <= Index(Bone::LeftHand)) return Bone(i + 3);
  if (i >= Index(Bone::RightUpperArm) && i <= Index(Bone::RightHand)) return Bone(i - 3);
  if (i >= Index(Bone::LeftUpperLeg) && i <= Index(Bone::LeftFoot)) return Bone(i + 3);
  if (i >= Index(Bone::RightUpperLeg) && i <= Index(Bone::RightFoot)) return Bone(i - 3);
  return b;
}

int Rig::Find(std::string_view name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

Vec3 Rig::Axis(int bone) const { return glm::normalize(Vec3(bones[bone].world[1])); }

const Rig& HumanoidRig() {
  static const Rig rig = BuildRig();
  return rig;
}

Vec3 CellCenter(Cell c) {
  return Vec3(static_cast<float>(0.1 * c.x), static_cast<float>(kGridOriginY + 0.1 * c.y),
              static_cast<float>(0.1 * c.z));
}

Bone ClassifyBodyCell(Cell c) {
  const int ax = std::abs(c.x);
  const bool left = c.x < 0;
  if (ax >= 4 && c.y >= 8 && c.y <= 12) {
    const Bone b = ax <= 5 ? Bone::LeftUpperArm : ax <= 7 ? Bone::LeftLowerArm : Bone::LeftHand;
    return left ? b : Mirror(b);
  }
  if (c.y >= 13) return Bone::Head;
  if (c.y == 12) return Bone::Neck;
  if (c.y >= 10) return Bone::Chest;
  if (c.y >= 8) return Bone::Spine;
  if (c.y == 7 || c.x == 0) return Bone::Hips;
  const Bone b = c.y >= 4 ? Bone::LeftUpperLeg : c.y >= 2 ? Bone::LeftLowerLeg : Bone::LeftFoot;
  return left ? b : Mirror(b);
}

int BoneWeights::Dominant() const {
  int best = 0;
  for (int s = 1; s < 4; ++s)
    if (weight[s] > weight[best]) best = s;
  return index[best];
}

BoneWeights ComputeWeights(const Rig& rig, Cell cell, Bone primary) {
  const Vec3 p = CellCenter(cell);
  const int self = Index(primary);
  struct Share {
    int bone;
    float weight;
  };
  std::vector<Share> others;
  // Each joint joins a bone to its parent; only the two bones it joins blend across it.
  for (int b = 0; b < kBoneCount; ++b) {
    const int parent = rig.bones[b].parent;
    if (parent == kRigRoot || (self != b && self != parent)) continue;
    // Direction from the joint into the child's side (the foot hangs below its ankle).
    const Vec3 axis = IsFoot(Bone(b)) ? rig.Axis(parent) : rig.Axis(b);
    const Vec3 d = p - rig.Origin(b);
    const float along = glm::dot(d, axis);
    const float radial = glm::length(d - along * axis);
    if (radial > BlendRadius(Bone(b)) + 1e-4f) continue;
    // One cell layer on each side: 0.25 for a cell centre 0.05 from the plane, 0 from 0.1 on.
    const float share = Clamp01(0.5f - std::abs(along) / (2 * kCubeSize));
    if (share <= 0) continue;
    others.push_back({self == b ? parent : b, share});
  }
  std::stable_sort(others.begin(), others.end(), [](const Share& a, const Share& b) { return a.weight > b.weight; });
  if (others.size() > 3) others.resize(3);
  BoneWeights w;
  float rest = 1;
  for (size_t s = 0; s < others.size(); ++s) {
    w.index[s + 1] = others[s].bone;
    w.weight[s + 1] = others[s].weight;
    rest -= others[s].weight;
  }
  w.index[0] = self;
  w.weight[0] = rest;
  return w;
}

Vec3 GripPoint(const Rig& rig, Bone hand) {
  // A cell centre past the wrist's blend layer, so the anchor cube follows the hand alone.
  const int b = Index(hand);
  return rig.Origin(b) + 1.5f * kCubeSize * rig.Axis(b);
}

}  // namespace contentgen
