/*
 * Keeps typed values in a map and mirrors them to a JSON file in which each entry is tagged with
 * its kind. The constructor loads the file, the getters and setters touch only memory, and Save
 * writes the whole map back. A dirty flag links these steps: changes set it, and only a successful
 * write clears it. ReadEntry and Save must agree on the tags "i", "f" and "s".
 */
#include "engine/store/preferences.h"

#include "engine/core/log.h"
#include "engine/store/atomic_file.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace vd {

Preferences::Preferences(std::filesystem::path file) : _file(std::move(file)) { Load(); }

namespace {

// One stored entry ({"i": 3}, {"f": 1.5} or {"s": "text"}, so the kind survives the round
// trip); false with the reason when it is none of these or its number does not fit.
bool ReadEntry(const nlohmann::json& v, std::variant<int, float, std::string>& out, std::string& why) {
  // Exactly one member is required, so begin() below is that member and its key is the kind.
  if (!v.is_object() || v.size() != 1) {
    why = "not one of {\"i\": ...}, {\"f\": ...}, {\"s\": ...}";
    return false;
  }
  const std::string kind = v.begin().key();
  const nlohmann::json& value = v.begin().value();
  if (kind == "i") {
    // The unsigned test comes before the signed reads because 18446744073709551615 would turn into
    // -1 as int64_t and seem to fit. Checking for a whole number first keeps get from throwing on
    // other JSON types.
    bool fits = value.is_number_integer() && !(value.is_number_unsigned() && value.get<uint64_t>() > INT32_MAX) &&
                value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                value.get<int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) {
      why = value.is_number_integer() ? "the whole number " + value.dump() + " is outside 32 bits"
                                      : value.dump() + " is not a whole number";
      return false;
    }
    out = value.get<int>();
  } else if (kind == "f") {
    // Compared as double, before narrowing: 1e39 is beyond the float maximum of about 3.4e38 and
    // is refused. A whole number is accepted, so {"f": 2} loads as 2.0.
    if (!value.is_number() || std::abs(value.get<double>()) > std::numeric_limits<float>::max()) {
      why = value.dump() + " is not a number that fits a float";
      return false;
    }
    out = value.get<float>();
  } else if (kind == "s") {
    if (!value.is_string()) {
      why = value.dump() + " is not a text";
      return false;
    }
    out = value.get<std::string>();
  } else {
    why = "unknown kind '" + kind + "'";
    return false;
  }
  return true;
}

}  // namespace

void Preferences::Load() {
  for (auto& removed : RemoveWriteLeftovers(_file)) {
    Log::Info("Removed '{}', left by an interrupted save", removed.string());
  }
  auto text = ReadWholeFile(_file);
  // No readable file means an empty store without a warning, as on a first start.
  if (!text) return;
  nlohmann::json j;
  std::string error;
  try {
    j = nlohmann::json::parse(*text);
    // Valid JSON of another shape, such as a list, is treated like a syntax error.
    if (!j.is_object()) error = "not a JSON object";
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!error.empty()) {
    // Moving the file away keeps a later Save from writing over the only copy of the damaged data.
    auto aside = KeepAside(_file);
    Log::Warning("Preferences file '{}' is unreadable ({}); kept as '{}', starting empty", _file.string(), error,
                 aside ? aside->string() : std::string("?"));
    return;
  }
  // One bad entry costs only itself.
  for (auto& [key, v] : j.items()) {
    Value value;
    std::string why;
    if (ReadEntry(v, value, why)) {
      _values[key] = std::move(value);
    } else {
      Log::Warning("Preferences: '{}' dropped: {}", key, why);
      // Marks the store as changed so that the next Save writes the file without the dropped
      // entry.
      _dirty = true;
    }
  }
}

// Kinds are not converted: a key stored as the float 2.0 gives the fallback here, just like a
// missing key. The other getters follow the same rule.
int Preferences::GetInt(std::string_view key, int fallback) const {
  auto it = _values.find(key);
  if (it == _values.end() || !std::holds_alternative<int>(it->second)) return fallback;
  return std::get<int>(it->second);
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  auto it = _values.find(key);
  if (it == _values.end() || !std::holds_alternative<float>(it->second)) return fallback;
  return std::get<float>(it->second);
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  auto it = _values.find(key);
  if (it == _values.end() || !std::holds_alternative<std::string>(it->second)) return std::string(fallback);
  return std::get<std::string>(it->second);
}

void Preferences::SetInt(std::string_view key, int value) {
  // Replaces a value of another kind as well. operator[] needs a real std::string, while find
  // accepts the view directly through std::less<>.
  _values[std::string(key)] = value;
  _dirty = true;
}

void Preferences::SetFloat(std::string_view key, float value) {
  _values[std::string(key)] = value;
  _dirty = true;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  _values[std::string(key)] = std::string(value);
  _dirty = true;
}

bool Preferences::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void Preferences::DeleteKey(std::string_view key) {
  auto it = _values.find(key);
  // Deleting an unknown key leaves the store clean, so it does not cause a write.
  if (it != _values.end()) {
    _values.erase(it);
    _dirty = true;
  }
}

void Preferences::DeleteAll() {
  _values.clear();
  _dirty = true;
}

bool Preferences::Save() {
  if (!_dirty) return true;
  nlohmann::json j = nlohmann::json::object();
  for (auto& [key, v] : _values) {
    if (std::holds_alternative<int>(v)) {
      // The double braces build an object with one member, so the value 3 is stored as {"i": 3}.
      j[key] = {{"i", std::get<int>(v)}};
    } else if (std::holds_alternative<float>(v)) {
      j[key] = {{"f", std::get<float>(v)}};
    } else {
      j[key] = {{"s", std::get<std::string>(v)}};
    }
  }
  // After a failed write the store stays dirty, so the next Save tries again.
  if (!WriteFileAtomic(_file, j.dump(2))) return false;
  _dirty = false;
  return true;
}

}  // namespace vd
