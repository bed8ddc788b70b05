// Save-file store: a serialisable record stored under a string key, one file per key in the
// "saves" folder of the data folder, written atomically with the previous good copy kept.
// A load that fails reports it (never throws into game code) and never touches the file.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vd {

class SaveFileStore {
 public:
  explicit SaveFileStore(std::filesystem::path folder);

  enum class LoadStatus { Ok, Missing, Unreadable, RecoveredPrevious };
  struct LoadResult {
    LoadStatus status = LoadStatus::Missing;
    nlohmann::json value;
    std::string error;
    bool ok() const { return status == LoadStatus::Ok || status == LoadStatus::RecoveredPrevious; }
  };

  // Decides whether a parsed copy is usable; false with the reason in `error`.
  using Accept = std::function<bool(const nlohmann::json& value, std::string& error)>;

  bool Save(std::string_view key, const nlohmann::json& value);
  // The current copy; when it does not parse (or `accept` refuses it), the previous good copy
  // (status says so, `error` says what was wrong with the current one). Logs nothing: the
  // caller tells the player's log what it did about it.
  LoadResult Load(std::string_view key, const Accept& accept = {}) const;
  // The previous copy alone (Ok, Missing or Unreadable): for a caller that finds the current
  // copy readable but damaged and wants to see whether the previous one is whole.
  LoadResult LoadPrevious(std::string_view key, const Accept& accept = {}) const;
  bool Exists(std::string_view key) const;
  bool Delete(std::string_view key);
  // Moves the unreadable current (or previous) copy aside under a new name; returns that path.
  std::optional<std::filesystem::path> KeepAside(std::string_view key, bool previous = false);
  bool HasCurrent(std::string_view key) const;
  bool HasPrevious(std::string_view key) const;

  // Removes the temporary files that an interrupted save left in the folder (start-up).
  void RemoveLeftovers();

  // Keys are letters, digits, '_', '-' and '.', not starting with '.'; others are refused.
  static bool IsValidKey(std::string_view key);
  std::filesystem::path FileOf(std::string_view key) const;
  std::filesystem::path PreviousOf(std::string_view key) const;
  const std::filesystem::path& Folder() const { return _folder; }

 private:
  std::filesystem::path _folder;
};

}  // namespace vd
