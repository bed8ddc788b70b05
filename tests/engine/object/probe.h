// A component that records every hook it receives into a shared trace.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

#include <string>
#include <vector>

namespace probes {

// An inline function's static is one object for the whole program, so probes and tests in
// different source files share this trace.
inline std::vector<std::string>& Trace() {
  static std::vector<std::string> t;
  return t;
}

// Entries are the label, a dot and a short hook name, such as "a.enable". The label is read at
// each hook, so changing it affects later entries only.
class Probe : public vd::Component {
  VD_TYPE(Probe, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<Probe>& t);
  std::string label = "p";
  // False silences just the frame, after-frame and physics entries; the first-frame and other life
  // hooks are still recorded.
  bool recordFrames = true;
  int calls = 0;
  void Ping() { Trace().push_back(label + ".Ping"); }

 protected:
  void Rec(const char* what) { Trace().push_back(label + "." + what); }
  void OnCreate() override { Rec("create"); }
  void OnEnable() override { Rec("enable"); }
  void OnFirstFrame() override { Rec("first"); }
  void OnFrame() override {
    if (recordFrames) Rec("frame");
  }
  void OnAfterFrame() override {
    if (recordFrames) Rec("after");
  }
  void OnPhysicsStep() override {
    if (recordFrames) Rec("physics");
  }
  void OnDisable() override { Rec("disable"); }
  void OnDestroyed() override { Rec("destroy"); }
  void OnAppPause(bool paused) override { Rec(paused ? "pause" : "resume"); }
  void OnAppFocus(bool focused) override { Rec(focused ? "focus" : "blur"); }
  void OnAppQuit() override { Rec("quit"); }
};

// A component without per-frame hooks.
class Quiet : public vd::Component {
  VD_TYPE(Quiet, vd::Component)
 public:
  int value = 0;
  // A Ref reads as none once its target is destroyed, so it can be tested after the target has
  // gone.
  vd::Ref<Probe> probe;
  vd::Ref<vd::SceneObject> other;
  static void Describe(vd::TypeBuilder<Quiet>& t);
};

}  // namespace probes
