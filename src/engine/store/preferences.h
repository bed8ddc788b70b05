// Preferences store: int, float and string values by key, kept in memory and written to one
// file ("prefs.json" in the data folder) atomically on an explicit save, on pause and on
// quit. A file that does not parse is kept aside and the store starts empty.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace vd {

class Preferences {
 public:
  explicit Preferences(std::filesystem::path file);

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file if anything changed since the last save; false when writing failed.
  bool Save();
  const std::filesystem::path& File() const { return _file; }

 private:
  void Load();
  using Value = std::variant<int, float, std::string>;
  std::filesystem::path _file;
  std::map<std::string, Value, std::less<>> _values;
  bool _dirty = false;
};

}  // namespace vd
