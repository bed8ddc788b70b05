// Run: delayed and repeated actions for code that cannot host step routines itself. Every
// request returns a Run that can be aborted and waited for; the routines live on the shared
// RoutineRunner, which survives scene loads, so a callback must not rely on objects of a scene
// that can go away unless the caller aborts the run (capture weak handles).
#pragma once

#include "engine/core/math.h"
#include "engine/core/multicast.h"
#include "engine/routine/routine.h"
#include "game/core/singleton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class SimpleEvent;

class Run : public std::enable_shared_from_this<Run> {
 public:
  bool isDone = false;
  bool abort = false;
  vd::RoutineHandle action;
  std::function<void()> onGUIaction;

  class CTempWindow {
   public:
    std::shared_ptr<Run> inst;
    vd::Rect pos;
    std::string title;
    int winID;
    CTempWindow();
    void Close();
  };

  static std::shared_ptr<Run> After(float aDelay, std::function<void()> aAction);
  static std::shared_ptr<Run> EachFrame(std::function<void()> aAction);
  // Delays above 0 are seconds of game time; 0 or below, that many frames (rounded half to
  // even; at least one between calls).
  static std::shared_ptr<Run> Every(float aInitialDelay, float aDelay, std::function<void()> aAction);
  static std::shared_ptr<Run> Lerp(float aDuration, std::function<void(float)> aAction);
  static std::shared_ptr<Run> OnDelegate(std::shared_ptr<SimpleEvent> aDelegate, std::function<void()> aAction);
  static std::shared_ptr<Run> Routine(vd::Routine aRoutine);
  static std::shared_ptr<Run> Overlay(float aDuration, std::function<void()> aAction);
  static std::shared_ptr<CTempWindow> CreateGUIWindow(vd::Rect aPos, std::string aTitle,
                                                      std::function<void(CTempWindow&)> aAction);

  void Abort() { abort = true; }
  // A new run that calls aAction once this run is done; its own isDone is never set.
  std::shared_ptr<Run> ExecuteWhenDone(std::function<void()> aAction);
  // A routine that ends when this run is done, for other routines to wait on.
  vd::RoutineHandle WaitFor();

 private:
  static std::shared_ptr<Run> Start(std::shared_ptr<Run> run, vd::Routine routine);
};

class RoutineRunner : public SelfCreatingSingleton<RoutineRunner> {
  VD_TYPE(RoutineRunner, SelfCreatingSingleton<RoutineRunner>)
 public:
  std::shared_ptr<Run> Add(std::shared_ptr<Run> aRun);
  int ScheduledOverlayItems() const { return static_cast<int>(m_OverlayObjects.size()); }

 protected:
  void OnFrame() override;
  void OnOverlay() override;

 private:
  std::vector<std::shared_ptr<Run>> m_OverlayObjects;
};

class SimpleEvent {
 public:
  SimpleEvent();
  vd::Multicast<>::Id Add(std::function<void()> aDelegate) { return m_Delegate.Add(std::move(aDelegate)); }
  void Remove(vd::Multicast<>::Id id) { m_Delegate.Remove(id); }
  void Run() { m_Delegate.Invoke(); }

 private:
  vd::Multicast<> m_Delegate;
};

class GUIHelper {
 public:
  static int GetFreeWindowID() { return m_WinIDCounter++; }

 private:
  static inline int m_WinIDCounter = 2000;
};

}  // namespace game
