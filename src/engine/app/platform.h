// Facts of the machine the game runs on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vd {

// The per-user persistent data folder: VD_DATA_DIR when set, else the platform's preference
// folder for the game.
std::filesystem::path DefaultDataFolder();

// Makes the data folder when it is missing and checks that files can be written in it; false
// with a message naming the folder and the system's reason otherwise.
bool PrepareDataFolder(const std::filesystem::path& folder, std::string& error);

// The folder of the running executable (empty when the system cannot tell).
std::filesystem::path ExecutableFolder();

// The content folders of a game whose executable sits in `exeFolder`, searched in order:
//  - installed (cmake --install, or an unpacked package): "content/" beside the executable,
//    authored and generated content merged;
//  - the build tree: the folders listed in "content-dirs.json" beside the executable
//    ({"contentDirs": [...]}, relative to it), written by the build.
// When neither is there, "content/" beside the executable, so that errors name it.
std::vector<std::filesystem::path> FindContentFolders(const std::filesystem::path& exeFolder);

}  // namespace vd
