/*
 * Rewrites a mesh's number lists as base64 text and bakes build plans beside the prefab JSON
 * files. The two jobs share no state: PackedMesh maps one JSON object to another in memory, while
 * BakePrefabs works on files under the output folder. Baking has to run after the prefabs are
 * written, since a plan is made from the text found on disk.
 */
#include "contentgen/load_forms.h"

#include "contentgen/export.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/asset/build_plan.h"
#include "engine/serial/codec.h"

#include <filesystem>
#include <fstream>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace contentgen {
namespace {

template <class T>
std::string Pack(const nlohmann::ordered_json& list, const std::string& key) {
  vd::LoadContext ctx("packing " + key, nullptr);
  std::vector<T> values;
  // The list goes through text because it arrives as ordered_json and is read as vd::Json. Two
  // Vec3 entries give 24 bytes, so 32 base64 characters.
  vd::Codec<std::vector<T>>::Read(values, vd::Json::parse(list.dump()), ctx);
  return vd::detail::EncodeBase64(values.data(), values.size() * sizeof(T));
}

}  // namespace

nlohmann::ordered_json PackedMesh(const nlohmann::ordered_json& mesh) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (auto& [key, value] : mesh.items()) {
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

bool BakePrefabs(const std::string& out) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(out) / "prefabs";
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  }
  // Directory order is unspecified; sorting keeps the order of work and of log lines stable.
  std::sort(files.begin(), files.end());
  // A missing prefabs folder sets ec, which leaves no files and a false result.
  bool ok = !ec;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::path plan = file;
    plan.replace_extension(".plan");
    try {
      // A failed write or bake clears ok, yet the remaining prefabs are still tried.
      ok &= WriteFile(plan, vd::BuildPlan::Bake(text, fs::relative(file, out).generic_string()));
    } catch (const std::exception& e) {
      vd::Log::Error("contentgen: {} does not bake: {}", file.string(), e.what());
      ok = false;
    }
  }
  return ok;
}

}  // namespace contentgen
