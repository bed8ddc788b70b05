// content-dirs.json, the list of content folders beside a program in the build tree: whatever
// it holds, the program gets folders to look in, and a list it cannot read is named.
#include "fuzz_target.h"

#include "engine/app/platform.h"
#include "engine/core/log.h"

VD_FUZZ_TARGET(content_dirs) {
  const std::filesystem::path folder = fuzz::Scratch("content_dirs");
  const std::filesystem::path list = folder / "content-dirs.json";
  fuzz::WriteFile(list, fuzz::Text(data, size));
  vd::LogCapture log;
  std::vector<std::filesystem::path> dirs = vd::FindContentFolders(folder);
  fuzz::Check(!dirs.empty(), "no content folder at all");
  for (auto& d : dirs) fuzz::Check(d.is_absolute(), "'{}' is not absolute", d.string());
  for (auto& line : log.Lines()) {
    fuzz::Check(line.text.find(list.string()) != std::string::npos, "a complaint that does not name the list: {}",
                line.text);
  }
  if (!log.Lines().empty()) {
    fuzz::Check(dirs.size() == 1 && dirs[0] == folder / "content", "an unreadable list still gave folders");
  }
}
