// FileManager: file operations on names inside the persistent data folder. None throws: a
// failure writes one error line with the full path and the reason, and returns false.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

class FileManager {
 public:
  // The data folder joined with a plain relative name; empty for an absolute name, one that
  // climbs out with "..", or when no engine runs.
  static std::filesystem::path PathOf(std::string_view fileName);

  static bool IsExists(std::string_view fileName);
  // A missing file is a failure.
  static bool DeleteFile(std::string_view fileName);
  // Replaces the file atomically: a crash leaves the old content or the new one.
  static bool WriteToFile(std::string_view fileName, std::string_view fileContents);
  // `result` is "" on failure.
  static bool LoadFromFile(std::string_view fileName, std::string& result);
  // Renames over the target in one step; a missing source fails and leaves the target alone.
  static bool MoveFile(std::string_view fileName, std::string_view newFileName);
  // Empties the data folder (files and folders). Developer runs only; refuses a folder that
  // is not a dedicated one (empty path, the root or the home folder).
  static bool DeleteAllData();

  FileManager() = delete;
};

}  // namespace game
