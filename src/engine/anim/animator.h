// Animator: plays an AnimatorController on the bones below its object (or below a configured
// root), found by the bone names of the controller's clips. Evaluated once per frame in
// phase 9, before the after-frame hooks, in game time (scaled) times its speed.
//
// - Enabling starts it at the controller's entry state; disabling stops it and leaves the
//   bones where they are. Parameter values stay as they were across a disable.
// - Each evaluation advances the current state's time, then tries the transitions (at most one
//   per frame); a transition takes the triggers it tested. A trigger stays set until a
//   transition takes it or ResetTrigger clears it.
// - A state entered by the start or by Play is sampled at its time 0 in the frame it was
//   entered. A cross-fade blends from the state being left (which keeps playing) into the new
//   one over the transition's duration and ends exactly on the new state's pose. No
//   transition is taken during a cross-fade. Bones that only one side animates blend with the
//   pose they had when the animator bound them.
// - With a zero time step (time scale 0 or speed 0) nothing advances and no transition is
//   taken: the bones stay frozen.
// - Hooks: leaving a state runs its behaviours' exit hooks, then the exit hooks of the machines
//   being left (innermost first); then the enter hooks of the machines being entered
//   (outermost first) and of the new state. All of them run when the switch starts, before a
//   cross-fade. Start enters the top machine; stop leaves it.
// - A clip curve naming a bone that is missing below the root logs a warning naming the
//   clip and the bone, and does nothing.
#pragma once

#include "engine/anim/controller.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/object/type_builder.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

class Animator : public Component {
  VD_TYPE(Animator, Component)
 public:
  static void Describe(TypeBuilder<Animator>& t);
  ~Animator() override;

  AnimatorController* Controller() const { return _controller.Get(); }
  // Restarts at the new controller's entry state when running.
  void SetController(AnimatorController* controller);
  // Bones are searched below this transform (itself included); none: the own transform.
  Transform* Root() const;
  void SetRoot(Transform* root);
  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }

  // --- parameters (unknown names and wrong types log a warning) ------------------------
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetInteger(const std::string& name, int value);
  void SetBool(const std::string& name, bool value);
  void SetFloat(const std::string& name, float value);
  bool GetTrigger(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  bool HasParameter(std::string_view name) const;

  // --- states --------------------------------------------------------------------------
  // Switches to the state at once, without a cross-fade, at its time 0.
  void Play(const std::string& state);
  // Switches to the state with a cross-fade of `seconds`.
  void CrossFadeTo(const std::string& state, float seconds);
  // Name of the current state (the one being faded into during a cross-fade); empty when
  // not running.
  const std::string& CurrentState() const;
  bool IsInState(std::string_view state) const { return _running && CurrentState() == state; }
  bool IsRunning() const { return _running; }
  bool IsInTransition() const { return _running && _fading; }
  // Seconds the current state has played (its speed applied) and the same in clip lengths.
  float StateTime() const { return _time; }
  float NormalizedTime() const;

  // Finds the bones again (after the rig below the root changed).
  void Rebind();

  // Phase 9: one step of `dt` seconds of game time. Called by the animation module.
  void Evaluate(float dt);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Value {
    bool b = false;
    int i = 0;
    float f = 0;
  };
  struct Channel {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    bool hasPosition = false;
    bool hasRotation = false;
  };

  // The controller instance (parameters, behaviours) everything below works on.
  AnimatorController* Instance() const { return _instanceOf.Get(); }
  void Refresh();
  void Instantiate();
  void Start();
  void Stop();
  void Bind();
  int Param(std::string_view name, ParameterType type, const char* call) const;
  void SwitchTo(int state, float fade);
  void RunStateHooks(int state, bool enter);
  void RunMachineHooks(int machine, bool enter);
  bool Holds(const AnimatorController::Transition& t) const;
  void Take(const AnimatorController::Transition& t);
  float ClipTime(int state, float time) const;
  void Sample(int state, float time, std::vector<Channel>& out);
  void WritePose(float weight);
  void ApplyPendingPlay();

  // Configured.
  Ref<AnimatorController> _controller;
  Ref<Transform> _root;
  float _speed = 1;

  // Per controller instance.
  Ref<AnimatorController> _instanceOf;
  bool _instanced = false;
  std::vector<Value> _values;
  std::vector<std::vector<std::unique_ptr<StateBehaviour>>> _stateBehaviours;
  std::vector<std::vector<std::unique_ptr<StateBehaviour>>> _machineBehaviours;

  // Bones: one slot per bone name of the controller's clips.
  bool _bound = false;
  std::vector<Ref<Transform>> _bones;
  std::vector<Vec3> _restPosition;
  std::vector<Quat> _restRotation;
  std::vector<std::vector<int>> _curveBone;  // per state, per clip curve: bone slot or -1
  std::vector<Channel> _from, _to;           // scratch poses

  // Playback.
  bool _running = false;
  bool _fresh = false;  // entered this frame: sample at time 0 without advancing
  int _state = -1;
  float _time = 0;
  bool _fading = false;
  int _fadeFrom = -1;
  float _fadeFromTime = 0;
  float _fadeElapsed = 0;
  float _fadeDuration = 0;
  int _hookDepth = 0;
  int _pendingPlay = -1;
  float _pendingFade = 0;
};

}  // namespace vd
