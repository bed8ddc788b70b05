// scene-dump: builds scenes from content in a headless engine and writes each as text (see
// engine/app/scene_dump.h), to compare two builds of the same content.
//
//   scene-dump --out DIR [--seed N] SCENE...
//
// The scenes load in the order given, each after the ones before it (as the game loads
// "PersistentManagers Forest_Summer Gameplay"); <out>/<SCENE>.txt is written for each.
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/app/scene_dump.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  std::filesystem::path out;
  std::vector<std::string> scenes;
  unsigned seed = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--seed" && i + 1 < argc) {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (!a.empty() && a[0] != '-') {
      scenes.emplace_back(a);
    } else {
      std::fprintf(stderr, "usage: scene-dump --out DIR [--seed N] SCENE...\n");
      return 2;
    }
  }
  if (out.empty() || scenes.empty()) {
    std::fprintf(stderr, "usage: scene-dump --out DIR [--seed N] SCENE...\n");
    return 2;
  }
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("scene-dump-" + std::to_string(seed));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(out);
  int status = 0;
  {
    vd::Log::SetStderrLevel(vd::LogLevel::Error);
    vd::EngineConfig config;
    config.dataDir = data;
    config.contentDirs = vd::EngineConfig::DefaultContentDirs();
    config.seed = seed;
    vd::Engine engine(config);
    for (auto& name : scenes) {
      vd::Scene* s = engine.Scenes().LoadNow(name);
      if (!s) {
        status = 1;
        continue;
      }
      std::ofstream(out / (name + ".txt"), std::ios::binary) << vd::DumpScene(*s);
    }
    engine.Shutdown();
  }
  std::filesystem::remove_all(data);
  return status;
}
