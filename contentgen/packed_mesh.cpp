/*
 * Turns the number lists of a mesh object into base64 text, choosing the element type by key and
 * keeping the key order.
 */
#include "contentgen/packed_mesh.h"

#include "engine/core/math.h"
#include "engine/serial/codec.h"

#include <string>
#include <vector>

namespace contentgen {
namespace {

template <class T>
std::string Pack(const nlohmann::ordered_json& list, const std::string& key) {
  vd::LoadContext ctx("packing " + key, nullptr);
  std::vector<T> values;
  // Reading into T first fixes the byte layout: three indices become 12 bytes, hence 16
  // characters.
  vd::Codec<std::vector<T>>::Read(values, vd::Json::parse(list.dump()), ctx);
  return vd::detail::EncodeBase64(values.data(), values.size() * sizeof(T));
}

}  // namespace

nlohmann::ordered_json PackedMesh(const nlohmann::ordered_json& mesh) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (auto& [key, value] : mesh.items()) {
    // Values that are not arrays pass through, so packing an already packed mesh changes nothing.
    if (!value.is_array()) {
      out[key] = value;
    } else if (key == "positions" || key == "normals") {
      out[key] = Pack<vd::Vec3>(value, key);
    } else if (key == "colors") {
      out[key] = Pack<vd::Color>(value, key);
    } else if (key == "uvs") {
      out[key] = Pack<vd::Vec2>(value, key);
    } else if (key == "indices") {
      out[key] = Pack<uint32_t>(value, key);
    } else {
      out[key] = value;
    }
  }
  return out;
}

}  // namespace contentgen
