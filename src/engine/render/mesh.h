// Mesh: triangles with positions, normals, vertex colours and texture coordinates. Built-in
// meshes ("Cube", "Quad", "Sphere", "Capsule", "Cylinder") are made once per process; a mesh
// JSON asset carries generated models:
//
//   {"type": "Mesh", "positions": [[x, y, z], ...], "indices": [0, 1, 2, ...],
//    "normals": [...], "colors": [...], "uvs": [...]}      (the last three optional)
//
// Triangles wind clockwise seen from their front (the world is left-handed); missing normals
// are computed. The cube is 1 unit wide, the quad 1 x 1 facing -z, the sphere 1 across, the
// capsule and the cylinder 1 across and 2 tall along y.
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/math.h"
#include "engine/serial/codec.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vd {

class Mesh : public DataAsset {
  VD_TYPE(Mesh, DataAsset)
 public:
  static void Describe(TypeBuilder<Mesh>& t);

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Color> colors;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;

  // After editing the lists: fills what is missing, checks the indices, updates the bounds,
  // and marks it for upload. False (with a warning) when it had to be emptied.
  bool Apply();
  uint64_t Version() const { return _version; }
  Vec3 BoundsMin() const { return _boundsMin; }
  Vec3 BoundsMax() const { return _boundsMax; }

  // Appends a box (24 vertices with face normals) to the lists.
  void AddBox(Vec3 center, Vec3 size, Color color = Color::White());

  // A built-in mesh by name, or null.
  static Mesh* Builtin(std::string_view name);
  // Drawn magenta: stands for a mesh that could not be loaded.
  static Mesh* Placeholder();
  bool IsPlaceholder() const { return _placeholder; }
  bool IsBuiltin() const { return _builtin; }

  void OnAfterLoad() override { Apply(); }
  // Loaded meshes are never edited (a mesh made in code is no asset of a file).
  bool Unchanging() const override { return !Path().empty(); }

 private:
  Vec3 _boundsMin{0}, _boundsMax{0};
  uint64_t _version = 1;
  bool _placeholder = false;
  bool _builtin = false;
};

// A mesh reference is a built-in name or a mesh asset path; a missing one warns and draws
// the placeholder.
template <>
struct Codec<Ref<Mesh>> {
  static void Read(Ref<Mesh>& ref, const Json& j, LoadContext& ctx);
  static Json Write(const Ref<Mesh>& ref, SaveContext& ctx);
};

}  // namespace vd
