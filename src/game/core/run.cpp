/*
 * Runs callbacks later, repeatedly or over time through coroutines hosted on one shared runner. A
 * factory makes a Run, hands it to a coroutine that shares its ownership, and Start gives that
 * coroutine to the runner. Caller and coroutine talk through two flags: the caller sets abort,
 * which interrupts no wait already under way, and the end shows in isDone, which followers poll
 * each frame. Overlay callbacks sit in the runner's list instead; OnOverlay calls them or marks
 * them done, and OnFrame removes the done ones.
 */
#include "game/core/run.h"

#include "engine/time/time.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace game {

VD_REGISTER(RoutineRunner)

namespace {

// Frames of a non-positive delay: -delay rounded half to even.
int FramesOf(float delay) { return static_cast<int>(std::nearbyint(-delay)); }

vd::Routine WaitFrames(int k) {
  for (int i = 0; i < k; ++i) co_await vd::NextFrame();
}

// The routines are free functions: a coroutine lambda would keep pointing at its captures
// after the lambda object is gone.
vd::Routine AfterSteps(std::shared_ptr<Run> run, float delay, std::function<void()> action) {
  run->isDone = false;
  co_await vd::WaitSeconds(delay);
  // Abort is looked at only once the delay is over, so an aborted run turns done no earlier than
  // any other.
  if (!run->abort && action) action();
  run->isDone = true;
}

vd::Routine EachFrameSteps(std::shared_ptr<Run> run, std::function<void()> action) {
  run->isDone = false;
  while (!run->abort && action) {
    action();
    co_await vd::NextFrame();
  }
  run->isDone = true;
}

vd::Routine EverySteps(std::shared_ptr<Run> run, float initialDelay, float delay, std::function<void()> action) {
  run->isDone = false;
  if (initialDelay > 0) {
    co_await vd::WaitSeconds(initialDelay);
  } else {
    // A delay of 0 waits no frame, so the first call follows straight on; -2.5 waits 2 frames and
    // -3.5 waits 4.
    co_await WaitFrames(FramesOf(initialDelay));
  }
  while (!run->abort && action) {
    action();
    if (delay > 0) {
      co_await vd::WaitSeconds(delay);
    } else {
      // Without the minimum of one frame, a delay of 0 would spin here and never give control
      // back.
      co_await WaitFrames(std::max(1, FramesOf(delay)));
    }
  }
  run->isDone = true;
}

vd::Routine LerpSteps(std::shared_ptr<Run> run, float duration, std::function<void(float)> action) {
  run->isDone = false;
  float t = 0;
  do {
    // A duration of zero or below ends at once with 1 (instead of NaN or never ending).
    t = duration > 0 ? std::clamp(t + vd::Time::Delta() / duration, 0.0f, 1.0f) : 1.0f;
    // With a duration of 2 and frames of 0.5 s the action gets 0.25, 0.5, 0.75 and 1. After an
    // abort the calls stop, but the time still runs out before the run is done.
    if (!run->abort && action) action(t);
    co_await vd::NextFrame();
  } while (t < 1);
  run->isDone = true;
}

vd::Routine OnDelegateSteps(std::shared_ptr<Run> run, std::shared_ptr<SimpleEvent> event,
                            std::function<void()> action) {
  run->isDone = false;
  std::weak_ptr<Run> weak = run;
  vd::Multicast<>::Id id = 0;
  if (event) {
    id = event->Add([weak, action] {
      auto r = weak.lock();
      if (r && !r->abort && action) action();
    });
  }
  while (!run->abort && action) co_await vd::NextFrame();
  // The handler stays added until the first wake after an abort; its own check of abort keeps it
  // silent meanwhile.
  if (event) event->Remove(id);
  run->isDone = true;
}

vd::Routine RoutineSteps(std::shared_ptr<Run> run, std::shared_ptr<vd::Routine> routine) {
  run->isDone = false;
  co_await std::move(*routine);
  run->isDone = true;
}

vd::Routine WhenDoneSteps(std::shared_ptr<Run> watched, std::function<void()> action) {
  while (!watched->isDone) co_await vd::NextFrame();
  if (action) action();
}

vd::Routine WaitForSteps(std::shared_ptr<Run> watched) {
  while (!watched->isDone) co_await vd::NextFrame();
}

}  // namespace

std::shared_ptr<Run> Run::Start(std::shared_ptr<Run> run, vd::Routine routine) {
  // Without a runner the routine is dropped unstarted: the handle stays empty and the routine
  // never sets isDone.
  if (RoutineRunner* runner = RoutineRunner::Instance()) run->action = runner->StartRoutine(std::move(routine));
  return run;
}

std::shared_ptr<Run> Run::After(float aDelay, std::function<void()> aAction) {
  auto run = std::make_shared<Run>();
  return Start(run, AfterSteps(run, aDelay, std::move(aAction)));
}

