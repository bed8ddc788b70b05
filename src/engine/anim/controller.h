// AnimatorController: the data an animator plays. Sections:
//   parameters   named triggers, integers, bools and floats with their start values
//   states       name, clip, speed, loop, the state machine it belongs to, behaviours
//   machines     sub-state machines (name, parent machine, behaviours); the controller's own
//                "behaviours" belong to the top machine, which holds every state
//   transitions  from a state (or from any state, "*") to a state when all conditions hold,
//                optionally only after the source state has played `exitTime` of its length
//                (1 = once through), with a cross-fade of `duration` seconds
//
// File form (a data asset, e.g. "assets/anims/Fighter.json"):
//   {"type": "AnimatorController",
//    "parameters": [{"name": "run", "type": "Trigger"},
//                   {"name": "idle_action_index", "type": "Int", "default": 0}],
//    "entry": "Idle",
//    "states": [{"name": "Idle", "clip": "assets/anims/Idle.json", "loop": true},
//               {"name": "Run", "clip": "assets/anims/Run.json", "speed": 1.2},
//               {"name": "Wave", "clip": "assets/anims/Wave.json", "machine": "Actions"}],
//    "machines": [{"name": "Actions",
//                  "behaviours": [{"type": "SomeBehaviour", "someField": 1}]}],
//    "transitions": [
//      {"from": "*", "to": "Run", "conditions": [{"parameter": "run"}], "duration": 0.2},
//      {"from": "Idle", "to": "Wave", "duration": 0.25, "conditions": [
//         {"parameter": "idle_action_index", "test": "Equal", "value": 1}]},
//      {"from": "Wave", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0.25}]}
//
// Parameter types: Trigger, Int, Bool, Float; "default" is a bool for triggers and bools.
// Condition tests: Auto (a trigger is set / a bool is true), IsTrue, IsFalse (bools and
// triggers), Greater, Less, Equal, NotEqual (ints and floats against "value").
// State "loop" defaults to the clip's own; "speed" to 1. A state without a clip poses nothing.
// Any-state transitions skip the state they lead to unless "toSelf" is true. Transitions are
// tried any-state ones first, then the current state's, each in file order.
// Mistakes (unknown states, parameters or machines, tests that do not fit the parameter)
// are reported as warnings naming the controller, and the faulty entry is left out.
#pragma once

#include "engine/anim/clip.h"
#include "engine/anim/state_behaviour.h"
#include "engine/asset/asset.h"
#include "engine/object/type_builder.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vd {

VD_ENUM(ParameterType, int, Trigger, Int, Bool, Float)
VD_ENUM(ConditionTest, int, Auto, IsTrue, IsFalse, Greater, Less, Equal, NotEqual)

struct ParameterDef {
  std::string name;
  ParameterType type = ParameterType::Trigger;
  bool boolValue = false;  // triggers and bools
  int intValue = 0;
  float floatValue = 0;
};

struct ConditionDef {
  VD_STRUCT(ConditionDef)
 public:
  static void Describe(TypeBuilder<ConditionDef>& t);
  std::string parameter;
  ConditionTest test = ConditionTest::Auto;
  float value = 0;
};

// A behaviour as configured: its type and field values; each animator makes its own copy.
struct BehaviourDef {
  const TypeInfo* type = nullptr;
  Json fields = Json::object();

  // A new instance with the configured values, or null (with a warning naming `where`).
  std::unique_ptr<StateBehaviour> Instantiate(AssetStore* assets, std::string_view where) const;
};

struct StateDef {
  VD_STRUCT(StateDef)
 public:
  static void Describe(TypeBuilder<StateDef>& t);
  std::string name;
  Ref<AnimClip> clip;
  float speed = 1;
  std::string machine;  // empty: the top machine
  std::vector<BehaviourDef> behaviours;

