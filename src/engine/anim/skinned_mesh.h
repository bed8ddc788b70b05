// SkinnedMesh: the data of a mesh bound to bones: vertex positions, four bone weights per
// vertex, one bind pose per bone, the first UV set and optional triangles. Nothing draws it
// here; the voxel body reads it and places its cubes.
//
// File form (a data asset, e.g. "assets/meshes/Blue.json"); every array is flat:
//   {"type": "SkinnedMesh",
//    "positions":   [x0, y0, z0, x1, y1, z1, ...],           3 per vertex
//    "boneIndices": [i00, i01, i02, i03, i10, ...],          4 per vertex (int32)
//    "boneWeights": [w00, w01, w02, w03, w10, ...],          4 per vertex, weight k goes with index k
//    "bindPoses":   [m0[0][0], m0[0][1], ..., m0[3][3], ...], 16 per bone, column by column
//    "uv0":         [u0, v0, u1, v1, ...],                    2 per vertex (optional)
//    "triangles":   [a0, b0, c0, ...]}                        3 per triangle (optional)
// For big meshes any array may instead be a string: the base64 of its values as
// little-endian 32-bit floats (int32 for boneIndices and triangles), e.g.
//   "positions": "AACAPwAAAEAAAEBA..."
// ToJson(true) writes that form (about a third of the size of the number lists).
//
// Loading checks the data and warns naming the mesh: a bone index outside the bind poses
// loses its weight and points at bone 0, missing weights or UVs are zero, triangles naming a
// missing vertex are left out.
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/math.h"
#include "engine/object/type_builder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vd {

struct BoneWeight {
  std::array<int32_t, 4> index{0, 0, 0, 0};
  std::array<float, 4> weight{0, 0, 0, 0};
};

// A flat array of 32-bit values read from a number list or a base64 string.
template <class T>
struct PackedArray {
  std::vector<T> values;
};

class SkinnedMesh : public DataAsset {
  VD_TYPE(SkinnedMesh, DataAsset)
 public:
  static void Describe(TypeBuilder<SkinnedMesh>& t);

  int VertexCount() const { return static_cast<int>(_vertices.size()); }
  int BoneCount() const { return static_cast<int>(_bindPoses.size()); }
  const std::vector<Vec3>& Vertices() const { return _vertices; }
  const std::vector<BoneWeight>& BoneWeights() const { return _weights; }
  const std::vector<Mat4>& BindPoses() const { return _bindPoses; }
  const std::vector<Vec2>& Uv0() const { return _uv0; }
  const std::vector<int32_t>& Triangles() const { return _triangles; }

  // For meshes made in code (the content generator, tests); checked like a loaded one.
  void SetData(std::vector<Vec3> vertices, std::vector<BoneWeight> weights, std::vector<Mat4> bindPoses,
               std::vector<Vec2> uv0 = {}, std::vector<int32_t> triangles = {});
  // The file form; `base64` packs the arrays as strings.
  Json ToJson(bool base64) const;

  void OnAfterLoad() override;
  // Loaded skinned meshes are never edited (SetData is for meshes made in code).
  bool Unchanging() const override { return !Path().empty(); }

 private:
  void Check();

  // As read.
  PackedArray<float> _filePositions, _fileWeights, _fileBindPoses, _fileUv;
  PackedArray<int32_t> _fileIndices, _fileTriangles;

  std::vector<Vec3> _vertices;
  std::vector<BoneWeight> _weights;
  std::vector<Mat4> _bindPoses;
  std::vector<Vec2> _uv0;
  std::vector<int32_t> _triangles;
};

template <class T>
struct Codec<PackedArray<T>> {
  static_assert(sizeof(T) == 4);
  static void Read(PackedArray<T>& a, const Json& j, LoadContext& ctx) {
    a.values.clear();
    if (j.is_string()) {
      std::vector<uint8_t> bytes;
      if (!detail::DecodeBase64(j.get_ref<const std::string&>(), bytes)) ctx.Fail("not valid base64");
      if (bytes.size() % 4 != 0) ctx.Fail("base64 data is not a whole number of 32-bit values");
      a.values.resize(bytes.size() / 4);
      for (size_t i = 0; i < a.values.size(); ++i) {
        uint32_t u = static_cast<uint32_t>(bytes[4 * i]) | static_cast<uint32_t>(bytes[4 * i + 1]) << 8 |
                     static_cast<uint32_t>(bytes[4 * i + 2]) << 16 | static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
        std::memcpy(&a.values[i], &u, 4);
      }
      return;
    }
    if (!j.is_array()) ctx.Fail("expected a list of numbers or a base64 text");
    a.values.reserve(j.size());
    for (auto& v : j) {
      if constexpr (std::is_integral_v<T>) {
        if (!v.is_number_integer()) ctx.Fail("expected whole numbers in the list");
        a.values.push_back(v.get<T>());
      } else {
        if (!v.is_number()) ctx.Fail("expected numbers in the list");
        a.values.push_back(v.get<T>());
      }
    }
  }
  static Json Write(const PackedArray<T>& a, SaveContext&) { return a.values; }
};

}  // namespace vd
