// Engine modules: the services that own a frame phase of their own (physics, value
// animations, animators, drawing, audio, overlay). Each registers a factory once with
// VD_ENGINE_MODULE; every engine instance makes one of each, in order of their rank.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vd {

class Engine;
struct EngineConfig;

class EngineModule {
 public:
  virtual ~EngineModule() = default;

  // Phase 5, once per fixed step, after the physics-step hooks.
  virtual void OnFixedStep(float dt) { (void)dt; }
  // Phase 6, before the per-frame hooks (the UI routes presses and clicks here, after the
  // first-frame hooks of newly shown widgets have run).
  virtual void OnBeforeFrameHooks() {}
  // Phase 8.
  virtual void OnTweenPhase() {}
  // Phase 9, before the after-frame hooks.
  virtual void OnAnimationPhase() {}
  // Phase 10: drawing and visibility; then the overlay pass brackets the overlay hooks.
  virtual void OnRenderPhase() {}
  virtual void OnBeginOverlay() {}
  virtual void OnEndOverlay() {}
  // After phase 12, when the frame is complete (presentation, audio mixing, pacing).
  virtual void OnFrameEnd() {}
  // Before the engine destroys its objects.
  virtual void OnShutdown() {}
};

struct ModuleFactory {
  std::string name;
  int rank;
  std::function<std::unique_ptr<EngineModule>(Engine&)> create;
};

class ModuleRegistry {
 public:
  static void Register(ModuleFactory factory);
  static std::vector<ModuleFactory> All();  // by rank
};

}  // namespace vd

#define VD_ENGINE_MODULE(Type, Rank)                                                    \
  [[maybe_unused]] static const bool vd_module_##Type = [] {                            \
    ::vd::ModuleRegistry::Register(                                                     \
        {#Type, Rank, [](::vd::Engine& e) -> std::unique_ptr<::vd::EngineModule> {      \
           return std::make_unique<Type>(e);                                            \
         }});                                                                           \
    return true;                                                                        \
  }()
