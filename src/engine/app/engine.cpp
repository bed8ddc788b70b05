/*
 * Builds the engine's systems, runs them frame by frame and takes them down. The constructor
 * creates the systems, publishes them in a shared context and then makes the registered modules
 * from it; RunFrame moves everything on by one frame in twelve phases of fixed order; Shutdown
 * ends the game and the destructor releases what is left. Engines can nest: each remembers the
 * engine and context that were current before it and puts them back when destroyed, so they must
 * be destroyed in reverse order of creation.
 */
#include "engine/app/engine.h"

#include "engine/app/platform.h"

#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/jobs/main_thread_queue.h"
#include "engine/object/object_system.h"
#include "engine/routine/delayed_calls.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "engine/serial/json_read.h"
#include "engine/store/preferences.h"
#include "engine/store/save_file_store.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>

namespace vd {
namespace {
// The engine created last and not yet destroyed, or null.
Engine* g_current = nullptr;
}  // namespace

std::vector<std::filesystem::path> EngineConfig::DefaultContentDirs() {
  // Beside the executable: the game, its tests and its benchmarks find their content alike,
  // wherever the folder was installed or copied to.
  static const std::vector<std::filesystem::path> dirs = FindContentFolders(ExecutableFolder());
  return dirs;
}

Engine& Engine::Current() {
  // The result is a reference, so there is no empty value to return; callers that may run without
  // an engine ask HasCurrent first.
  if (!g_current) {
    Log::Error("Engine::Current() was called with no engine running");
    std::abort();
  }
  return *g_current;
}
bool Engine::HasCurrent() { return g_current != nullptr; }

Engine::Engine(EngineConfig config) : _config(std::move(config)), _mainQueue(std::make_unique<MainThreadQueue>()) {
  _previous = g_current;
  // Set before the systems are built, so their constructors can already reach this engine; the
  // context's pointers are filled in only further down.
  g_current = this;
  _previousContext = SetCurrentContext(&_context);
  if (_config.contentDirs.empty()) _config.contentDirs = EngineConfig::DefaultContentDirs();
  std::error_code ec;
  if (!_config.dataDir.empty()) {
    std::filesystem::create_directories(_config.dataDir, ec);
    // A failure is logged and the engine starts all the same.
    if (ec) Log::Error("The data folder '{}' cannot be made: {}", _config.dataDir.string(), ec.message());
  }

  unsigned seed = _config.seed;
  // Seed 0 asks for a fresh one from the clock. It is logged below because otherwise the run could
  // not be repeated.
  if (seed == 0) {
    seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  Random::Seed(static_cast<int>(seed));
  Random::SeedStreams(seed);
  if (_config.seed == 0) Log::Info("Random seed: {} (--seed {} repeats this run)", seed, seed);

  // The order matters: the object system takes the routines and delayed calls by reference, and
  // the scene system takes the objects and assets.
  _assets = std::make_unique<AssetStore>(_config.contentDirs);
  _routines = std::make_unique<RoutineScheduler>(_clock);
  _calls = std::make_unique<DelayedCalls>(_clock);
  _objects = std::make_unique<ObjectSystem>(*_routines, *_calls);
  _scenes = std::make_unique<SceneSystem>(*_objects, *_assets);
  _input = std::make_unique<Input>(_config.screenWidth, _config.screenHeight);
  _prefs = std::make_unique<Preferences>(_config.dataDir / "prefs.json");
  _saves = std::make_unique<SaveFileStore>(_config.dataDir / "saves");
  _saves->RemoveLeftovers();

  // The build list gives every scene an index; index 0 starts the game.
  std::string error;
  if (auto text = _assets->ReadText("build.json", error)) {
    try {
      JsonRead read = ReadJson(*text);
      // Turned into an exception so that broken JSON and a missing or ill-typed "scenes" list end
      // in the same handler. The engine then goes on without setting a build list.
      if (!read.ok()) throw std::runtime_error(read.error);
      _scenes->SetBuildList(read.value.at("scenes").get<std::vector<std::string>>());
    } catch (const std::exception& e) {
      Log::Error("build.json is unreadable: {}", e.what());
    }
  }

  _context.dataDir = _config.dataDir;
  _context.headless = _config.headless;
  _context.developer = _config.developer;
  _context.clock = &_clock;
  _context.objects = _objects.get();
  _context.scenes = _scenes.get();
  _context.assets = _assets.get();
  _context.routines = _routines.get();
  _context.calls = _calls.get();
  _context.input = _input.get();
  _context.mainQueue = _mainQueue.get();

  for (auto& f : ModuleRegistry::All()) {
    // The context is complete by now, since a module may use it while being created. A null result
    // means the module is left out.
    if (auto m = f.create(_context)) AddModule(f.key, std::move(m));
  }
}

Engine::~Engine() {
  // Must come first, because it calls OnShutdown on modules that are freed just below.
  Shutdown();
  // The context holds plain pointers to the modules, so they are removed before the modules
  // themselves.
  _context.modules.Clear();
  _modules.clear();
  // Shutdown does this and the next step too; repeating them catches what was started or created
  // since, for instance by a module's destructor.
  _routines->StopEverything();
  _objects->DestroyEverything();
  _assets->DisableAll();
  SetCurrentContext(_previousContext);
  g_current = _previous;
}

void Engine::SetTrace(std::unique_ptr<TraceLog> trace) {
  _trace = std::move(trace);
  TraceLog* t = _trace.get();
  if (t) {
    t->SetStampSource([this] { return TraceLog::Stamp{_clock.Frame(), _clock.RealNow(), _clock.Now()}; });
  }
  // A null trace is passed on as well, which takes the old pointer away from the context, clock,
  // scenes and objects.
  _context.trace = t;
  _clock.SetTrace(t);
  _scenes->SetTrace(t);
  _objects->SetTrace(t);
}

void Engine::AddModule(size_t key, std::unique_ptr<EngineModule> module) {
  // The context gets a plain pointer and _modules the ownership. The pointer stays valid when the
  // vector grows, as only the unique_ptr moves.
  _context.modules.Put(key, module.get());
  _modules.push_back(std::move(module));
}

void Engine::RunFrame(double realDelta) {
  // 1. clocks
  _phase = 1;
  _clock.BeginFrame(realDelta);
  _mainQueue->SetNow(_clock.RealNow());
  // 2. input
  _phase = 2;
  _input->BeginFrame(_clock.UnscaledDelta());
  // 3. completed scene operations
  _phase = 3;
  // Runs before the first-frame hooks, so objects brought in by a finished scene operation can
  // have theirs in this same frame.
  _scenes->ProcessOperations();
  _objects->FreeGraveyard();
  // 4. first-frame hooks
  _phase = 4;
  _objects->RunFirstFrames();
  // 5. physics steps
  _phase = 5;
  // Runs once for each step the clock hands out, so a frame may have no physics step or several.
  while (_clock.TakeFixedStep()) {
    _clock.SetInFixedStep(true);
    _objects->RunPhysicsStepHooks();
    for (auto& m : _modules) m->OnFixedStep(_clock.FixedDelta());
    _clock.SetInFixedStep(false);
  }
  // 6. per-frame hooks
  _phase = 6;
  for (auto& m : _modules) m->OnBeforeFrameHooks();
  _objects->RunFrameHooks();
  // 7. routines, delayed calls, timed destroys
  _phase = 7;
  // Timed destroys come last in this phase, so an object whose time is up can still be used by
  // routines, delayed calls and queued work due in this frame.
  _routines->ResumeDue(_clock.Frame(), _clock.Now(), _clock.RealNow());
  _calls->RunDue(_clock.Now(), _clock.Frame());
  _mainQueue->Drain();
  _objects->RunTimedDestroys(_clock.Now());
  // 8. value animations
  _phase = 8;
  for (auto& m : _modules) m->OnTweenPhase();
  // 9. animators, then after-frame hooks
  _phase = 9;
  // Animators go before the after-frame hooks, so a hook can read or adjust this frame's pose
  // before it is drawn.
  for (auto& m : _modules) m->OnAnimationPhase();
  _objects->RunAfterFrameHooks();
  // 10. drawing, visibility, overlay
  _phase = 10;
  for (auto& m : _modules) m->OnRenderPhase();
  // Separate loops, so that every module has begun its overlay before the first object hook draws
  // and none ends it before the last.
  for (auto& m : _modules) m->OnBeginOverlay();
  _objects->RunOverlayHooks();
  for (auto& m : _modules) m->OnEndOverlay();
  // 11. end-of-frame waits
  _phase = 11;
  _routines->ResumeEndOfFrame();
  // 12. deferred destroys
  _phase = 12;
  // Comes after drawing and the end-of-frame waits, so objects queued here last through the whole
  // frame.
  _objects->RunDeferredDestroys();
  // Phase 0 means outside the twelve phases, and OnFrameEnd already runs in it.
  _phase = 0;
  for (auto& m : _modules) m->OnFrameEnd();
}

void Engine::SetPaused(bool paused) {
  // The pause hooks run before the save, so preferences they change are written too.
  _objects->BroadcastPause(paused);
  if (paused) _prefs->Save();
}

void Engine::SetFocused(bool focused) { _objects->BroadcastFocus(focused); }

void Engine::Shutdown() {
  if (_shutDown) return;
  // Set before the quit hooks run, so a hook that calls Shutdown again returns at once. The
  // destructor's call likewise does nothing after an explicit one.
  _shutDown = true;
  // Quit hooks run while scenes, objects and modules still exist, and before the save so that it
  // includes their changes.
  _objects->BroadcastQuit();
  _prefs->Save();
  for (auto& m : _modules) m->OnShutdown();
  // Waiting work is dropped before the objects it may refer to are destroyed.
  _mainQueue->Clear();
  _routines->StopEverything();
  _scenes->UnloadEverything();
  _objects->DestroyEverything();
}

}  // namespace vd
