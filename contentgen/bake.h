// The colour bake of the cubes: every cube takes its colour from a textured reference mesh
// whose origin sits 0.89 below the body's and 0.02 behind it. The first reference vertex in
// index order closer than 0.01 to the shifted cube centre gives the colour, a bilinear sample
// of the texture at that vertex's UV; a cube with no such vertex is white.
#pragma once

#include "contentgen/image.h"

#include <vector>

namespace contentgen {

struct ReferenceMesh {
  std::vector<vd::Vec3> positions;
  std::vector<vd::Vec2> uvs;
};

// Where a body-space point falls in the reference mesh's space.
inline vd::Vec3 ToReferenceSpace(vd::Vec3 v) { return {v.x, v.y - 0.89f, v.z + 0.02f}; }

// A reference mesh that carries one vertex per cube, at the cube's place, with the cube's UV.
ReferenceMesh MakeReferenceMesh(const std::vector<vd::Vec3>& cubes, const std::vector<vd::Vec2>& uvs);

vd::Color FindColorInReference(const ReferenceMesh& mesh, const Image& texture, vd::Vec3 cube);

}  // namespace contentgen
