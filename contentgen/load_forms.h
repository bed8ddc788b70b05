// The generated content in the forms the engine loads fastest, made from what it would read
// otherwise, so that both load to the same:
// - mesh files with each list of numbers (positions, normals, colours, texture coordinates,
//   indices) packed as base64 text of its 32-bit values, read first from the written numbers
//   by the engine's own readers;
// - beside every generated prefab "<name>.json", its baked build plan "<name>.plan", which the
//   engine takes instead of reading the JSON as long as it was made from that very text.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace contentgen {

nlohmann::ordered_json PackedMesh(const nlohmann::ordered_json& mesh);

// Bakes every prefab under <out>/prefabs; false (with an error logged) when one does not read.
bool BakePrefabs(const std::string& out);

}  // namespace contentgen
