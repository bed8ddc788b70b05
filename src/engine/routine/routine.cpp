/*
 * Runs coroutines as cooperative routines. Start takes over the coroutine frame and runs its first
 * step at once; each await then records in the RoutineState what the routine waits for. ResumeDue
 * and ResumeEndOfFrame wake it when that has come, and a finished routine wakes its waiters
 * directly. A frame is destroyed in Finish, never while its own step is running, and the emptied
 * states stay listed until Sweep.
 */
#include "engine/routine/routine.h"

#include "engine/core/log.h"
#include "engine/object/component.h"
#include "engine/time/clock.h"

#include <algorithm>
#include <exception>

namespace vd {
namespace {

// Start sets the promise's state before the first step, so code inside an await can rely on it.
RoutineState& StateOf(Routine::Handle h) { return *h.promise().state; }

}  // namespace

// The exception is logged and goes no further. The routine then counts as completed, so routines
// waiting for it continue.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("Routine stopped by an exception: {}", e.what());
  } catch (...) {
    Log::Error("Routine stopped by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // The frame held so far is destroyed first, and the other side is emptied so that one frame
    // never has two owners.
    if (_handle) _handle.destroy();
    _handle = other._handle;
    other._handle = {};
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

bool Routine::await_suspend(Handle waiter) {
  RoutineState& w = StateOf(waiter);
  // The child gets the waiter's host, so StopAll for that host reaches both.
  RoutineHandle child = w.scheduler->Start(std::move(*this), w.host);
  if (!child.IsRunning()) return false;  // finished in its first step: go on at once
  auto cs = child.State().lock();
  w.wait = WaitKind::Routine;
  w.child = cs;
  // Joining the child's waiters lets Finish resume this routine as soon as the child completes,
  // without waiting for the next ResumeDue.
  cs->waiters.push_back(w.scheduler->Find(&w));
  return true;
}

bool RoutineHandle::IsRunning() const {
  auto s = _state.lock();
  return s && !s->done;
}

void RoutineHandle::Stop() {
  if (auto s = _state.lock()) s->scheduler->Stop(s);
}

// Waits for a routine that is already started. Returning false continues the waiter at once, which
// covers a routine that has ended or is no longer held.
bool RoutineHandle::await_suspend(Routine::Handle waiter) {
  auto cs = _state.lock();
  if (!cs || cs->done) return false;
  RoutineState& w = StateOf(waiter);
  w.wait = WaitKind::Routine;
  w.child = cs;
  cs->waiters.push_back(w.scheduler->Find(&w));
  return true;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::Seconds;
  // The frame is noted so that a wait of 0 seconds still lasts until a later frame.
  s.waitFrame = s.scheduler->_clock.Frame();
  s.until = s.scheduler->_clock.Now() + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::RealSeconds;
  s.waitFrame = s.scheduler->_clock.Frame();
  s.until = s.scheduler->_clock.RealNow() + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::Frame;
  s.waitFrame = s.scheduler->_clock.Frame();
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::EndOfFrame;
  s.waitFrame = s.scheduler->_clock.Frame();
  // End-of-frame waits are woken from this list alone; IsReady answers false for them.
  s.scheduler->_endOfFrame.push_back(s.scheduler->Find(&s));
}

void WaitUntil::await_suspend(Routine::Handle h) {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::Until;
  s.waitFrame = s.scheduler->_clock.Frame();
  s.predicate = std::move(predicate);
}

void WaitOperation::await_suspend(Routine::Handle h) {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::Operation;
  s.waitFrame = s.scheduler->_clock.Frame();
  s.operation = std::move(operation);
}

// --- scheduler ------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Routine routine, EngineObject* host) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto state = std::make_shared<RoutineState>();
  state->handle = h;
  state->scheduler = this;
  state->host = host;
  if (host) state->hostLife = host->Life();
  h.promise().state = state.get();
  // Must come before Resume: an await in the first step looks the state up with Find, which
  // searches this list.
  _routines.push_back(state);
  Resume(state);
  return RoutineHandle(state);
}

// Turns the raw pointer kept in the promise into the shared one needed for the weak waiter lists;
// null once the state has left the list.
std::shared_ptr<RoutineState> RoutineScheduler::Find(const RoutineState* raw) const {
  for (auto& s : _routines) {
    if (s.get() == raw) return s;
  }
  return nullptr;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
  if (state->done || state->stopRequested) return;
  // The old wait is cleared before the step, because the step's next await fills these fields
  // anew.
  state->wait = WaitKind::None;
  state->predicate = nullptr;
  state->operation.reset();
  state->child.reset();
  // While this is set, Stop only leaves a request, which the check after the step carries out.
  state->running = true;
  ++_resumeDepth;
  state->handle.resume();
  --_resumeDepth;
  state->running = false;
  if (state->handle.done() || state->stopRequested) Finish(state);
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& state) {
  if (state->done) return;
  // Set before the frame is destroyed: destructors of the routine's locals may call Stop again,
  // which then returns early.
  state->done = true;
  bool completed = state->handle.done() && !state->stopRequested;
  state->handle.destroy();
  state->handle = {};
  auto waiters = std::move(state->waiters);
  state->waiters.clear();
  if (!completed) return;  // stopped: waiters notice in the next frame phase
  for (auto& w : waiters) {
    auto ws = w.lock();
    // By now a waiter may have been stopped or be waiting for something else, so it is resumed
    // only if it still waits for this routine.
    if (ws && !ws->done && ws->wait == WaitKind::Routine && ws->child.lock() == state) Resume(ws);
  }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
  if (!state || state->done) return;
  if (state->running) {
    state->stopRequested = true;  // destroyed as soon as its current step suspends
    return;
  }
  // The request makes Finish treat the routine as stopped rather than completed.
  state->stopRequested = true;
  Finish(state);
}

void RoutineScheduler::StopAll(const EngineObject* host) {
  // Most hosts have no routine (a scene's teardown asks for every component): look first.
  bool any = false;
  for (auto& s : _routines) any = any || (!s->done && s->host == host);
  if (!any) return;
  // Copy: stopping can release states that the list holds.
  auto copy = _routines;
  for (auto& s : copy) {
    if (!s->done && s->host == host) Stop(s);
  }
}

int RoutineScheduler::CountFor(const EngineObject* host) const {
  int n = 0;
  for (auto& s : _routines) {
    if (!s->done && !s->stopRequested && s->host == host) ++n;
  }
  return n;
}

int RoutineScheduler::Count() const {
  int n = 0;
  for (auto& s : _routines) {
    if (!s->done && !s->stopRequested) ++n;
  }
  return n;
}

bool RoutineScheduler::IsReady(const RoutineState& s, unsigned long long frame, double gameTime,
                               double realTime) const {
  switch (s.wait) {
    case WaitKind::Frame:
      return frame > s.waitFrame;
    case WaitKind::Seconds:
      // Waiting 0.5 seconds from time 10 in frame 7 ends in the first pass after frame 7 whose
      // game time is at least 10.5.
      return frame > s.waitFrame && gameTime >= s.until;
    case WaitKind::RealSeconds:
      return frame > s.waitFrame && realTime >= s.until;
    case WaitKind::Until:
      // The predicate is not called in the frame where the wait began, and a missing one counts as
      // true.
      return frame > s.waitFrame && (!s.predicate || s.predicate());
    case WaitKind::Routine: {
      auto c = s.child.lock();
      // This is how waiters of a stopped routine go on, since Finish does not resume them.
      return !c || c->done;
    }
    case WaitKind::Operation:
      return !s.operation || s.operation->IsDone();
    case WaitKind::EndOfFrame:
    case WaitKind::None:
      return false;
  }
  return false;
}

void RoutineScheduler::ResumeDue(unsigned long long frame, double gameTime, double realTime) {
  // The copy keeps the states alive and the loop valid while steps add routines; those started
  // during this pass are first tested in the next one.
  auto snapshot = _routines;
  for (auto& s : snapshot) {
    if (s->done || s->stopRequested || s->running) continue;
    bool ready = false;
    try {
      ready = IsReady(*s, frame, gameTime, realTime);
    } catch (const std::exception& e) {
      Log::Error("Routine wait condition failed: {}", e.what());
      // A condition that throws would throw again on each pass, so its routine is stopped.
      Stop(s);
      continue;
    }
    if (ready) Resume(s);
  }
  Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
  // The list is emptied first, so a routine that awaits the end of the frame again joins the next
  // batch instead of this one.
  auto batch = std::move(_endOfFrame);
  _endOfFrame.clear();
  for (auto& w : batch) {
    auto s = w.lock();
    if (s && !s->done && s->wait == WaitKind::EndOfFrame) Resume(s);
  }
  Sweep();
}

void RoutineScheduler::Sweep() {
  // Inside a step the list stays as it is; the entries of finished routines go in a later Sweep
  // outside any step.
  if (_resumeDepth > 0) return;
  std::erase_if(_routines, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

void RoutineScheduler::StopEverything() {
  auto copy = _routines;
  for (auto& s : copy) {
    s->stopRequested = true;
    // A routine in the middle of a step cannot lose its frame here; it keeps the request, and its
    // Resume finishes it.
    if (!s->done && !s->running) Finish(s);
  }
  _routines.clear();
  _endOfFrame.clear();
}

}  // namespace vd
