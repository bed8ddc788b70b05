// A small rig (Rig > Hips > Arm, Hips > Tail) with an animator, clips and controllers written
// as content files, and a behaviour that records its hooks.
#pragma once

#include "engine/anim/animator.h"
#include "engine/anim/state_behaviour.h"
#include "engine/core/log.h"
#include "fixtures/engine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anim_test {

inline std::vector<std::string>& Trace() {
  static std::vector<std::string> t;
  return t;
}

// Records "<label>.enter <object>#<n>" where n counts this instance's own calls.
class HookRecorder : public vd::StateBehaviour {
  VD_TYPE(HookRecorder, vd::StateBehaviour)
 public:
  static void Describe(vd::TypeBuilder<HookRecorder>& t);
  std::string label = "?";
  int calls = 0;
  void OnEnter(vd::Animator& a) override { Rec("enter", a); }
  void OnExit(vd::Animator& a) override { Rec("exit", a); }

 private:
  void Rec(const char* what, vd::Animator& a) {
    Trace().push_back(label + "." + what + " " + a.GetObject().Name() + "#" + std::to_string(++calls));
  }
};

// On enter, plays another state (a switch asked for from inside a hook).
class PlayOnEnter : public vd::StateBehaviour {
  VD_TYPE(PlayOnEnter, vd::StateBehaviour)
 public:
  static void Describe(vd::TypeBuilder<PlayOnEnter>& t);
  std::string state;
  void OnEnter(vd::Animator& a) override { a.Play(state); }
};

// Frames of 1/8 s, so that times and fade weights are exact in floats.
constexpr double kDt = 0.125;

class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override { Trace().clear(); }

  void Write(const std::string& path, const std::string& json) { f.WriteContent(path, json); }
  vd::AnimatorController* LoadController(const std::string& path) {
    return f.GetEngine().Assets().Load<vd::AnimatorController>(path);
  }
  void Frames(int n = 1) { f.Runner().Frames(n, kDt); }

  struct Rig {
    vd::SceneObject* root;
    vd::Transform* hips;
    vd::Transform* arm;
    vd::Transform* tail;
    vd::Animator* animator;
  };
  // A rig named `name` with an animator playing `controller` (a content path).
  Rig MakeRig(const std::string& controller, const std::string& name = "Fighter") {
    Rig r{};
    r.root = vd::CreateObject(name);
    r.hips = &vd::CreateObject("Hips", &r.root->GetTransform())->GetTransform();
    r.arm = &vd::CreateObject("Arm", r.hips)->GetTransform();
    r.tail = &vd::CreateObject("Tail", r.hips)->GetTransform();
    r.arm->SetLocalPosition({0, 1, 0});
    r.tail->SetLocalPosition({0, -1, 0});
    r.animator = r.root->AddComponent<vd::Animator>();
    r.animator->SetController(LoadController(controller));
    return r;
  }

  fixtures::EngineFixture f;
};

}  // namespace anim_test
