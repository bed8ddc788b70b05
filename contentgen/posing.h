// Poses of the shared humanoid made from a few readable numbers: torso bends and twists, and
// for every limb the directions its segments point in. Used for the animation clips, the
// authored enemy poses and their icons.
//
// Directions are given as (forward, up, outward) from the figure's point of view, so one
// description fits either side: for a left limb outward is -x, for a right one +x (skin space,
// the figure facing +z). A zero direction keeps the segment as it hangs from its parent at
// rest. Stances stand on the floor: the hips move up or down until the lower ankle is at its
// rest height and no knee goes through the floor, then rise by `lift`.
#pragma once

#include "contentgen/humanoid.h"
#include "contentgen/skins.h"

#include <string>
#include <vector>

namespace contentgen {

// Local placement of every bone, in rig order.
struct RigPose {
  std::vector<vd::Vec3> position;
  std::vector<vd::Quat> rotation;
};

RigPose RestPose(const Rig& rig);
// Skin-space matrices of the bones in a pose.
std::vector<vd::Mat4> BoneWorlds(const Rig& rig, const RigPose& pose);
// The cube centres of a body in a pose: each cube skinned by its four weights.
std::vector<vd::Vec3> PoseBody(const Rig& rig, const SkinBody& body, const RigPose& pose);

struct Limb {
  vd::Vec3 upper{0}, lower{0}, end{0};  // (forward, up, outward)
};

struct Stance {
  std::string name;
  // Local Euler degrees: +x bends forward, +y turns the front toward the figure's right, +z
  // leans toward its left.
  vd::Vec3 hips{0}, spine{0}, chest{0};
  // Where the head looks, as world Euler degrees; the neck takes half of the way.
  vd::Vec3 head{0};
  Limb armLeft, armRight, legLeft, legRight;
  float lift = 0;
  // The limbs in the duel's plane (their outward parts dropped), every limb bone rolled the way
  // the limb handles roll it (its z axis toward the figure's left), so that taking a handle in
  // this stance leaves the limb where it is.
  bool inDuelPlane = false;
};

RigPose Solve(const Rig& rig, const Stance& stance);

// Blends two poses bone by bone (positions linearly, rotations by slerp).
RigPose Mix(const RigPose& a, const RigPose& b, float t);

// The enemies' stances, one per authored pose; names are the pose files' names.
const std::vector<Stance>& EnemyStances();

}  // namespace contentgen
