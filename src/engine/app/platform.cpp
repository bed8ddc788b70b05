#include "engine/app/platform.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace vd {

std::filesystem::path DefaultDataFolder() {
  if (const char* env = std::getenv("VD_DATA_DIR"); env && *env) return env;
  if (char* p = SDL_GetPrefPath("VoxelDuel", "voxel-duel")) {
    std::filesystem::path path(p);
    SDL_free(p);
    return path;
  }
  return std::filesystem::current_path() / "voxel-duel-data";
}

}  // namespace vd
