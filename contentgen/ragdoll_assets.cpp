/*
 * Turns a fixed table of body parts into the physics components of a bone's prefab object. PartOf
 * looks a bone up in that table, and HasRagdollBody and AddRagdollParts both go through it, so
 * they agree on which bones take part. AddRagdollParts writes the rigid body, the collider and
 * then a joint that refers to the parent bone by its rig name, while RagdollControllerJson names
 * the hips as the root. The table is built once, on first use, and then only read.
 */
#include "contentgen/ragdoll_assets.h"

#include "game/fighters/fighter_layers.h"

namespace contentgen {
namespace {

using nlohmann::ordered_json;

struct Part {
  Bone bone;
  Bone joinedTo;  // the body above it (Hips for the hips: no joint)
  ordered_json collider;
  float twist, swing1, swing2;
};

// The bone's origin is at one end and the capsule runs along +y, overshooting by half a radius at
// both ends: length 0.4 and radius 0.07 give height 0.47, from -0.035 to 0.435.
ordered_json Capsule(float length, float radius) {
  return {{"type", "CapsuleCollider"},
          {"center", {0, length * 0.5, 0}},
          {"radius", radius},
          {"height", length + radius},
          {"direction", "Y"}};
}
ordered_json Box(float cy, float w, float h, float d) {
  return {{"type", "BoxCollider"}, {"center", {0, cy, 0}}, {"size", {w, h, d}}};
}

// Limits are measured from the bind pose (the T-pose), where the joints first take part, and
// are wide, so that a body launched from any pose does not snap.
const std::vector<Part>& Parts() {
  static const std::vector<Part> parts = {
      {Bone::Hips, Bone::Hips, Box(0.0f, 0.42f, 0.22f, 0.26f), 0, 0, 0},
      {Bone::Spine, Bone::Hips, Box(0.22f, 0.48f, 0.42f, 0.28f), 20, 35, 25},
      {Bone::Head, Bone::Spine, Box(0.24f, 0.42f, 0.44f, 0.42f), 40, 40, 40},
      {Bone::LeftUpperArm, Bone::Spine, Capsule(0.2f, 0.08f), 45, 110, 110},
      {Bone::RightUpperArm, Bone::Spine, Capsule(0.2f, 0.08f), 45, 110, 110},
      {Bone::LeftLowerArm, Bone::LeftUpperArm, Capsule(0.4f, 0.07f), 20, 130, 40},
      {Bone::RightLowerArm, Bone::RightUpperArm, Capsule(0.4f, 0.07f), 20, 130, 40},
      {Bone::LeftUpperLeg, Bone::Hips, Capsule(0.3f, 0.09f), 20, 100, 50},
      {Bone::RightUpperLeg, Bone::Hips, Capsule(0.3f, 0.09f), 20, 100, 50},
      {Bone::LeftLowerLeg, Bone::LeftUpperLeg, Capsule(0.4f, 0.08f), 10, 120, 25},
      {Bone::RightLowerLeg, Bone::RightUpperLeg, Capsule(0.4f, 0.08f), 10, 120, 25},
  };
  return parts;
}

// The pointer stays valid because the static table never changes.
const Part* PartOf(Bone b) {
  for (const Part& p : Parts())
    if (p.bone == b) return &p;
  return nullptr;
}

}  // namespace

bool HasRagdollBody(Bone b) { return PartOf(b) != nullptr; }

void AddRagdollParts(const Rig& rig, int bone, ordered_json& boneObject) {
  const Part* p = PartOf(Bone(bone));
  if (!p) return;
  ordered_json& components = boneObject["components"];
  components.push_back(
      {{"type", "RigidBody"}, {"mass", 1.0}, {"isKinematic", true}, {"drag", 0.05}, {"angularDrag", 0.8}});
  components.push_back(p->collider);
  if (p->joinedTo != p->bone) {
    components.push_back({{"type", "CharacterJoint"},
                          {"connectedBody", rig.bones[Index(p->joinedTo)].name},
                          {"axis", {0, 1, 0}},
                          {"swingAxis", {1, 0, 0}},
                          {"lowTwistLimit", -p->twist},
                          {"highTwistLimit", p->twist},
                          {"swing1Limit", p->swing1},
                          {"swing2Limit", p->swing2}});
  }
  // Set last: ordered_json keeps its members in a vector, so adding a key here can move the array
  // that `components` refers to.
  boneObject["layer"] = game::layers::kRagdoll;
}

ordered_json RagdollControllerJson(const Rig& rig) {
  return {{"type", "RagdollController"}, {"_rootIK", rig.bones[Index(Bone::Hips)].name}};
}

}  // namespace contentgen
