// Mesh files as the engine reads them fastest: each list of numbers (positions, normals,
// colours, texture coordinates, indices) packed as base64 text of its 32-bit values. The
// values are read from the written numbers by the engine's own readers first, so the packed
// file loads to exactly what the numbers would have loaded to.
#pragma once

#include <nlohmann/json.hpp>

namespace contentgen {

nlohmann::ordered_json PackedMesh(const nlohmann::ordered_json& mesh);

}  // namespace contentgen
