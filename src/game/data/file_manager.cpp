/*
 * Reads, writes, moves and deletes files by name inside the engine's data folder. The calls that
 * take a name first turn it into a path with PathOf, where an empty path means the name was
 * refused. Failures end in a log line and a false result, and the filesystem calls report through
 * error codes instead of throwing. DeleteAllData takes no name: it empties the folder itself,
 * after checking the developer setting and the folder's location.
 */
#include "game/data/file_manager.h"

#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/store/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace game {
namespace fs = std::filesystem;

fs::path FileManager::PathOf(std::string_view fileName) {
  if (!vd::Engine::HasCurrent()) return {};
  // Only names inside the folder: joining an absolute name would replace the folder.
  std::string normal = vd::AssetStore::Normalize(fileName);
  // An empty name must stop here: joined to the folder it would give the folder itself, and a
  // delete or move would then act on that.
  if (normal.empty()) return {};
  return vd::Engine::Current().Config().dataDir / normal;
}

namespace {
// The path for messages: the joined one, or the name as given when it was refused.
std::string Shown(const fs::path& p, std::string_view name) { return p.empty() ? std::string(name) : p.string(); }
constexpr const char* kRefused = "not a file name inside the data folder";
}  // namespace

bool FileManager::IsExists(std::string_view fileName) {
  fs::path p = PathOf(fileName);
  std::error_code ec;
  bool exists = !p.empty() && fs::exists(p, ec);
  // A file that is merely absent sets no error code and gives false without a log line; a refused
  // name or a failed query is logged.
  if (p.empty() || ec) {
    vd::Log::Error("Failed to exists file {} with exception {}", Shown(p, fileName),
                   p.empty() ? kRefused : ec.message());
    return false;
  }
  return exists;
}

bool FileManager::DeleteFile(std::string_view fileName) {
  fs::path p = PathOf(fileName);
  std::error_code ec;
  if (p.empty()) {
    vd::Log::Error("Failed to delete file {} with exception {}", Shown(p, fileName), kRefused);
    return false;
  }
  // remove answers false both for a missing file and for a real error; only the error code tells
  // them apart.
  if (!fs::remove(p, ec)) {
    vd::Log::Error("Failed to delete file {} with exception {}", p.string(), ec ? ec.message() : "no such file");
    return false;
  }
  return true;
}

bool FileManager::WriteToFile(std::string_view fileName, std::string_view fileContents) {
  fs::path p = PathOf(fileName);
  if (p.empty()) {
    vd::Log::Error("Failed to write to {} with exception {}", Shown(p, fileName), kRefused);
    return false;
  }
  // Cleared first so that the message cannot show a value left by an earlier call. If it is still
  // 0 after a failure, the general text is used.
  errno = 0;
  if (!vd::WriteFileAtomic(p, fileContents)) {
    vd::Log::Error("Failed to write to {} with exception {}", p.string(),
                   errno ? std::strerror(errno) : "the file could not be replaced");
    return false;
  }
  return true;
}

bool FileManager::LoadFromFile(std::string_view fileName, std::string& result) {
  // Emptied before the first check, so a failed read leaves an empty string and not the caller's
  // old text.
  result.clear();
  fs::path p = PathOf(fileName);
  if (p.empty()) {
    vd::Log::Error("Failed to read from {} with exception {}", Shown(p, fileName), kRefused);
    return false;
  }
  std::error_code ec;
  // This turns away directories as well as missing files.
  if (!fs::is_regular_file(p, ec)) {
    vd::Log::Error("Failed to read from {} with exception {}", p.string(), ec ? ec.message() : "no such file");
    return false;
  }
  auto text = vd::ReadWholeFile(p);
  if (!text) {
    vd::Log::Error("Failed to read from {} with exception {}", p.string(), "the file cannot be read");
    return false;
  }
  result = std::move(*text);
  return true;
}

bool FileManager::MoveFile(std::string_view fileName, std::string_view newFileName) {
  fs::path from = PathOf(fileName);
  fs::path to = PathOf(newFileName);
  if (from.empty() || to.empty()) {
    vd::Log::Error("Failed to move file from {} to {} with exception {}", Shown(from, fileName), Shown(to, newFileName),
                   kRefused);
    return false;
  }
  std::error_code ec;
  if (!fs::exists(from, ec)) {
    // The target stays: it may be the only good copy left.
    vd::Log::Error("Failed to move file from {} to {} with exception {}", from.string(), to.string(),
                   ec ? ec.message() : "no such file");
    return false;
  }
  // An existing target file is replaced by the rename.
  fs::rename(from, to, ec);
  if (ec) {
    vd::Log::Error("Failed to move file from {} to {} with exception {}", from.string(), to.string(), ec.message());
    return false;
  }
  return true;
}

bool FileManager::DeleteAllData() {
  if (!vd::Engine::HasCurrent()) return false;
  const vd::Engine& engine = vd::Engine::Current();
  if (!engine.Config().developer) {
    vd::Log::Warning("FileManager: deleting all data is a developer tool; refused");
    return false;
  }
  std::error_code ec;
  // Links and dots are resolved before the comparisons, so a folder written as "/data/.." is
  // recognised as the root when "/data" is a plain directory.
  fs::path folder = fs::weakly_canonical(engine.Config().dataDir, ec);
  const char* home = std::getenv("HOME");
  // The home lookup has its own error code, so a failure there is not taken for a failure of the
  // data folder.
  std::error_code hec;
  bool isHome = home && *home && fs::weakly_canonical(home, hec) == folder;
  if (engine.Config().dataDir.empty() || ec || folder == folder.root_path() || isHome) {
    vd::Log::Error("FileManager: '{}' is not a dedicated data folder; nothing deleted",
                   engine.Config().dataDir.string());
    return false;
  }
  // The paths are collected before the first removal, because it is unspecified whether a
  // directory iterator notices entries deleted while it runs.
  std::vector<fs::path> entries;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    entries.push_back(it->path());
  }
  // A listing that breaks off makes the result false, but the entries found up to then are still
  // removed.
  bool ok = !ec;
  if (ec) vd::Log::Error("Failed to delete file {} with exception {}", folder.string(), ec.message());
  for (auto& e : entries) {
    // A fresh code per entry lets the loop go on after a failure. The folder itself stays, as only
    // its contents are removed.
    std::error_code rec;
    fs::remove_all(e, rec);
    if (rec) {
      vd::Log::Error("Failed to delete file {} with exception {}", e.string(), rec.message());
      ok = false;
    }
  }
  return ok;
}

}  // namespace game
