/*
 * Turns layer names and JSON pair lists into bits of the symmetric layer table. Names go into one
 * process-wide map, which Load consults for entries written as text, so a name must be registered
 * before the content using it is loaded.
 */
#include "engine/physics/layer_matrix.h"

#include "engine/core/log.h"
#include "engine/serial/json_read.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace vd {

namespace {
// The map is built on first call, so static initialisers in other source files can register names
// whatever their order.
std::map<std::string, int, std::less<>>& Names() {
  static std::map<std::string, int, std::less<>> names;
  return names;
}

// A layer as the content writes it: its number or its name; -1 when it is neither.
int LayerOf(const nlohmann::json& j) {
  if (j.is_number_integer()) return LayerMatrix::IsLayer(j.get<int>()) ? j.get<int>() : -1;
  if (j.is_string()) return LayerNamed(j.get<std::string>());
  return -1;
}
}  // namespace

void NameLayer(std::string_view name, int layer) { Names()[std::string(name)] = layer; }

int LayerNamed(std::string_view name) {
  auto it = Names().find(name);
  return it == Names().end() ? -1 : it->second;
}

void LayerMatrix::Set(int a, int b, bool collide) {
  if (!IsLayer(a) || !IsLayer(b)) {
    Log::Warning("Layer pair ({}, {}) is outside 0..31; the layer matrix is unchanged", a, b);
    return;
  }
  // Set(2, 5, false) clears bit 5 in row 2, then bit 2 in row 5; both writes are needed because
  // Collide reads only row a.
  auto set = [&](int row, int column) {
    uint32_t bit = 1u << column;
    auto& r = _rows[static_cast<size_t>(row)];
    r = collide ? (r | bit) : (r & ~bit);
  };
  set(a, b);
  set(b, a);
}

// Load only clears bits, so exclusions already in the matrix stay.
bool LayerMatrix::Load(std::string_view text, std::string_view source) {
  const nlohmann::json j = ReadJson(text).value;
  if (!j.is_object()) {
    Log::Warning("{}: not a JSON object; the layer matrix keeps its values", source);
    return false;
  }
  // This check must precede the lookup: operator[] on a const JSON object requires the key to
  // exist.
  if (!j.contains("disabledLayerPairs")) return true;
  const auto& pairs = j["disabledLayerPairs"];
  if (!pairs.is_array()) {
    Log::Warning("{}: disabledLayerPairs must be a list of [a, b] pairs", source);
    return true;
  }
  for (size_t i = 0; i < pairs.size(); ++i) {
    const auto& p = pairs[i];
    // An entry of the wrong shape, such as [1, 2, 3], yields -1 twice and is skipped below.
    const int a = p.is_array() && p.size() == 2 ? LayerOf(p[0]) : -1;
    const int b = p.is_array() && p.size() == 2 ? LayerOf(p[1]) : -1;
    if (a < 0 || b < 0) {
      Log::Warning("{}: disabledLayerPairs[{}] = {} is not a pair of layers (0..31 or a layer's name); skipped", source,
                   i, DescribeJson(p));
      continue;
    }
    Set(a, b, false);
  }
  return true;
}

}  // namespace vd
