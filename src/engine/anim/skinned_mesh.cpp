/*
 * Turns the flat number arrays of a mesh file into per-vertex and per-bone records, and writes
 * them back in the same form. A mesh comes in through OnAfterLoad when read from a file or through
 * SetData when made in code; both bring weights and UVs to the vertex count, cut the triangle list
 * to whole triples and end in Check. Check needs those sizes settled and the bind poses in place,
 * because their count is the number of bones. After it, a weighted bone index names an existing
 * bind pose and each triangle names existing vertices.
 */
#include "engine/anim/skinned_mesh.h"

#include "engine/core/log.h"

#include <cmath>

namespace vd {

void SkinnedMesh::Describe(TypeBuilder<SkinnedMesh>& t) {
  // The fields fill the as-read arrays, not the ones the accessors return; OnAfterLoad converts
  // the first set into the second and then empties it.
  t.Field("positions", &SkinnedMesh::_filePositions);
  t.Field("boneIndices", &SkinnedMesh::_fileIndices);
  t.Field("boneWeights", &SkinnedMesh::_fileWeights);
  t.Field("bindPoses", &SkinnedMesh::_fileBindPoses);
  t.Field("uv0", &SkinnedMesh::_fileUv);
  t.Field("triangles", &SkinnedMesh::_fileTriangles);
}
VD_REGISTER(SkinnedMesh)

namespace {
template <class T>
void Release(PackedArray<T>& a) {
  // Swapping with a temporary frees the memory at once; clear() would keep the capacity for the
  // life of the mesh.
  std::vector<T>().swap(a.values);
}
}  // namespace

void SkinnedMesh::OnAfterLoad() {
  const std::string& me = Name();
  // Only warns; the cutting and filling is done by the code after each call. A `want` of -1, the
  // largest size_t, means there is no count to compare with, as for positions, whose own count
  // decides the number of vertices.
  auto per = [&](const char* field, size_t have, size_t each, size_t want) {
    if (have % each != 0) {
      Log::Warning("SkinnedMesh '{}': \"{}\" has {} values, not a multiple of {}; the rest is dropped", me, field, have,
                   each);
    }
    if (want != static_cast<size_t>(-1) && have / each != want) {
      Log::Warning("SkinnedMesh '{}': \"{}\" has {} entries for {} vertices; the missing ones are zero", me, field,
                   have / each, want);
    }
  };
  const auto& pos = _filePositions.values;
  per("positions", pos.size(), 3, static_cast<size_t>(-1));
  // Integer division drops an unfinished vertex: 10 floats give 3 vertices. The per-vertex arrays
  // below are all measured against this n.
  size_t n = pos.size() / 3;
  std::vector<Vec3> vertices(n);
  for (size_t i = 0; i < n; ++i) vertices[i] = Vec3(pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]);

  const auto& idx = _fileIndices.values;
  const auto& w = _fileWeights.values;
  per("boneIndices", idx.size(), 4, n);
  per("boneWeights", w.size(), 4, n);
  std::vector<BoneWeight> weights(n);
  for (size_t i = 0; i < n; ++i) {
    for (size_t k = 0; k < 4; ++k) {
      // Indices and weights are tested separately because either list may be short. With 4 values
      // for 2 vertices, vertex 1 keeps the zeros it was constructed with.
      if (4 * i + k < idx.size()) weights[i].index[k] = idx[4 * i + k];
      if (4 * i + k < w.size()) weights[i].weight[k] = w[4 * i + k];
    }
  }

  const auto& bp = _fileBindPoses.values;
  per("bindPoses", bp.size(), 16, static_cast<size_t>(-1));
  std::vector<Mat4> bindPoses(bp.size() / 16);
  for (size_t b = 0; b < bindPoses.size(); ++b) bindPoses[b] = glm::make_mat4(&bp[16 * b]);

  const auto& uv = _fileUv.values;
  std::vector<Vec2> uv0;
  // A mesh without UVs keeps an empty list instead of n zero UVs, and ToJson uses that to leave
  // the field out.
  if (!uv.empty()) {
    per("uv0", uv.size(), 2, n);
    uv0.resize(n);
    for (size_t i = 0; i < n && 2 * i + 1 < uv.size(); ++i) uv0[i] = Vec2(uv[2 * i], uv[2 * i + 1]);
  }

  const auto& tri = _fileTriangles.values;
  per("triangles", tri.size(), 3, static_cast<size_t>(-1));
  // Dividing and multiplying by 3 rounds down to whole triangles: 8 indices keep the first 6.
  std::vector<int32_t> triangles(tri.begin(), tri.begin() + static_cast<std::ptrdiff_t>(tri.size() / 3 * 3));

  // The references above (pos, idx, w, bp, uv, tri) name these arrays, so the conversion must be
  // finished before they are released.
  Release(_filePositions);
  Release(_fileIndices);
  Release(_fileWeights);
  Release(_fileBindPoses);
  Release(_fileUv);
  Release(_fileTriangles);
  _vertices = std::move(vertices);
  _weights = std::move(weights);
  _bindPoses = std::move(bindPoses);
  _uv0 = std::move(uv0);
  _triangles = std::move(triangles);
  Check();
}

