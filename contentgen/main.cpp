// contentgen --out <dir> --content <dir>: makes the content that is generated rather than
// drawn by hand (see export.h for the files). Deterministic: the same sources give
// byte-identical files. The authored content folder is accepted for the steps that will read it.
#include "contentgen/export.h"
#include "contentgen/humanoid.h"
#include "contentgen/skins.h"
#include "engine/core/log.h"

#include <string>
#include <string_view>

int main(int argc, char** argv) {
  std::string out, content;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--out" || arg == "--content") && i + 1 < argc) {
      (arg == "--out" ? out : content) = argv[++i];
    } else {
      vd::Log::Error("contentgen: unknown or incomplete argument \"{}\"", arg);
      vd::Log::Error("usage: contentgen --out <dir> [--content <dir>]");
      return 2;
    }
  }
  if (out.empty()) {
    vd::Log::Error("usage: contentgen --out <dir> [--content <dir>]");
    return 2;
  }

  const contentgen::Rig& rig = contentgen::HumanoidRig();
  const auto bodies = contentgen::BuildAllSkins(rig);
  if (!contentgen::WriteHumanoidContent(out, rig, bodies)) return 1;
  return 0;
}
