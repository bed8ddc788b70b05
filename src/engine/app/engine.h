// Engine: one running game. Owns the objects, scenes, assets, clocks, routines, input and
// stores, and the modules; runs a frame as twelve phases in a fixed order:
//
//    1 clocks                        7 step routines, delayed calls by name, main-thread
//    2 input sampling                  tasks, timed destroys
//                                    8 value animations
//    3 completed scene operations    9 animators, then after-frame hooks
//    4 first-frame hooks            10 drawing, visibility hooks, overlay
//    5 physics steps                11 end-of-frame waits
//    6 per-frame hooks              12 deferred destroys
#pragma once

#include "engine/core/context.h"
#include "engine/core/module.h"
#include "engine/time/clock.h"

#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace vd {

class ObjectSystem;
class SceneSystem;
class AssetStore;
class RoutineScheduler;
class DelayedCalls;
class Input;
class Preferences;
class SaveFileStore;
class MainThreadQueue;
class TraceLog;

struct EngineConfig {
  // The persistent data folder; nothing is written outside it.
  std::filesystem::path dataDir;
  // Content folders searched in order (authored content, then generated content).
  std::vector<std::filesystem::path> contentDirs;
  bool headless = true;
  int screenWidth = 540;
  int screenHeight = 960;
  bool developer = false;
  // Seed of the shared random generator; 0 picks one from the clock.
  unsigned seed = 0;

  static std::vector<std::filesystem::path> DefaultContentDirs();
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine, for the game's components; engine code below app/ is handed what it
  // needs instead. With no engine running it fails with one message and stops the program.
  static Engine& Current();
  static bool HasCurrent();

  const EngineConfig& Config() const { return _config; }
  ObjectSystem& Objects() { return *_objects; }
  SceneSystem& Scenes() { return *_scenes; }
  AssetStore& Assets() { return *_assets; }
  FrameClock& Clock() { return _clock; }
  RoutineScheduler& Routines() { return *_routines; }
  DelayedCalls& Calls() { return *_calls; }
  Input& GetInput() { return *_input; }
  Preferences& Prefs() { return *_prefs; }
  SaveFileStore& Saves() { return *_saves; }
  // Work handed to the main thread from any thread (SDK events, background results).
  MainThreadQueue& MainQueue() { return *_mainQueue; }

  // The run's trace (--trace), or null: scene operations, time-scale changes, kinematic
  // switches and traced objects report to it. Set it before the first load request.
  void SetTrace(std::unique_ptr<TraceLog> trace);
  TraceLog* GetTrace() const { return _trace.get(); }

  // What the services and modules are handed: the settings, the services and the modules.
  EngineContext& Context() { return _context; }

  // The module of a type, or null.
  template <class T>
  T* Module() const {
    return _context.modules.Find<T>();
  }
  // A module made by hand (tests); it runs after the registered ones.
  template <class T>
  void AddModule(std::unique_ptr<T> module) {
    AddModule(ModuleKey<T>(), std::move(module));
  }

  // One frame of all phases; `realDelta` is the real time since the previous frame.
  void RunFrame(double realDelta);
  int CurrentPhase() const { return _phase; }

  // Application events: pause and focus hooks; a pause or a quit also saves preferences.
  void SetPaused(bool paused);
  void SetFocused(bool focused);
  void RequestQuit() { _quitRequested = true; }
  bool QuitRequested() const { return _quitRequested; }
  // Quit hooks, preference save, then every object is destroyed. Idempotent.
  void Shutdown();

 private:
  void AddModule(size_t key, std::unique_ptr<EngineModule> module);

  EngineConfig _config;
  FrameClock _clock;
  std::unique_ptr<TraceLog> _trace;
  // Declared first so that it outlives the modules, whose threads may still post to it.
  std::unique_ptr<MainThreadQueue> _mainQueue;
  std::unique_ptr<AssetStore> _assets;
  // The routine runner and the delayed calls outlive the objects that use them.
  std::unique_ptr<RoutineScheduler> _routines;
  std::unique_ptr<DelayedCalls> _calls;
  std::unique_ptr<ObjectSystem> _objects;
  std::unique_ptr<SceneSystem> _scenes;
  std::unique_ptr<Input> _input;
  std::unique_ptr<Preferences> _prefs;
  std::unique_ptr<SaveFileStore> _saves;
  std::vector<std::unique_ptr<EngineModule>> _modules;
  EngineContext _context;
  Engine* _previous = nullptr;
  EngineContext* _previousContext = nullptr;
  int _phase = 0;
  bool _quitRequested = false;
  bool _shutDown = false;
};

}  // namespace vd
