// CharacterVoxel: the voxel body of one skin. It sits on the object of a hidden skinned mesh
// with one vertex per cube, skins that mesh on the processor after every frame (every frame on
// bonus levels, odd frames on duel levels) in a parallel job over the vertices, and moves
// cube i to vertex i; the weapon anchors follow vertices 4 (left) and 159 (right). Break hands
// every cube to physics for good.
//
// The break: cubes that the content grouped into rigid blocks (`_blocks`: a switched-off
// rigid body on an object that holds neighbouring cubes, made by the content generator) fall
// as one body per block, each cube turned to its block's axes where it stood; the other cubes
// fall on their own bodies. Every cube keeps its tag, owner and collider, which answers hits
// on its block. A body without blocks breaks into one body per cube.
//
// The placement gives up for the frame, silently, when there is no level, when there are
// fewer fake bones than the renderer has bones, or fewer than six; with fewer cubes than
// vertices it places the cubes it has. A weight naming a bone the renderer does not have
// counts for nothing (a warning at preparation names the first such vertex).
#pragma once

#include "engine/anim/skinned_mesh.h"
#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/core/math.h"
#include "engine/jobs/job_system.h"
#include "engine/object/component.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/render/texture.h"
#include "game/fighters/voxel.h"

#include <vector>

namespace game {

// One work item per vertex: blend the four bone matrices by their weights, entry by entry in
// a fixed order, and move the vertex (mesh space in, world space out).
struct HandlePosVertexJob {
  const vd::BoneWeight* boneWeights = nullptr;
  const vd::Mat4* boneMatrices = nullptr;
  int boneCount = 0;  // indices outside [0, boneCount) count as a zero matrix
  vd::Vec3* vertices = nullptr;

  void Execute(int index) const;
};

class CharacterVoxel : public vd::Component {
  VD_TYPE(CharacterVoxel, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<CharacterVoxel>& t);

  static constexpr int kLeftWeaponVertex = 4;
  static constexpr int kRightWeaponVertex = 159;

  void Break();
  bool IsBreak() const { return _isBreak; }
  void ShowVoxel();
  void HideVoxel();

  const std::vector<vd::Ref<Voxel>>& Voxels() const { return _voxels; }
  int VertexCount() const { return _vertexCount; }

  // --- editor bake ---
  void CreateVoxel();
  vd::Color FindColorInOriginalMesh(vd::Vec3 v) const;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnAfterFrame() override;

 private:
  void Prepare();
  void Place();
  // Hands the blocks to physics; true for every cube that went with a block.
  void BreakBlocks(std::vector<bool>& inBlock);
  // The skinning's rotation of a vertex: its blend of bone matrices, squared up.
  vd::Quat SkinRotation(int vertex) const;

  // Configured.
  vd::Vec3 _offset{0};
  std::vector<vd::Ref<vd::Transform>> _fakeBones;
  vd::Color _defaultColor = vd::Color::White();
  vd::Ref<vd::Texture> _texture2D;
  vd::Ref<vd::SkinnedMesh> _originalMesh;
  vd::Ref<Voxel> _voxelSample;
  std::vector<vd::Ref<Voxel>> _voxels;
  vd::Ref<vd::SceneObject> _weaponRight;
  vd::Ref<vd::SceneObject> _weaponLeft;
  std::vector<vd::Ref<vd::RigidBody>> _blocks;

  // Run time.
  vd::Ref<vd::SkinnedMesh> _mesh;
  vd::Ref<vd::SkinnedMeshRenderer> _skin;
  vd::JobHandle _jobHandle;
  HandlePosVertexJob _handlePosVertexJob;
  std::vector<vd::BoneWeight> _boneWeights;
  std::vector<vd::Vec3> _baseVertices;
  std::vector<vd::Mat4> _bindPoses;
  std::vector<vd::Ref<vd::Transform>> _bones;
  int _vertexCount = 0;
  bool _isBreak = false;

  // The placement's buffers, kept between placements so that none costs an allocation; the
  // job reads the weights in place, which nothing changes while it runs.
  std::vector<vd::Vec3> _vertices;
  std::vector<vd::Mat4> _boneMatrices;
};

}  // namespace game
