// Prefab JSON (prefabs/*.json) through the asset store and the scene builder: as an instance
// in a scene file, and made at run time as pools and spawners make them. A refusal names
// the file.
#include "fuzz_engine.h"

#include "engine/scene/scene.h"
#include "engine/scene/world.h"

VD_FUZZ_TARGET(prefab) {
  fuzz::ScratchEngine scratch("prefab");
  scratch.WriteContent("prefabs/Fuzz.json", fuzz::Text(data, size));
  scratch.WriteContent("scenes/Host.json", R"({"objects": [{"id": "host", "name": "Host"},
    {"id": "instance", "prefab": "prefabs/Fuzz.json"}]})");
  vd::Engine& engine = scratch.Start();
  std::string error;
  vd::Scene* scene = engine.Scenes().LoadNow("Host", &error);
  if (!scene) {
    fuzz::Check(error.find("prefabs/Fuzz.json") != std::string::npos, "a refusal that does not name the file: {}",
                error);
    return;
  }
  vd::LogCapture log;
  vd::Prefab* prefab = engine.Assets().Load<vd::Prefab>("prefabs/Fuzz.json");
  fuzz::Check(prefab != nullptr, "the prefab of a built instance does not load");
  vd::SceneObject* made = vd::Instantiate(*prefab);
  if (!made) {
    fuzz::Check(log.Contains("prefabs/Fuzz.json"), "a run-time refusal that does not name the file");
  }
  engine.Scenes().UnloadAsync(scene);
  scratch.Runner().Frame();
  scratch.Stop();
}