void SkinnedMesh::SetData(std::vector<Vec3> vertices, std::vector<BoneWeight> weights, std::vector<Mat4> bindPoses,
                          std::vector<Vec2> uv0, std::vector<int32_t> triangles) {
  _vertices = std::move(vertices);
  _weights = std::move(weights);
  _bindPoses = std::move(bindPoses);
  _uv0 = std::move(uv0);
  _triangles = std::move(triangles);
  // BoneWeights() is kept as long as Vertices(), so one vertex number fits both; added records
  // have weight 0 in all four slots.
  if (_weights.size() != _vertices.size()) {
    Log::Warning("SkinnedMesh '{}': {} bone weight records for {} vertices; the missing ones are zero", Name(),
                 _weights.size(), _vertices.size());
    _weights.resize(_vertices.size());
  }
  // An empty list is allowed and means the mesh has no UVs.
  if (!_uv0.empty() && _uv0.size() != _vertices.size()) {
    Log::Warning("SkinnedMesh '{}': {} UVs for {} vertices; the missing ones are zero", Name(), _uv0.size(),
                 _vertices.size());
    _uv0.resize(_vertices.size());
  }
  if (_triangles.size() % 3 != 0) {
    Log::Warning("SkinnedMesh '{}': {} triangle indices, not a multiple of 3; the rest is dropped", Name(),
                 _triangles.size());
    _triangles.resize(_triangles.size() / 3 * 3);
  }
  Check();
}

void SkinnedMesh::Check() {
  // A bad bone index would send the skinning outside the bone matrices.
  const int bones = BoneCount();
  int bad = 0, first = -1;
  for (size_t i = 0; i < _weights.size(); ++i) {
    for (size_t k = 0; k < 4; ++k) {
      int32_t& b = _weights[i].index[k];
      if (b >= 0 && b < bones) continue;
      // A slot with weight 0 moves no vertex, so a stray index there is reset without being
      // counted. The other weights of the vertex stay as they are: with 0.75 on bone 2 and 0.25 on
      // bone 40 of 20, the vertex is left with 0.75.
      if (_weights[i].weight[k] != 0) {
        if (first < 0) first = static_cast<int>(i);
        ++bad;
      }
      b = 0;
      _weights[i].weight[k] = 0;
    }
  }
  if (bad > 0) {
    Log::Warning(
        "SkinnedMesh '{}': {} bone weights name a bone outside the {} bind poses (first at vertex {}); "
        "they are dropped",
        Name(), bad, bones, first);
  }
  const int32_t n = static_cast<int32_t>(_vertices.size());
  int badTriangles = 0;
  std::vector<int32_t> kept;
  kept.reserve(_triangles.size());
  // Written as t + 2 < size because size() - 2 would wrap around to a huge number on an empty
  // list.
  for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
    bool ok = true;
    for (size_t k = 0; k < 3; ++k) ok = ok && _triangles[t + k] >= 0 && _triangles[t + k] < n;
    if (!ok) {
      ++badTriangles;
      continue;
    }
    kept.insert(kept.end(), _triangles.begin() + static_cast<std::ptrdiff_t>(t),
                _triangles.begin() + static_cast<std::ptrdiff_t>(t + 3));
  }
  if (badTriangles > 0) {
    Log::Warning("SkinnedMesh '{}': {} triangles name a missing vertex; left out", Name(), badTriangles);
    // The filtered copy is needed only when something was left out; otherwise the list already
    // equals it.
    _triangles = std::move(kept);
  }
}

Json SkinnedMesh::ToJson(bool base64) const {
  std::vector<float> pos, w, bp, uv;
  std::vector<int32_t> idx;
  for (auto& v : _vertices) pos.insert(pos.end(), {v.x, v.y, v.z});
  for (auto& bw : _weights) {
    idx.insert(idx.end(), bw.index.begin(), bw.index.end());
    w.insert(w.end(), bw.weight.begin(), bw.weight.end());
  }
  // glm stores a matrix column by column, the order in which make_mat4 reads it when loading.
  for (auto& m : _bindPoses) bp.insert(bp.end(), glm::value_ptr(m), glm::value_ptr(m) + 16);
  for (auto& t : _uv0) uv.insert(uv.end(), {t.x, t.y});

  // Little-endian on every host, as the reader expects.
  auto pack = [&](const auto& values) -> Json {
    if (!base64) return values;
    std::vector<uint8_t> bytes(values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i) {
      uint32_t u;
      // Copies the bit pattern; a plain conversion to uint32_t would cut a weight of 0.5 down to
      // 0.
      std::memcpy(&u, &values[i], 4);
      // Lowest byte first: 1.0f has the bits 0x3F800000 and is written as 00 00 80 3F.
      for (int b = 0; b < 4; ++b) bytes[4 * i + static_cast<size_t>(b)] = static_cast<uint8_t>(u >> (8 * b));
    }
    return detail::EncodeBase64(bytes.data(), bytes.size());
  };
  Json j = {{"type", "SkinnedMesh"},
            {"positions", pack(pos)},
            {"boneIndices", pack(idx)},
            {"boneWeights", pack(w)},
            {"bindPoses", pack(bp)}};
  // Optional arrays are written only when they hold something, so a mesh without them reads back
  // without them.
  if (!uv.empty()) j["uv0"] = pack(uv);
  if (!_triangles.empty()) j["triangles"] = pack(_triangles);
  return j;
}

}  // namespace vd
