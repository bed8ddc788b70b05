// Contact sheets: many screenshots on one PNG, in rows, each scaled to one width and captioned
// below in a given TrueType face, on a dark ground, so that a reviewer sees every screen of a
// run at a glance.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vd {

struct SheetTile {
  std::string caption;  // one line of ASCII
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows bottom-up, as textures and screenshots keep them
};

struct SheetOptions {
  int columns = 4;
  int tileWidth = 270;
  int gap = 16;
  int captionHeight = 40;
  std::filesystem::path font;  // a TrueType file; without one the captions are left out
};

// Writes the sheet; false with `error` when there is nothing to write or the file fails.
bool WriteContactSheet(const std::vector<SheetTile>& tiles, const SheetOptions& options,
                       const std::filesystem::path& file, std::string& error);

}  // namespace vd
