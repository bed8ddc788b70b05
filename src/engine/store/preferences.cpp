/*
 * Keeps typed values in a map and mirrors them in one JSON file, where each entry is an object
 * whose single key names the kind. The constructor loads the file once; after that the getters and
 * setters work on memory alone, and Save writes the whole map. _dirty links the two sides: changes
 * set it, and only a successful write clears it. Nothing here takes a lock, so calls from several
 * threads need one outside.
 */
#include "engine/store/preferences.h"

#include "engine/core/log.h"
#include "engine/serial/json_read.h"
#include "engine/store/atomic_file.h"

#include <cstdint>
#include <limits>

namespace vd {

Preferences::Preferences(std::filesystem::path file) : _file(std::move(file)) { Load(); }

namespace {

// One stored entry ({"i": 3}, {"f": 1.5} or {"s": "text"}, so the kind survives the round
// trip); false with the reason when it is none of these or its number does not fit.
bool ReadEntry(const nlohmann::json& v, std::variant<int, float, std::string>& out, std::string& why) {
  // The size check also guarantees that begin() below points at a member.
  if (!v.is_object() || v.size() != 1) {
    why = "not one of {\"i\": ...}, {\"f\": ...}, {\"s\": ...}";
    return false;
  }
  const std::string& kind = v.begin().key();
  const nlohmann::json& value = v.begin().value();
  if (kind == "i") {
    int64_t n = 0;
    // The limits passed are those of int, so the cast below loses nothing; 3000000000 is answered
    // with OutOfRange.
    switch (ReadWhole(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n)) {
      case NumberFit::Fits:
        out = static_cast<int>(n);
        return true;
      case NumberFit::OutOfRange:
        why = DescribeJson(value) + " is outside 32 bits";
        return false;
      case NumberFit::WrongKind:
        why = DescribeJson(value) + " is not a whole number";
        return false;
    }
  } else if (kind == "f") {
    double d = 0;
    // The lower bound is the negated maximum, since min() of a float type is its smallest positive
    // normal value, not its lowest.
    const double limit = std::numeric_limits<float>::max();
    // The range is checked as a double, before the cast: 1e39 is a valid double but is refused
    // here. A whole number such as {"f": 3} is accepted.
    if (ReadNumber(value, -limit, limit, d) != NumberFit::Fits) {
      why = DescribeJson(value) + " is not a number that fits a float";
      return false;
    }
    out = static_cast<float>(d);
    return true;
  } else if (kind == "s") {
    if (!value.is_string()) {
      why = DescribeJson(value) + " is not a text";
      return false;
    }
    out = value.get<std::string>();
    return true;
  }
  why = "unknown kind " + DescribeJson(nlohmann::json(kind));
  return false;
}

}  // namespace

void Preferences::Load() {
  // Done before reading: a leftover temporary file may be incomplete and is never used as a
  // source.
  for (auto& removed : RemoveWriteLeftovers(_file)) {
    Log::Info("Removed '{}', left by an interrupted save", removed.string());
  }
  auto text = ReadWholeFile(_file);
  // With no file, as on a first run, the store stays empty and nothing is marked for writing.
  if (!text) return;
  JsonRead read = ReadJson(*text);
  // Valid JSON of another kind, such as [1], counts as unreadable too, since entries can come only
  // from an object.
  std::string error = read.ok() && !read.value.is_object() ? "not a JSON object" : read.error;
  if (!error.empty()) {
    // The file is moved, not just reported, so that the next Save cannot overwrite what it held.
    auto aside = KeepAside(_file);
    Log::Warning("Preferences file '{}' is unreadable ({}); kept as '{}', starting empty", _file.string(), error,
                 aside ? aside->string() : std::string("?"));
    return;
  }
  // One bad entry costs only itself.
  for (auto& [key, v] : read.value.items()) {
    Value value;
    std::string why;
    if (ReadEntry(v, value, why)) {
      _values[key] = std::move(value);
    } else {
      Log::Warning("Preferences: '{}' dropped: {}", key, why);
      // Marks the store as changed, so the next Save writes the file without the dropped entry
      // even if nothing else is set.
      _dirty = true;
    }
  }
}

// A value of another kind gives the fallback and is not converted: after SetInt("a", 3),
// GetFloat("a", 1.0f) returns 1.0. The other getters follow the same rule.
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

// Replaces whatever the key held, its kind included. The store counts as changed even when the
// value is the same.
void Preferences::SetInt(std::string_view key, int value) {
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

// Deleting an absent key changes nothing and so causes no write.
void Preferences::DeleteKey(std::string_view key) {
  auto it = _values.find(key);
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
      // The double braces build an object with one member, {"i": 3}, the shape that ReadEntry
      // expects.
      j[key] = {{"i", std::get<int>(v)}};
    } else if (std::holds_alternative<float>(v)) {
      j[key] = {{"f", std::get<float>(v)}};
    } else {
      j[key] = {{"s", std::get<std::string>(v)}};
    }
  }
  // A failed write leaves _dirty set, so the next Save tries again with the values still in
  // memory.
  if (!WriteFileAtomic(_file, j.dump(2))) return false;
  _dirty = false;
  return true;
}

}  // namespace vd