  // The state's own loop flag when configured, else the clip's.
  bool Loops() const { return _loopSet ? _loop : (clip && clip->Loop()); }
  void SetLoop(bool loop) {
    _loop = loop;
    _loopSet = true;
  }

 private:
  bool _loop = false;
  bool _loopSet = false;
};

struct MachineDef {
  VD_STRUCT(MachineDef)
 public:
  static void Describe(TypeBuilder<MachineDef>& t);
  std::string name;
  std::string parent;  // empty: the top machine
  std::vector<BehaviourDef> behaviours;
};

struct TransitionDef {
  VD_STRUCT(TransitionDef)
 public:
  static void Describe(TypeBuilder<TransitionDef>& t);
  static constexpr const char* kAnyState = "*";
  std::string from;
  std::string to;
  std::vector<ConditionDef> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;  // cross-fade seconds
  bool toSelf = false;
};

class AnimatorController : public DataAsset {
  VD_TYPE(AnimatorController, DataAsset)
 public:
  static void Describe(TypeBuilder<AnimatorController>& t);

  // --- compiled form, read by animators ------------------------------------------------
  struct Condition {
    int parameter;
    ParameterType type;
    ConditionTest test;
    float value;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    std::vector<Condition> conditions;
    bool hasExitTime;
    float exitTime;
    float duration;
    bool toSelf;
  };

  const std::vector<ParameterDef>& Parameters() const { return _parameters; }
  const std::vector<StateDef>& States() const { return _states; }
  const std::vector<MachineDef>& Machines() const { return _machines; }
  // Behaviours of the top machine.
  const std::vector<BehaviourDef>& Behaviours() const { return _behaviours; }
  int EntryState() const { return _entry; }
  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;
  // Machine indices from the top machine (0) down to the state's own one.
  const std::vector<int>& MachineChain(int state) const { return _chains[static_cast<size_t>(state)]; }
  // Behaviours of machine `m` (0 = top, i > 0 = Machines()[i - 1]).
  const std::vector<BehaviourDef>& MachineBehaviours(int m) const;
  int MachineCount() const { return static_cast<int>(_machines.size()) + 1; }
  const std::vector<Transition>& AnyStateTransitions() const { return _any; }
  const std::vector<Transition>& TransitionsFrom(int state) const { return _from[static_cast<size_t>(state)]; }

  // --- building in code ----------------------------------------------------------------
  void SetParameters(std::vector<ParameterDef> p) { _parameters = std::move(p); }
  void SetStates(std::vector<StateDef> s) { _states = std::move(s); }
  void SetMachines(std::vector<MachineDef> m) { _machines = std::move(m); }
  void SetTransitions(std::vector<TransitionDef> t) { _transitions = std::move(t); }
  void SetEntry(std::string entry) { _entryName = std::move(entry); }
  // Checks and compiles the configured data; loading does it on its own.
  void Build();

  void OnAfterLoad() override { Build(); }
  bool Unchanging() const override { return !Path().empty(); }

 private:
  std::vector<ParameterDef> _parameters;
  std::string _entryName;
  std::vector<StateDef> _states;
  std::vector<MachineDef> _machines;
  std::vector<BehaviourDef> _behaviours;
  std::vector<TransitionDef> _transitions;

  int _entry = -1;
  std::unordered_map<std::string, int> _parameterIndex;
  std::unordered_map<std::string, int> _stateIndex;
  std::vector<std::vector<int>> _chains;
  std::vector<Transition> _any;
  std::vector<std::vector<Transition>> _from;
};

template <>
struct Codec<ParameterDef> {
  static void Read(ParameterDef& p, const Json& j, LoadContext& ctx);
  static Json Write(const ParameterDef& p, SaveContext& ctx);
};

template <>
struct Codec<BehaviourDef> {
  static void Read(BehaviourDef& b, const Json& j, LoadContext& ctx);
  static Json Write(const BehaviourDef& b, SaveContext& ctx);
};

}  // namespace vd
