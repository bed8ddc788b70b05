// SkinnedMeshRenderer: a skinned mesh on an object with the bones that move it, in the order
// of the mesh's bind poses, and a root bone (which only matters for bounds). It draws nothing
// on its own; disabling it is how a body that places cubes instead hides the mesh.
//
//   {"type": "SkinnedMeshRenderer", "mesh": "assets/meshes/Blue.json",
//    "bones": ["hips", "spine", ...], "rootBone": "hips"}
#pragma once

#include "engine/anim/skinned_mesh.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/object/type_builder.h"

#include <vector>

namespace vd {

class SkinnedMeshRenderer : public Component {
  VD_TYPE(SkinnedMeshRenderer, Component)
 public:
  static void Describe(TypeBuilder<SkinnedMeshRenderer>& t);

  SkinnedMesh* SharedMesh() const { return _mesh.Get(); }
  void SetSharedMesh(SkinnedMesh* mesh) { _mesh = Ref<SkinnedMesh>(mesh); }
  // Entry i moves the vertices weighted to bone i; an entry may read as none.
  const std::vector<Ref<Transform>>& Bones() const { return _bones; }
  int BoneCount() const { return static_cast<int>(_bones.size()); }
  void SetBones(std::vector<Ref<Transform>> bones) { _bones = std::move(bones); }
  Transform* RootBone() const { return _rootBone.Get(); }
  void SetRootBone(Transform* bone) { _rootBone = Ref<Transform>(bone); }

 private:
  Ref<SkinnedMesh> _mesh;
  std::vector<Ref<Transform>> _bones;
  Ref<Transform> _rootBone;
};

}  // namespace vd
