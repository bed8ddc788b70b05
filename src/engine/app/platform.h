// Facts of the machine the game runs on.
#pragma once

#include <filesystem>

namespace vd {

// The per-user persistent data folder: VD_DATA_DIR when set, else the platform's preference
// folder for the game.
std::filesystem::path DefaultDataFolder();

}  // namespace vd
