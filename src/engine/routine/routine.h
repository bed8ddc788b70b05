// Step routines: C++20 coroutines hosted by a component and resumed by the frame loop.
//
//   vd::Routine IE_Blink() {
//     co_await vd::WaitSeconds(0.5f);   // game time; a zero wait still yields one frame
//     co_await vd::NextFrame();
//     co_await vd::EndOfFrame();        // resumed in frame phase 11
//     co_await vd::WaitUntil([&] { return ready; });
//     co_await IE_Other();              // runs another routine on the same host, waits for it
//   }
//   RoutineHandle h = StartRoutine(IE_Blink());   // first step runs inside this call
//
// An exception escaping a step is logged and ends that routine only.
#pragma once

#include "engine/object/handle.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace vd {

class Component;
class EngineObject;
class FrameClock;
struct RoutineState;
class RoutineScheduler;

// Something that finishes later (scene loads, store operations).
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool IsDone() const = 0;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  explicit operator bool() const { return static_cast<bool>(_handle); }
  Handle Release() {
    Handle h = _handle;
    _handle = {};
    return h;
  }

  // `co_await IE_Sub()` inside a routine: start it on the same host and wait for its end.
  bool await_ready() const noexcept { return !_handle; }
  bool await_suspend(Handle waiter);
  void await_resume() const noexcept {}

 private:
  Handle _handle;
};

// Weak handle of a started routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : _state(std::move(s)) {}

  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  void Stop();
  const std::weak_ptr<RoutineState>& State() const { return _state; }

  bool await_ready() const noexcept { return !IsRunning(); }
  bool await_suspend(Routine::Handle waiter);
  void await_resume() const noexcept {}

 private:
  std::weak_ptr<RoutineState> _state;
};

enum class WaitKind { None, Frame, Seconds, RealSeconds, EndOfFrame, Until, Routine, Operation };

struct RoutineState {
  Routine::Handle handle;
  RoutineScheduler* scheduler = nullptr;  // the one that started it
  EngineObject* host = nullptr;           // the hosting component; the scheduler stops routines before it goes
  std::weak_ptr<detail::LifeBlock> hostLife;
  WaitKind wait = WaitKind::None;
  unsigned long long waitFrame = 0;  // frame in which the wait began
  double until = 0;
  std::function<bool()> predicate;
  std::weak_ptr<RoutineState> child;
  std::shared_ptr<AsyncOperation> operation;
  std::vector<std::weak_ptr<RoutineState>> waiters;
  bool running = false;
  bool done = false;
  bool stopRequested = false;
};

// --- waits ------------------------------------------------------------------------------
struct WaitSeconds {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitRealSeconds {
  float seconds;
  explicit WaitRealSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct WaitWhile : WaitUntil {
  explicit WaitWhile(std::function<bool()> p) : WaitUntil([p = std::move(p)] { return !p(); }) {}
};

struct WaitOperation {
  std::shared_ptr<AsyncOperation> operation;
  explicit WaitOperation(std::shared_ptr<AsyncOperation> op) : operation(std::move(op)) {}
  bool await_ready() const noexcept { return !operation || operation->IsDone(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Owns every running routine and resumes them in frame phases 7 and 11; the waits read the
// frame and the times of `clock`.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const FrameClock& clock) : _clock(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Routine routine, EngineObject* host);
  void Stop(const std::shared_ptr<RoutineState>& state);
  void StopAll(const EngineObject* host);
  int CountFor(const EngineObject* host) const;
  int Count() const;

  // Phase 7: one-frame, timed, predicate, routine and operation waits that are due.
  void ResumeDue(unsigned long long frame, double gameTime, double realTime);
  // Phase 11: end-of-frame waits that began before this call.
  void ResumeEndOfFrame();
  void StopEverything();

 private:
  friend struct WaitSeconds;
  friend struct WaitRealSeconds;
  friend struct NextFrame;
  friend struct EndOfFrame;
  friend struct WaitUntil;
  friend struct WaitOperation;
  friend class Routine;
  friend class RoutineHandle;

  void Resume(const std::shared_ptr<RoutineState>& state);
  void Finish(const std::shared_ptr<RoutineState>& state);
  bool IsReady(const RoutineState& s, unsigned long long frame, double gameTime, double realTime) const;
  std::shared_ptr<RoutineState> Find(const RoutineState* raw) const;
  void Sweep();

  const FrameClock& _clock;
  std::vector<std::shared_ptr<RoutineState>> _routines;
  std::vector<std::weak_ptr<RoutineState>> _endOfFrame;
  int _resumeDepth = 0;
};

}  // namespace vd
