// Scene JSON (scenes/*.json) through the scene builder and the asset store: built as a scene
// load builds it (its objects created and enabled), then unloaded. A refusal names the file.
#include "fuzz_engine.h"

#include "engine/scene/scene.h"

VD_FUZZ_TARGET(scene) {
  fuzz::ScratchEngine scratch("scene");
  scratch.WriteContent("scenes/Fuzz.json", fuzz::Text(data, size));
  vd::Engine& engine = scratch.Start();
  std::string error;
  vd::Scene* scene = engine.Scenes().LoadNow("Fuzz", &error);
  if (!scene) {
    fuzz::Check(error.find("scenes/Fuzz.json") != std::string::npos, "a refusal that does not name the file: {}",
                error);
    return;
  }
  // Operations complete one a frame, and the scene's objects may have asked for loads first.
  auto unload = engine.Scenes().UnloadAsync(scene);
  fuzz::Check(scratch.Runner().RunUntil([&] { return unload->IsDone(); }, 30), "the unload never completed");
  fuzz::Check(engine.Scenes().FindScene("Fuzz") == nullptr, "the scene did not unload");
  scratch.Stop();
}
