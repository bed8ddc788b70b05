#include "contentgen/posing.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace contentgen {
namespace {

using vd::Mat4;
using vd::Quat;
using vd::Vec3;

// Rotates first and then offsets, so the position is measured in the parent's space and is not
// turned by the bone's own rotation.
Mat4 Local(const RigPose& pose, int b) {
  return glm::translate(Mat4(1), pose.position[b]) * glm::mat4_cast(pose.rotation[b]);
}

// Climbs to the rig root, putting each ancestor's rotation in front. The result holds only until
// an ancestor is changed.
Quat WorldRotation(const Rig& rig, const RigPose& pose, int b) {
  Quat q = pose.rotation[b];
  for (int p = rig.bones[b].parent; p != kRigRoot; p = rig.bones[p].parent) q = pose.rotation[p] * q;
  return glm::normalize(q);
}

// (forward, up, outward) of a limb on `side` (-1 left, +1 right) in skin space.
Vec3 SkinDirection(Vec3 d, float side) { return {side * d.z, d.y, d.x}; }

// Turns bone `b` so that its axis points along `dir` (skin space), the least turn from where
// its rest rotation under its current parent would put it.
void Aim(const Rig& rig, RigPose& pose, int b, Vec3 dir) {
  const int parent = rig.bones[b].parent;
  const Quat parentWorld = parent == kRigRoot ? Quat(1, 0, 0, 0) : WorldRotation(rig, pose, parent);
  // Where the bone would point if left at rest under its parent as now posed. The bone's own
  // current rotation is not used, so aiming it again gives the same result.
  const Quat inherited = glm::normalize(parentWorld * rig.bones[b].localRotation);
  const Quat world = vd::math::FromToRotation(inherited * Vec3(0, 1, 0), dir) * inherited;
  pose.rotation[b] = glm::normalize(glm::inverse(parentWorld) * world);
}

// Turns bone `b` so that its axis points along `dir` (skin space, in the plane of forward and
// up) and its z axis toward the figure's left, as the limb handles' look rotations turn it.
void AimInPlane(const Rig& rig, RigPose& pose, int b, Vec3 dir) {
  const int parent = rig.bones[b].parent;
  const Quat parentWorld = parent == kRigRoot ? Quat(1, 0, 0, 0) : WorldRotation(rig, pose, parent);
  const Vec3 y = glm::normalize(Vec3(0, dir.y, dir.z));
  const Vec3 z(-1, 0, 0);
  const Quat world = glm::quat_cast(glm::mat3(glm::cross(y, z), y, z));
  pose.rotation[b] = glm::normalize(glm::inverse(parentWorld) * world);
}

void AimLimb(const Rig& rig, RigPose& pose, const Limb& limb, float side, Bone upper, bool isLeg, bool inPlane) {
  const int u = Index(upper);
  const Vec3 rest[3] = {Vec3(0), Vec3(0), isLeg ? Vec3(1, 0, 0) : Vec3(0)};
  const Vec3 want[3] = {limb.upper, limb.lower, limb.end};
  for (int k = 0; k < 3; ++k) {
    const Vec3 d = want[k] != Vec3(0) ? want[k] : rest[k];
    if (d == Vec3(0)) continue;
    const Vec3 dir = glm::normalize(SkinDirection(d, side));
    if (inPlane) {
      AimInPlane(rig, pose, u + k, dir);
    } else {
      Aim(rig, pose, u + k, dir);
    }
  }
}

}  // namespace

RigPose RestPose(const Rig& rig) {
  RigPose p;
  for (const BoneInfo& b : rig.bones) {
    p.position.push_back(b.localPosition);
    p.rotation.push_back(b.localRotation);
  }
  return p;
}

std::vector<Mat4> BoneWorlds(const Rig& rig, const RigPose& pose) {
  std::vector<Mat4> out(rig.bones.size());
  for (size_t b = 0; b < rig.bones.size(); ++b) {
    const int parent = rig.bones[b].parent;
    out[b] = (parent == kRigRoot ? Mat4(1) : out[parent]) * Local(pose, static_cast<int>(b));
  }
  return out;
}

std::vector<Vec3> PoseBody(const Rig& rig, const SkinBody& body, const RigPose& pose) {
  const auto worlds = BoneWorlds(rig, pose);
  std::vector<Mat4> skin(worlds.size());
  // The bind matrix takes a skin-space point into the bone's space and the world matrix brings it
  // back out posed, so a bone still at its bind placement contributes the identity.
  for (size_t b = 0; b < worlds.size(); ++b) skin[b] = worlds[b] * rig.bones[b].bindPose;
  std::vector<Vec3> out;
  out.reserve(body.positions.size());
  for (size_t i = 0; i < body.positions.size(); ++i) {
    const BoneWeights& w = body.weights[i];
    Mat4 m(0);
    // Unused slots have weight 0 and add nothing. The weights must sum to 1, or the blended matrix
    // would scale the point toward or away from the origin.
    for (int k = 0; k < 4; ++k) m += skin[w.index[k]] * w.weight[k];
    out.push_back(Vec3(m * vd::Vec4(body.positions[i], 1)));
  }
  return out;
}

RigPose Solve(const Rig& rig, const Stance& s) {
  RigPose pose = RestPose(rig);
  pose.rotation[Index(Bone::Hips)] = vd::math::FromEuler(s.hips);
  pose.rotation[Index(Bone::Spine)] = vd::math::FromEuler(s.spine);
  pose.rotation[Index(Bone::Chest)] = vd::math::FromEuler(s.chest);
  // The head looks where it is told whatever the torso does; the neck goes half way.
  const Quat chest = WorldRotation(rig, pose, Index(Bone::Chest));
  const Quat look = vd::math::FromEuler(s.head);
  const Quat neck = vd::math::Slerp(chest, look, 0.5f);
  pose.rotation[Index(Bone::Neck)] = glm::normalize(glm::inverse(chest) * neck);
  pose.rotation[Index(Bone::Head)] = glm::normalize(glm::inverse(neck) * look);

  AimLimb(rig, pose, s.armLeft, -1, Bone::LeftUpperArm, false, s.inDuelPlane);
  AimLimb(rig, pose, s.armRight, 1, Bone::RightUpperArm, false, s.inDuelPlane);
  AimLimb(rig, pose, s.legLeft, -1, Bone::LeftUpperLeg, true, s.inDuelPlane);
  AimLimb(rig, pose, s.legRight, 1, Bone::RightUpperLeg, true, s.inDuelPlane);

  // Stand on the floor: the lower ankle at its rest height, no knee below a cube's half.
  const auto worlds = BoneWorlds(rig, pose);
  const float ankleRest = rig.Origin(Index(Bone::LeftFoot)).y;
  float drop = 1e9f;
  for (Bone foot : {Bone::LeftFoot, Bone::RightFoot}) {
    drop = std::min(drop, worlds[Index(foot)][3].y - ankleRest);
    drop = std::min(drop, worlds[Index(foot) - 1][3].y - 0.5f * kCubeSize);
  }
  pose.position[Index(Bone::Hips)].y -= drop - s.lift;
  return pose;
}

// Both poses must come from the same rig, as bones are matched by index. At `t` 0 the result is
// `a`, at 1 it is `b`.
RigPose Mix(const RigPose& a, const RigPose& b, float t) {
  RigPose out = a;
  for (size_t i = 0; i < a.rotation.size(); ++i) {
    out.position[i] = a.position[i] + (b.position[i] - a.position[i]) * t;
    out.rotation[i] = vd::math::Slerp(a.rotation[i], b.rotation[i], t);
  }
  return out;
}

}  // namespace contentgen
