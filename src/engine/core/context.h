// EngineContext: what the engine's services and modules are handed by the frame loop that owns
// them (app/Engine): the run's settings, the clock, the object registry, the scenes, the routine
// runner, the delayed calls, the asset store, input, the main-thread queue, the trace and the
// modules. A module gets it at construction; the engine's free functions (Time, CreateObject,
// find-by-type, a module's Current()) reach the running one through CurrentContext().
//
// The services are only named here: a module includes the headers of those it uses, all of
// them below it.
#pragma once

#include "engine/core/module.h"

#include <filesystem>

namespace vd {

class AssetStore;
class DelayedCalls;
class FrameClock;
class Input;
class MainThreadQueue;
class ObjectSystem;
class RoutineScheduler;
class SceneSystem;
class TraceLog;

struct EngineContext {
  // The persistent data folder; nothing is written outside it.
  std::filesystem::path dataDir;
  bool headless = true;
  bool developer = false;

  FrameClock* clock = nullptr;
  ObjectSystem* objects = nullptr;
  SceneSystem* scenes = nullptr;
  AssetStore* assets = nullptr;
  RoutineScheduler* routines = nullptr;
  DelayedCalls* calls = nullptr;
  Input* input = nullptr;
  // Work handed to the main thread from any thread (SDK events, background results).
  MainThreadQueue* mainQueue = nullptr;
  // The run's trace (--trace), or null.
  TraceLog* trace = nullptr;
  ModuleSet modules;
};

// The context of the running engine. With none running it fails with one message that names
// `caller` and stops the program: a mistake in calling code, never a null dereference.
EngineContext& CurrentContext(const char* caller);
bool HasCurrentContext();
// The owner of a context makes it current for its life and puts back the previous one.
EngineContext* SetCurrentContext(EngineContext* context);

// The running engine's module of type T; null when no engine runs or it has none.
template <class T>
T* FindRunningModule() {
  return HasCurrentContext() ? CurrentContext("FindRunningModule").modules.Find<T>() : nullptr;
}

}  // namespace vd
