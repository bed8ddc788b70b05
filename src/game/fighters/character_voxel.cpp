/*
 * Skins a mesh on the processor and keeps one cube at each vertex, cube i at vertex i. CreateVoxel
 * bakes the cubes, Prepare copies the mesh data and hands out the owner, and Place poses the cubes
 * after frames until Break gives them to physics. Placement and break share `_boneMatrices`, from
 * which the break takes the rotation of its blocks. Weights, vertices and cubes are tied together
 * by index alone, so a mesh with another vertex order needs a new bake.
 */
#include "game/fighters/character_voxel.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"
#include "game/fighters/character.h"
#include "game/fighters/level_info.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

namespace game {

void CharacterVoxel::Describe(vd::TypeBuilder<CharacterVoxel>& t) {
  t.Field("_offset", &CharacterVoxel::_offset);
  t.Field("_fakeBones", &CharacterVoxel::_fakeBones);
  t.Field("_defaultColor", &CharacterVoxel::_defaultColor);
  t.Field("_texture2D", &CharacterVoxel::_texture2D);
  t.Field("_originalMesh", &CharacterVoxel::_originalMesh);
  t.Field("_voxelSample", &CharacterVoxel::_voxelSample);
  t.Field("_voxels", &CharacterVoxel::_voxels);
  t.Field("_weaponRight", &CharacterVoxel::_weaponRight);
  t.Field("_weaponLeft", &CharacterVoxel::_weaponLeft);
  t.Field("_blocks", &CharacterVoxel::_blocks);
  t.Method("CreateVoxel", &CharacterVoxel::CreateVoxel);
  t.Method("ShowVoxel", &CharacterVoxel::ShowVoxel);
  t.Method("HideVoxel", &CharacterVoxel::HideVoxel);
}
VD_REGISTER(CharacterVoxel)

void HandlePosVertexJob::Execute(int index) const {
  static const vd::Mat4 kZero(0.0f);
  const vd::BoneWeight& w = boneWeights[index];
  const float* b[4];
  for (int k = 0; k < 4; ++k) {
    const int bone = w.index[static_cast<size_t>(k)];
    // An index out of range takes the zero matrix, so its weight adds nothing; the other weights
    // are not scaled up to make up for it.
    b[k] = &(bone >= 0 && bone < boneCount ? boneMatrices[bone] : kZero)[0][0];
  }
  const float w0 = w.weight[0], w1 = w.weight[1], w2 = w.weight[2], w3 = w.weight[3];
  // Column-major: entry (row r, column c) is m[4 c + r].
  float m[16];
  // The matrices are blended first and the vertex is transformed once. With weights 0.75 and 0.25
  // on bones at x 0 and x 4, m[12] becomes 1.
  for (int e = 0; e < 16; ++e) m[e] = ((b[0][e] * w0 + b[1][e] * w1) + b[2][e] * w2) + b[3][e] * w3;
  // Each index touches only its own vertex, so the runs need no lock between them.
  vd::Vec3& v = vertices[index];
  const float x = v.x, y = v.y, z = v.z;
  v = {((m[0] * x + m[4] * y) + m[8] * z) + m[12], ((m[1] * x + m[5] * y) + m[9] * z) + m[13],
       ((m[2] * x + m[6] * y) + m[10] * z) + m[14]};
}

void CharacterVoxel::OnCreate() {
  _skin = vd::Ref<vd::SkinnedMeshRenderer>(GetComponent<vd::SkinnedMeshRenderer>());
  if (!_skin) {
    vd::Log::Warning("CharacterVoxel '{}': no skinned mesh renderer on the object; the cubes stay put",
                     GetObject().Name());
    return;
  }
  // The renderer stays as the source of mesh and bones but is not drawn; the cubes show the body.
  _skin->SetEnabled(false);
  _mesh = vd::Ref<vd::SkinnedMesh>(_skin->SharedMesh());
}

void CharacterVoxel::OnFirstFrame() { Prepare(); }

void CharacterVoxel::Prepare() {
  vd::SkinnedMesh* mesh = _mesh.Get();
  vd::SkinnedMeshRenderer* skin = _skin.Get();
  if (mesh && skin) {
    _vertexCount = mesh->VertexCount();
    const int bones = skin->BoneCount();
    if (mesh->BoneCount() < bones) {
      vd::Log::Warning("CharacterVoxel '{}': mesh '{}' has {} bind poses for {} bones; the cubes stay put",
                       GetObject().Name(), mesh->Path(), mesh->BoneCount(), bones);
    }
    // Never copies past the mesh's own bind poses. With 18 for 20 bones it copies 18, and the size
    // test in Place then stops the placement.
    _bindPoses.assign(mesh->BindPoses().begin(), mesh->BindPoses().begin() + std::min(bones, mesh->BoneCount()));
    // The cubes follow these transforms and not the renderer's own bones. Entry i has to stand for
    // bone i of the mesh, because weights and bind poses use the same index.
    _bones = _fakeBones;
    _boneWeights = mesh->BoneWeights();
    _baseVertices = mesh->Vertices();
    for (size_t i = 0; i < _boneWeights.size(); ++i) {
      const auto& w = _boneWeights[i];
      auto bad = std::find_if(w.index.begin(), w.index.end(), [&](int b) { return b < 0 || b >= bones; });
      if (bad != w.index.end()) {
        vd::Log::Warning("CharacterVoxel '{}': vertex {} is weighted to bone {} of {}; such weights count for nothing",
                         GetObject().Name(), i, *bad, bones);
        // The first bad vertex is enough for a warning; the weights are kept as they are and the
        // job skips the bad ones.
        break;
      }
    }
  } else {
    _vertexCount = 0;
  }
  Character* owner = GetComponentInParent<Character>();
  if (!owner) vd::Log::Warning("CharacterVoxel '{}': no fighter above it; its cubes have no owner", GetObject().Name());
  for (auto& v : _voxels) {
    if (v) v->SetOwner(owner);
  }
  _handlePosVertexJob = {};
}

void CharacterVoxel::OnAfterFrame() {
  if (_isBreak) return;
  Place();
}

void CharacterVoxel::Place() {
  ILevelInfo* level = ILevelInfo::Find();
  if (!level) return;
  // Outside a bonus level only odd frames go on, which halves the work: of frames 10, 11 and 12
  // only 11 places the cubes.
  if (!level->IsLevelBonus() && vd::Time::Frame() % 2 == 0) return;
  vd::SkinnedMeshRenderer* skin = _skin.Get();
  // The job indexes these arrays without tests of its own, so sizes have to be checked here.
  if (!skin || static_cast<int>(_baseVertices.size()) < _vertexCount ||
      static_cast<int>(_boneWeights.size()) < _vertexCount) {
    return;
  }
  const int boneCount = skin->BoneCount();
  if (static_cast<int>(_bones.size()) < boneCount || static_cast<int>(_bindPoses.size()) < boneCount) return;

  // A bone that is missing keeps its zero matrix and so counts for nothing, like an index out of
  // range.
  _boneMatrices.assign(static_cast<size_t>(boneCount), vd::Mat4(0.0f));
  for (int i = 0; i < boneCount; ++i) {
    if (vd::Transform* bone = _bones[static_cast<size_t>(i)].Get()) {
      // The bind pose takes a mesh vertex into the bone's space and the bone takes it out to the
      // world, so the job's results are world positions.
      _boneMatrices[static_cast<size_t>(i)] = bone->LocalToWorld() * _bindPoses[static_cast<size_t>(i)];
    }
  }
  // The job overwrites its input, so each placement starts from the rest vertices; otherwise the
  // motion would add up from one to the next.
  _vertices.assign(_baseVertices.begin(), _baseVertices.begin() + _vertexCount);

  _handlePosVertexJob = {_boneWeights.data(), _boneMatrices.data(), boneCount, _vertices.data()};
  try {
    const HandlePosVertexJob job = _handlePosVertexJob;
    _jobHandle = vd::JobSystem::Shared().Schedule(_vertexCount, 1, [job](int i) { job.Execute(i); });
    // The loop below reads the results and the next placement reuses the buffers, so the work must
    // be finished here.
    _jobHandle.Complete();
  } catch (const std::exception&) {
    // The cubes keep their last places when the job throws.
    return;
  }

  // The shift is given in the space of bone 5 and turns with it, so the list needs at least six
  // entries.
  if (_fakeBones.size() < 6 || !_fakeBones[5]) return;
  const vd::Vec3 d = _fakeBones[5]->TransformVector(_offset);

  // Every cube hangs below the body or one of its blocks, which stand where the body does
  // until the break: a parent's inverse is taken only when its place differs from the last.
  vd::Transform* parent = nullptr;
  vd::Mat4 parentWorld(1.0f), toParent(1.0f);
  bool first = true;
  for (int i = 0; i < _vertexCount; ++i) {
    if (i >= static_cast<int>(_voxels.size())) break;
    Voxel* voxel = _voxels[static_cast<size_t>(i)].Get();
    if (!voxel) break;
    const vd::Vec3 pos = _vertices[static_cast<size_t>(i)] + d;
    vd::Transform* t = voxel->CachedTransform();
    if (first || t->Parent() != parent) {
      vd::Transform* next = t->Parent();
      const vd::Mat4 world = next ? next->LocalToWorld() : vd::Mat4(1.0f);
      if (first || world != parentWorld) {
        parentWorld = world;
        toParent = next ? glm::inverse(world) : vd::Mat4(1.0f);
      }
      first = false;
      parent = next;
    }
    // The target is a world position, so it goes through the parent's inverse; without a parent,
    // local and world are the same.
    t->SetLocalPosition(parent ? vd::Vec3(toParent * vd::Vec4(pos, 1.0f)) : pos);
    // Two fixed vertices also carry the weapon anchors, which take the same shifted world position
    // as their cubes.
    if (i == kLeftWeaponVertex || i == kRightWeaponVertex) {
      vd::SceneObject* anchor = (i == kLeftWeaponVertex ? _weaponLeft : _weaponRight).Get();
      if (!anchor) break;
      anchor->GetTransform().SetPosition(pos);
    }
  }
}

void CharacterVoxel::Break() {
  if (_isBreak) return;
  // Stops OnAfterFrame from placing the cubes, which would pull them back from where physics moves
  // them.
  _isBreak = true;
  std::vector<bool> inBlock(_voxels.size(), false);
  // Blocks go first and mark their cubes, so that the loop below breaks only the loose ones.
  BreakBlocks(inBlock);
  int without = 0;
  for (size_t i = 0; i < _voxels.size(); ++i) {
    if (!inBlock[i] && _voxels[i] && !_voxels[i]->Break()) ++without;
  }
  if (without > 0) {
    vd::Log::Warning("CharacterVoxel '{}': {} cubes have no rigid body and stay where they are", GetObject().Name(),
                     without);
  }
}

// Gives the rotation of the blended bone matrix at a vertex. It is rebuilt from the first two
// columns, so that scale and shear from the blend drop out.
vd::Quat CharacterVoxel::SkinRotation(int vertex) const {
  const size_t v = static_cast<size_t>(vertex);
  glm::mat3 m(0.0f);
  if (v < _boneWeights.size()) {
    const vd::BoneWeight& w = _boneWeights[v];
    for (size_t k = 0; k < 4; ++k) {
      const int bone = w.index[k];
      if (bone >= 0 && bone < static_cast<int>(_boneMatrices.size())) {
        m += glm::mat3(_boneMatrices[static_cast<size_t>(bone)]) * w.weight[k];
      }
    }
  }
  const vd::Vec3 x = m[0], y = m[1];
  // Columns that are zero or parallel define no rotation, as when no bone index is in range; the
  // body's own rotation is used then.
  if (glm::length(x) < 1e-6f || glm::length(glm::cross(x, y)) < 1e-6f) return GetTransform().Rotation();
  const vd::Vec3 ux = glm::normalize(x);
  // For x = (2, 0, 0) and y = (1, 3, 0), ux is (1, 0, 0), the rest of y is (0, 3, 0) and uy is (0,
  // 1, 0): no rotation.
  const vd::Vec3 uy = glm::normalize(y - ux * glm::dot(y, ux));
  return glm::normalize(glm::quat_cast(glm::mat3(ux, uy, glm::cross(ux, uy))));
}

// Gathers the cubes directly below each block, moves the block to them, puts them back in place
// and only then starts its physics. `inBlock` must have one entry per cube; those handled here are
// set to true.
void CharacterVoxel::BreakBlocks(std::vector<bool>& inBlock) {
  if (_blocks.empty()) return;
  // The rotations come from the bone matrices of the last placement; before any, from the
  // bones as they stand.
  vd::SkinnedMeshRenderer* skin = _skin.Get();
  const int boneCount = skin ? skin->BoneCount() : 0;
  if (static_cast<int>(_boneMatrices.size()) != boneCount && static_cast<int>(_bones.size()) >= boneCount &&
      static_cast<int>(_bindPoses.size()) >= boneCount) {
    _boneMatrices.assign(static_cast<size_t>(boneCount), vd::Mat4(0.0f));
    for (int i = 0; i < boneCount; ++i) {
      if (vd::Transform* bone = _bones[static_cast<size_t>(i)].Get()) {
        _boneMatrices[static_cast<size_t>(i)] = bone->LocalToWorld() * _bindPoses[static_cast<size_t>(i)];
      }
    }
  }
  // Which block each cube hangs in.
  struct Block {
    vd::RigidBody* body = nullptr;
    vd::Vec3 sum{0};
    int count = 0;
    int first = -1;  // its first cube
    vd::Mat4 toBlock{1.0f};
  };
  std::vector<Block> blocks(_blocks.size());
  std::unordered_map<const vd::Transform*, size_t> byObject;
  for (size_t k = 0; k < _blocks.size(); ++k) {
    if (vd::RigidBody* body = _blocks[k].Get()) {
      blocks[k].body = body;
      // A body listed twice keeps its first index, so its cubes are not split between two entries.
      byObject.emplace(&body->GetTransform(), k);
    }
  }
  std::vector<int> blockOf(_voxels.size(), -1);
  std::vector<vd::Vec3> at(_voxels.size());
  for (size_t i = 0; i < _voxels.size(); ++i) {
    Voxel* v = _voxels[i].Get();
    if (!v) continue;
    vd::Transform* t = v->CachedTransform();
    auto it = t->Parent() ? byObject.find(t->Parent()) : byObject.end();
    if (it == byObject.end()) continue;
    Block& b = blocks[it->second];
    blockOf[i] = static_cast<int>(it->second);
    // World places are saved before any block moves, because a moving block carries its children
    // along.
    at[i] = t->Position();
    b.sum += at[i];
    // The count is still 0 at the first cube, whose vertex later gives the block its rotation.
    if (b.count++ == 0) b.first = static_cast<int>(i);
  }
  // Each block stands at its cubes' middle, turned as the skinning turned its first cube; its
  // cubes keep their places and take its axes, so that their boxes make its box.
  for (Block& b : blocks) {
    // A block without cubes has no middle to stand at; it is not moved, nor enabled below.
    if (!b.body || b.count == 0) continue;
    vd::Transform& t = b.body->GetTransform();
    // Cubes at x 1, 2 and 6 put the block at 9 / 3 = 3.
    t.SetPositionAndRotation(b.sum / static_cast<float>(b.count), SkinRotation(b.first));
    // Has to be read after the move, since it must undo the block's new placement.
    b.toBlock = t.WorldToLocal();
  }
  for (size_t i = 0; i < _voxels.size(); ++i) {
    if (blockOf[i] < 0) continue;
    Voxel* v = _voxels[i].Get();
    vd::Transform* t = v->CachedTransform();
    const vd::Mat4& toBlock = blocks[static_cast<size_t>(blockOf[i])].toBlock;
    // The saved world place is turned into the block's new space, so the cube does not jump: with
    // an unturned, unscaled block at x 3, a cube at x 1 gets local x -2.
    t->SetLocalPositionAndRotation(vd::Vec3(toBlock * vd::Vec4(at[i], 1.0f)), vd::Quat(1, 0, 0, 0));
    if (vd::RigidBody* own = v->GetComponent<vd::RigidBody>()) {
      // A cube simulated by its own body would part from its block.
      own->SetEnabled(false);
      own->SetKinematic(false);  // no longer held: it moves with its block
    }
    inBlock[i] = true;
  }
  for (Block& b : blocks) {
    // Enabled last, so that no block starts with its cubes still at their old local places.
    if (b.body && b.count > 0) b.body->SetEnabled(true);
  }
}

void CharacterVoxel::ShowVoxel() {
  for (auto& v : _voxels) {
    if (v) v->GetObject().SetActive(true);
  }
}

void CharacterVoxel::HideVoxel() {
  for (auto& v : _voxels) {
    if (v) v->GetObject().SetActive(false);
  }
}

// Bakes one cube per mesh vertex. The body's children are destroyed first, so a second bake does
// not pile up cubes; the sample must therefore not hang below the body.
void CharacterVoxel::CreateVoxel() {
  vd::Transform& body = GetTransform();
  while (body.ChildCount() > 0) vd::DestroyImmediately(&body.Child(body.ChildCount() - 1)->GetObject());
  vd::SkinnedMeshRenderer* skin = GetComponent<vd::SkinnedMeshRenderer>();
  vd::SkinnedMesh* mesh = skin ? skin->SharedMesh() : nullptr;
  Voxel* sample = _voxelSample.Get();
  if (!mesh || !sample) {
    vd::Log::Warning("CharacterVoxel '{}': the bake needs a skinned mesh and a sample cube", GetObject().Name());
    return;
  }
  _vertexCount = mesh->VertexCount();
  // One slot per vertex is made up front, so a failed copy leaves a gap and does not shift the
  // later cubes.
  _voxels.assign(static_cast<size_t>(_vertexCount), vd::Ref<Voxel>());
  for (int i = 0; i < _vertexCount; ++i) {
    vd::SceneObject* copy = vd::Clone(sample->GetObject(), &body);
    Voxel* voxel = copy ? copy->GetComponent<Voxel>() : nullptr;
    if (!voxel) continue;
    const vd::Vec3 v = mesh->Vertices()[static_cast<size_t>(i)];
    copy->GetTransform().SetPosition(v);
    voxel->MyColor = FindColorInOriginalMesh(v);
    voxel->SyncColor();
    _voxels[static_cast<size_t>(i)] = vd::Ref<Voxel>(voxel);
  }
}

// Returns the texture colour of the first original vertex near the given point, or white when
// there is no match, no uv, no mesh or no texture. It searches the whole list for each cube, a
// cost paid only in the bake.
vd::Color CharacterVoxel::FindColorInOriginalMesh(vd::Vec3 v) const {
  const vd::SkinnedMesh* mesh = _originalMesh.Get();
  const vd::Texture* texture = _texture2D.Get();
  if (!mesh || !texture) return vd::Color::White();
  // The point is shifted before it is compared: (0, 1.89, 0) is looked for at (0, 1, 0.02).
  const vd::Vec3 q(v.x, v.y - 0.89f, v.z + 0.02f);
  const auto& positions = mesh->Vertices();
  const auto& uvs = mesh->Uv0();
  for (size_t i = 0; i < positions.size(); ++i) {
    // The first vertex closer than 0.01 wins, even if a later one is nearer, so the order of the
    // original mesh can decide the colour.
    if (glm::distance(positions[i], q) < 0.01f) {
      return i < uvs.size() ? texture->SampleBilinear(uvs[i]) : vd::Color::White();
    }
  }
  return vd::Color::White();
}

}  // namespace game
