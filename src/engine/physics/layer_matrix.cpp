#include "engine/physics/layer_matrix.h"

#include "engine/core/log.h"
#include "engine/serial/json_read.h"

#include <nlohmann/json.hpp>

namespace vd {

void LayerMatrix::Set(int a, int b, bool collide) {
  if (!IsLayer(a) || !IsLayer(b)) {
    Log::Warning("Layer pair ({}, {}) is outside 0..31; the layer matrix is unchanged", a, b);
    return;
  }
  auto set = [&](int row, int column) {
    uint32_t bit = 1u << column;
    auto& r = _rows[static_cast<size_t>(row)];
    r = collide ? (r | bit) : (r & ~bit);
  };
  set(a, b);
  set(b, a);
}

bool LayerMatrix::Load(std::string_view text, std::string_view source) {
  const nlohmann::json j = ReadJson(text).value;
  if (!j.is_object()) {
    Log::Warning("{}: not a JSON object; the layer matrix keeps its values", source);
    return false;
  }
  if (!j.contains("disabledLayerPairs")) return true;
  const auto& pairs = j["disabledLayerPairs"];
  if (!pairs.is_array()) {
    Log::Warning("{}: disabledLayerPairs must be a list of [a, b] pairs", source);
    return true;
  }
  for (size_t i = 0; i < pairs.size(); ++i) {
    const auto& p = pairs[i];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_number_integer() ||
        !IsLayer(p[0].get<int>()) || !IsLayer(p[1].get<int>())) {
      Log::Warning("{}: disabledLayerPairs[{}] = {} is not a pair of layers in 0..31; skipped", source, i, DescribeJson(p));
      continue;
    }
    Set(p[0].get<int>(), p[1].get<int>(), false);
  }
  return true;
}

}  // namespace vd
