// The rag doll of a skin: bodies with colliders on eleven of the rig's bones (hips, spine,
// head, both upper and lower arms and legs), each joined to the body above it by a character
// joint, all on the rag-doll layer (which does not meet the voxels), with equal masses so that
// the launch force moves every part alike. The hips carry the root body. The other bones
// (chest, neck, hands, feet) follow the bone above them.
#pragma once

#include "contentgen/humanoid.h"

#include <nlohmann/json.hpp>

namespace contentgen {

// True when the bone carries a body.
bool HasRagdollBody(Bone b);
// Adds the bone's body, collider and joint to its object (the prefab's bone object, id =
// the bone's name), and puts it on the rag-doll layer; bones without a body are left alone.
void AddRagdollParts(const Rig& rig, int bone, nlohmann::ordered_json& boneObject);
// The RagdollController of the skeleton object.
nlohmann::ordered_json RagdollControllerJson(const Rig& rig);

}  // namespace contentgen