std::shared_ptr<Run> Run::EachFrame(std::function<void()> aAction) {
  auto run = std::make_shared<Run>();
  return Start(run, EachFrameSteps(run, std::move(aAction)));
}

std::shared_ptr<Run> Run::Every(float aInitialDelay, float aDelay, std::function<void()> aAction) {
  auto run = std::make_shared<Run>();
  return Start(run, EverySteps(run, aInitialDelay, aDelay, std::move(aAction)));
}

std::shared_ptr<Run> Run::Lerp(float aDuration, std::function<void(float)> aAction) {
  auto run = std::make_shared<Run>();
  return Start(run, LerpSteps(run, aDuration, std::move(aAction)));
}

std::shared_ptr<Run> Run::OnDelegate(std::shared_ptr<SimpleEvent> aDelegate, std::function<void()> aAction) {
  auto run = std::make_shared<Run>();
  return Start(run, OnDelegateSteps(run, std::move(aDelegate), std::move(aAction)));
}

std::shared_ptr<Run> Run::Routine(vd::Routine aRoutine) {
  auto run = std::make_shared<Run>();
  return Start(run, RoutineSteps(run, std::make_shared<vd::Routine>(std::move(aRoutine))));
}

std::shared_ptr<Run> Run::Overlay(float aDuration, std::function<void()> aAction) {
  std::shared_ptr<Run> run;
  if (aDuration > 0) {
    // An After with no action serves as the clock: it sets isDone when the time is up. With a
    // duration of zero or below the overlay stays until it is aborted.
    run = After(aDuration, {});
  } else {
    run = std::make_shared<Run>();
  }
  run->onGUIaction = std::move(aAction);
  if (RoutineRunner* runner = RoutineRunner::Instance()) runner->Add(run);
  return run;
}

Run::CTempWindow::CTempWindow() : winID(GUIHelper::GetFreeWindowID()) {}

void Run::CTempWindow::Close() {
  if (inst) inst->Abort();
}

std::shared_ptr<Run::CTempWindow> Run::CreateGUIWindow(vd::Rect aPos, std::string aTitle,
                                                       std::function<void(CTempWindow&)> aAction) {
  auto window = std::make_shared<CTempWindow>();
  window->pos = aPos;
  window->title = std::move(aTitle);
  // The window owns the run and the run owns this lambda, so a shared pointer here would close a
  // cycle. The caller must therefore keep the returned window, or nothing is drawn.
  std::weak_ptr<CTempWindow> weak = window;
  window->inst = Overlay(0, [weak, aAction] {
    auto w = weak.lock();
    if (!w || !ImGui::GetCurrentContext()) return;
    ImGui::SetNextWindowPos(ImVec2(w->pos.x, w->pos.y), ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(ImVec2(w->pos.width, w->pos.height), ImGuiCond_Appearing);
    // ImGui hides what follows ## but counts it in the window's identity, so two windows of one
    // title stay apart.
    std::string label = w->title + "##" + std::to_string(w->winID);
    if (ImGui::Begin(label.c_str())) {
      if (aAction) aAction(*w);
    }
    // The window may have been dragged or resized.
    ImVec2 p = ImGui::GetWindowPos();
    ImVec2 s = ImGui::GetWindowSize();
    w->pos = {p.x, p.y, s.x, s.y};
    ImGui::End();
  });
  return window;
}

std::shared_ptr<Run> Run::ExecuteWhenDone(std::function<void()> aAction) {
  auto run = std::make_shared<Run>();
  return Start(run, WhenDoneSteps(shared_from_this(), std::move(aAction)));
}

vd::RoutineHandle Run::WaitFor() {
  RoutineRunner* runner = RoutineRunner::Instance();
  if (!runner) return {};
  return runner->StartRoutine(WaitForSteps(shared_from_this()));
}

std::shared_ptr<Run> RoutineRunner::Add(std::shared_ptr<Run> aRun) {
  if (aRun) m_OverlayObjects.push_back(aRun);
  return aRun;
}

void RoutineRunner::OnOverlay() {
  for (size_t i = 0; i < m_OverlayObjects.size(); ++i) {
    // The index and the copied pointer stay valid when a callback adds an overlay and the vector
    // reallocates.
    auto run = m_OverlayObjects[i];
    if (run->abort || run->isDone || !run->onGUIaction) {
      run->isDone = true;
    } else {
      run->onGUIaction();
    }
  }
}

void RoutineRunner::OnFrame() {
  // Goes backwards, so an erase shifts only entries already visited.
  for (size_t i = m_OverlayObjects.size(); i-- > 0;) {
    if (m_OverlayObjects[i]->isDone) m_OverlayObjects.erase(m_OverlayObjects.begin() + static_cast<long>(i));
  }
}

SimpleEvent::SimpleEvent() {
  static const std::function<void()> kNothing = [] {};
  m_Delegate.Add(kNothing);
}

}  // namespace game
