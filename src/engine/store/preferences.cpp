#include "engine/store/preferences.h"

#include "engine/core/log.h"
#include "engine/store/atomic_file.h"

#include <nlohmann/json.hpp>

namespace vd {

Preferences::Preferences(std::filesystem::path file) : _file(std::move(file)) { Load(); }

void Preferences::Load() {
  auto text = ReadWholeFile(_file);
  if (!text) return;
  try {
    auto j = nlohmann::json::parse(*text);
    if (!j.is_object()) throw std::runtime_error("not an object");
    for (auto& [key, v] : j.items()) {
      // Stored as {"i": 3}, {"f": 1.5} or {"s": "text"} so the kind survives the round trip.
      if (!v.is_object() || v.size() != 1) throw std::runtime_error("bad entry '" + key + "'");
      if (v.contains("i")) {
        _values[key] = v["i"].get<int>();
      } else if (v.contains("f")) {
        _values[key] = v["f"].get<float>();
      } else if (v.contains("s")) {
        _values[key] = v["s"].get<std::string>();
      } else {
        throw std::runtime_error("bad entry '" + key + "'");
      }
    }
  } catch (const std::exception& e) {
    _values.clear();
    auto aside = KeepAside(_file);
    Log::Warning("Preferences file '{}' is unreadable ({}); kept as '{}', starting empty", _file.string(),
                 e.what(), aside ? aside->string() : std::string("?"));
  }
}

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
      j[key] = {{"i", std::get<int>(v)}};
    } else if (std::holds_alternative<float>(v)) {
      j[key] = {{"f", std::get<float>(v)}};
    } else {
      j[key] = {{"s", std::get<std::string>(v)}};
    }
  }
  if (!WriteFileAtomic(_file, j.dump(2))) return false;
  _dirty = false;
  return true;
}

}  // namespace vd
