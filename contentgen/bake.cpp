/*
 * Builds a reference mesh from cube centres and looks a cube's colour up in it. Both sides go
 * through ToReferenceSpace, so a cube finds its own vertex at distance 0.
 */
#include "contentgen/bake.h"

#include <algorithm>

namespace contentgen {

ReferenceMesh MakeReferenceMesh(const std::vector<vd::Vec3>& cubes, const std::vector<vd::Vec2>& uvs) {
  ReferenceMesh mesh;
  mesh.positions.reserve(cubes.size());
  for (const vd::Vec3& c : cubes) mesh.positions.push_back(ToReferenceSpace(c));
  mesh.uvs = uvs;
  // Missing UVs become (0, 0) and surplus ones are dropped, leaving one per position.
  mesh.uvs.resize(cubes.size(), vd::Vec2(0));
  return mesh;
}

vd::Color FindColorInReference(const ReferenceMesh& mesh, const Image& texture, vd::Vec3 cube) {
  const vd::Vec3 q = ToReferenceSpace(cube);
  const size_t n = std::min(mesh.positions.size(), mesh.uvs.size());
  for (size_t i = 0; i < n; ++i)
    if (glm::distance(mesh.positions[i], q) < 0.01f) return SampleBilinear(texture, mesh.uvs[i]);
  return vd::Color::White();
}

}  // namespace contentgen
