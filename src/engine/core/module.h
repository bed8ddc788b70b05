// Engine modules: the services that own a frame phase of their own (physics, value
// animations, animators, drawing, audio, overlay, the SDK stand-ins). Each registers a factory
// once with VD_ENGINE_MODULE; every engine makes one of each, in order of their rank, and hands
// it the engine's context (core/context.h). A module finds another by type in a ModuleSet.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vd {

struct EngineContext;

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

namespace detail {
size_t NextModuleKey();
}  // namespace detail

// A small number per module type, handed out on first use: the type's slot in a ModuleSet.
template <class T>
size_t ModuleKey() {
  static const size_t key = detail::NextModuleKey();
  return key;
}

struct ModuleFactory {
  std::string name;
  int rank;
  size_t key;  // ModuleKey of the type it makes
  std::function<std::unique_ptr<EngineModule>(EngineContext&)> create;
};

class ModuleRegistry {
 public:
  static void Register(ModuleFactory factory);
  static std::vector<ModuleFactory> All();  // by rank
};

// The modules of one engine by type: one slot per module type, filled as each is made, so
// that finding one is an index, not a search.
class ModuleSet {
 public:
  template <class T>
  T* Find() const {
    const size_t key = ModuleKey<T>();
    return key < _slots.size() ? static_cast<T*>(_slots[key]) : nullptr;
  }
  void Put(size_t key, EngineModule* module);
  void Clear() { _slots.clear(); }

 private:
  std::vector<EngineModule*> _slots;
};

}  // namespace vd

#define VD_ENGINE_MODULE(Type, Rank)                                                                                \
  [[maybe_unused]] static const bool vd_module_##Type = [] {                                                        \
    ::vd::ModuleRegistry::Register(                                                                                 \
        {#Type, Rank, ::vd::ModuleKey<Type>(),                                                                      \
         [](::vd::EngineContext& c) -> std::unique_ptr<::vd::EngineModule> { return std::make_unique<Type>(c); }}); \
    return true;                                                                                                    \
  }()
