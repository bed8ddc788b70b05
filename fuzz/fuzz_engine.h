// A headless engine for one fuzz input: its own data folder and a content folder searched
// before the project's, both emptied for every input, so that inputs do not see each other.
#pragma once

#include "fuzz_target.h"

#include "engine/app/engine.h"
#include "engine/app/headless.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz {

class ScratchEngine {
 public:
  explicit ScratchEngine(std::string_view tag) {
    std::filesystem::path root = Scratch(tag);
    _data = root / "data";
    _content = root / "content";
    std::filesystem::create_directories(_data);
    std::filesystem::create_directories(_content);
  }

  const std::filesystem::path& Data() const { return _data; }
  const std::filesystem::path& Content() const { return _content; }
  // Files to place before Start: below the data folder, or below the scratch content folder.
  void WriteData(const std::string& relative, std::string_view bytes) const { WriteFile(_data / relative, bytes); }
  void WriteContent(const std::string& relative, std::string_view bytes) const {
    WriteFile(_content / relative, bytes);
  }

  vd::Engine& Start(bool developer = false) {
    vd::EngineConfig config;
    config.dataDir = _data;
    config.contentDirs.push_back(_content);
    for (auto& d : ProjectContent()) config.contentDirs.push_back(d);
    config.seed = 7;
    config.developer = developer;
    _runner = std::make_unique<vd::HeadlessRunner>(config);
    return _runner->GetEngine();
  }
  vd::HeadlessRunner& Runner() { return *_runner; }
  vd::Engine& Engine() { return _runner->GetEngine(); }
  void Stop() { _runner.reset(); }

 private:
  std::filesystem::path _data, _content;
  std::unique_ptr<vd::HeadlessRunner> _runner;
};

// The game's persistent-managers scene with only the objects of these ids (the catalogs, the data
// manager, the services bridge...), as "scenes/<name>.json" in the scratch content: the real
// set-up of those objects without the music and sounds that the rest loads.
inline void WriteManagersScene(const ScratchEngine& scratch, const std::string& name,
                               const std::vector<std::string>& keep) {
  std::string text;
  for (auto& dir : ProjectContent()) {
    text = ReadFile(dir / "scenes/PersistentManagers.json");
    if (text != "<missing>") break;
  }
  nlohmann::json scene = nlohmann::json::parse(text, nullptr, false);
  Check(scene.is_object() && scene.contains("objects"), "no persistent-managers scene in the project's content");
  nlohmann::json kept = nlohmann::json::array();
  for (auto& o : scene["objects"]) {
    if (o.contains("id") && std::find(keep.begin(), keep.end(), o["id"].get<std::string>()) != keep.end()) {
      kept.push_back(o);
    }
  }
  Check(kept.size() == keep.size(), "the persistent-managers scene lacks some of the objects asked for");
  scratch.WriteContent("scenes/" + name + ".json", nlohmann::json{{"objects", kept}}.dump());
}

// Every warning and error of `log` names `what` (a file); `context` says what was going on.
inline void CheckNamed(const vd::LogCapture& log, std::string_view what, std::string_view context) {
  for (auto& line : log.Lines()) {
    if (line.level == vd::LogLevel::Info) continue;
    Check(line.text.find(what) != std::string::npos, "{}: a complaint that does not name '{}': {}", context, what,
          line.text);
  }
}

}  // namespace fuzz
