/*
 * Finds the folders the game reads from and writes to, and proves that the data folder takes
 * files. DefaultDataFolder picks a path, and PrepareDataFolder creates it and writes a small probe
 * file there. ExecutableFolder gives the starting point that FindContentFolders searches from.
 * Apart from the logged complaint about a bad list, problems come back as return values: a
 * message, an empty path or a fallback folder.
 */
#include "engine/app/platform.h"

#include "engine/core/log.h"
#include "engine/serial/json_read.h"
#include "engine/store/atomic_file.h"

#include <SDL2/SDL.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace vd {

std::filesystem::path DefaultDataFolder() {
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("VD_DATA_DIR"); env && *env) return env;
  // SDL allocates this string, so it is copied into a path before SDL_free. Null leads to the
  // fallback under the working directory.
  if (char* p = SDL_GetPrefPath("VoxelDuel", "voxel-duel")) {
    std::filesystem::path path(p);
    SDL_free(p);
    return path;
  }
  return std::filesystem::current_path() / "voxel-duel-data";
}

bool PrepareDataFolder(const std::filesystem::path& folder, std::string& error) {
  auto fail = [&](const std::string& reason) {
    error = "cannot use the data folder '" + folder.string() + "': " + reason;
    return false;
  };
  if (folder.empty()) return fail("no folder given");
  std::error_code ec;
  // A folder that exists already is no error here.
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(ec.message());
  if (!std::filesystem::is_directory(folder, ec)) return fail("it is not a folder");
  // Permissions alone do not tell (a read-only file system, a full disk): write a file.
  const std::filesystem::path probe = folder / (".write-check-" + std::to_string(::getpid()));
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    if (!out) return fail(std::strerror(errno));
    out << "ok";
    // Two bytes would otherwise sit in the stream's buffer, and a full disk would show only at
    // closing, where nobody looks.
    out.flush();
    if (!out) {
      // Saved first, since removing the probe may overwrite errno.
      int e = errno;
      std::filesystem::remove(probe, ec);
      return fail(std::strerror(e));
    }
  }
  std::filesystem::remove(probe, ec);
  return true;
}

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path();
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path p(base);
    SDL_free(base);
    return p;
  }
  return {};
}

std::vector<std::filesystem::path> FindContentFolders(const std::filesystem::path& exeFolder) {
  std::error_code ec;
  const std::filesystem::path installed = exeFolder / "content";
  // The folder alone is not enough: without build.json in it the list beside the executable is
  // tried.
  if (std::filesystem::is_regular_file(installed / "build.json", ec)) return {installed};
  const std::filesystem::path list = exeFolder / "content-dirs.json";
  if (std::filesystem::is_regular_file(list, ec)) {
    try {
      auto text = ReadWholeFile(list);
      JsonRead read = ReadJson(text ? *text : std::string());
      if (!read.ok()) throw std::runtime_error(text ? read.error : "cannot be read");
      std::vector<std::filesystem::path> out;
      for (auto& d : read.value.at("contentDirs")) {
        std::filesystem::path p(d.get<std::string>());
        // With the executable in /b/bin, "../content" becomes /b/content; an absolute entry
        // ignores exeFolder.
        out.push_back((p.is_absolute() ? p : exeFolder / p).lexically_normal());
      }
      // An empty list falls through to the installed folder, as does a list that throws, for
      // example for lacking "contentDirs".
      if (!out.empty()) return out;
    } catch (const std::exception& e) {
      Log::Error("'{}' is unreadable: {}", list.string(), e.what());
    }
  }
  return {installed};
}

}  // namespace vd
