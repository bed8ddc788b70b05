/*
 * Reads and writes animator controller definitions and turns their name-based lists into the
 * index-based form that playback uses. Codecs handle parameters and behaviours, whose contents
 * depend on a type named in the JSON; the Describe functions bind the plain records. Build then
 * resolves names in a fixed order: parameters, states and machines first, then machine chains, the
 * entry state and the transitions, which look names up in the earlier results. Malformed parameter
 * or behaviour JSON fails the load, while a bad reference between parts is logged and dropped or
 * replaced by a default.
 */
#include "engine/anim/controller.h"

#include "engine/core/log.h"

#include <algorithm>

namespace vd {

VD_REGISTER(StateBehaviour)

// --- codecs ---------------------------------------------------------------------------------

void Codec<ParameterDef>::Read(ParameterDef& p, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected a parameter {\"name\", \"type\", \"default\"}");
  for (auto& [key, value] : j.items()) {
    // Rejecting unknown keys makes a misspelled "default" an error instead of a value that is
    // silently ignored.
    if (key != "name" && key != "type" && key != "default") ctx.Fail("unknown key '" + key + "' of a parameter");
  }
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
    ctx.Fail("a parameter needs a \"name\"");
  }
  p.name = j["name"].get<std::string>();
  LoadContext::Scope scope(ctx, "parameter '" + p.name + "'");
  // The type has to be read before the default, because the switch below picks the value's codec
  // and target field by it. Without a "type" key, `p.type` keeps the value it came in with.
  if (j.contains("type")) Codec<ParameterType>::Read(p.type, j["type"], ctx);
  if (!j.contains("default")) return;
  const Json& d = j["default"];
  switch (p.type) {
    case ParameterType::Trigger:
    case ParameterType::Bool:
      Codec<bool>::Read(p.boolValue, d, ctx);
      break;
    case ParameterType::Int:
      Codec<int>::Read(p.intValue, d, ctx);
      break;
    case ParameterType::Float:
      Codec<float>::Read(p.floatValue, d, ctx);
      break;
  }
}

Json Codec<ParameterDef>::Write(const ParameterDef& p, SaveContext& ctx) {
  Json j = {{"name", p.name}, {"type", Codec<ParameterType>::Write(p.type, ctx)}};
  // Only the value field that belongs to the type is written, mirroring the switch in Read.
  switch (p.type) {
    case ParameterType::Trigger:
    case ParameterType::Bool:
      j["default"] = p.boolValue;
      break;
    case ParameterType::Int:
      j["default"] = p.intValue;
      break;
    case ParameterType::Float:
      j["default"] = p.floatValue;
      break;
  }
  return j;
}

void Codec<BehaviourDef>::Read(BehaviourDef& b, const Json& j, LoadContext& ctx) {
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
    ctx.Fail("a behaviour needs a \"type\"");
  }
  std::string typeName = j["type"].get<std::string>();
  const TypeInfo* type = TypeRegistry::Find(typeName);
  // Only plain engine objects are made here; components and assets need their owners.
  bool plain = type && type->kind == TypeKind::Other && type->create;
  // The probe serves only to check the class and try out the fields, and it is destroyed when Read
  // returns. What the definition keeps is the type and the JSON, from which Instantiate makes a
  // separate object on each call.
  std::unique_ptr<EngineObject> probe = plain ? type->create() : nullptr;
  auto* behaviour = dynamic_cast<StateBehaviour*>(probe.get());
  if (!behaviour) ctx.Fail("'" + typeName + "' is not a state behaviour type");
  b.type = type;
  b.fields = j;
  // "type" selects the class and is not one of the behaviour's own fields, so it is removed before
  // the fields are read; Write puts it back.
  b.fields.erase("type");
  // Read once now so that mistakes in the values fail the load with their place named.
  LoadContext::Scope scope(ctx, "behaviour '" + typeName + "'");
  ReadStructFields(*type, static_cast<EngineObject*>(behaviour), b.fields, ctx);
}

Json Codec<BehaviourDef>::Write(const BehaviourDef& b, SaveContext&) {
  Json j = b.fields;
  if (b.type) j["type"] = b.type->name;
  return j;
}

// Makes a new behaviour owned by the caller, or returns null when there is no creatable type, the
// class does not match or a field cannot be read. Callers have to handle null.
std::unique_ptr<StateBehaviour> BehaviourDef::Instantiate(AssetStore* assets, std::string_view where) const {
  if (!type || !type->create) return nullptr;
  std::unique_ptr<EngineObject> object = type->create();
  auto* typed = dynamic_cast<StateBehaviour*>(object.get());
  if (!typed) {
    Log::Warning("{}: '{}' is not a state behaviour", where, type->name);
    return nullptr;
  }
  // Ownership moves to the typed pointer only after the cast has succeeded; on the failure path
  // above, `object` still owns the instance and frees it.
  object.release();
  std::unique_ptr<StateBehaviour> behaviour(typed);
  LoadContext ctx(std::string(where), assets);
  // Catching the error here limits a bad field to this one behaviour, which is left out with a
  // warning, and `where` tells the log which place it came from.
  try {
    ReadStructFields(*type, static_cast<EngineObject*>(typed), fields, ctx);
  } catch (const LoadError& e) {
    Log::Warning("{}: behaviour '{}' left out: {}", where, type->name, e.what());
    return nullptr;
  }
  return behaviour;
}

void ConditionDef::Describe(TypeBuilder<ConditionDef>& t) {
  t.Field("parameter", &ConditionDef::parameter);
  t.Field("test", &ConditionDef::test);
  t.Field("value", &ConditionDef::value);
}
VD_REGISTER(ConditionDef)

void StateDef::Describe(TypeBuilder<StateDef>& t) {
  t.Field("name", &StateDef::name);
  t.Field("clip", &StateDef::clip);
  t.Field("speed", &StateDef::speed);
  t.Property("loop", &StateDef::Loops, &StateDef::SetLoop);
  t.Field("machine", &StateDef::machine);
  t.Field("behaviours", &StateDef::behaviours);
}
VD_REGISTER(StateDef)

void MachineDef::Describe(TypeBuilder<MachineDef>& t) {
  t.Field("name", &MachineDef::name);
  t.Field("parent", &MachineDef::parent);
  t.Field("behaviours", &MachineDef::behaviours);
}
VD_REGISTER(MachineDef)

void TransitionDef::Describe(TypeBuilder<TransitionDef>& t) {
  // "from" and "to" are state names here; Build turns them into indices.
  t.Field("from", &TransitionDef::from);
  t.Field("to", &TransitionDef::to);
  t.Field("conditions", &TransitionDef::conditions);
  t.Field("hasExitTime", &TransitionDef::hasExitTime);
  t.Field("exitTime", &TransitionDef::exitTime);
  t.Field("duration", &TransitionDef::duration);
  t.Field("toSelf", &TransitionDef::toSelf);
}
VD_REGISTER(TransitionDef)

void AnimatorController::Describe(TypeBuilder<AnimatorController>& t) {
  t.Field("parameters", &AnimatorController::_parameters);
  t.Field("entry", &AnimatorController::_entryName);
  t.Field("states", &AnimatorController::_states);
  t.Field("machines", &AnimatorController::_machines);
  t.Field("behaviours", &AnimatorController::_behaviours);
  t.Field("transitions", &AnimatorController::_transitions);
}
VD_REGISTER(AnimatorController)

// --- compiled form --------------------------------------------------------------------------

int AnimatorController::FindParameter(std::string_view name) const {
  auto it = _parameterIndex.find(std::string(name));
  // Returns -1 for an unknown name; Build tests for a negative result to drop transitions and to
  // fall back to the first state.
  return it == _parameterIndex.end() ? -1 : it->second;
}

int AnimatorController::FindState(std::string_view name) const {
  auto it = _stateIndex.find(std::string(name));
  return it == _stateIndex.end() ? -1 : it->second;
}

const std::vector<BehaviourDef>& AnimatorController::MachineBehaviours(int m) const {
  // Machine 0 is the top machine, whose behaviours sit on the controller itself; machine 2 reads
  // `_machines[1]`. The index is not range-checked.
  return m == 0 ? _behaviours : _machines[static_cast<size_t>(m - 1)].behaviours;
}

// Each compiled container is cleared or reassigned before it is filled, so a second run does not
// pile up entries. The parameter and state lists are themselves compacted, so left-out entries are
// also gone from what Describe exposes for saving.
void AnimatorController::Build() {
  const std::string& me = Name();

  // Parameters and states: the first of a name wins.
  _parameterIndex.clear();
  std::vector<ParameterDef> params;
  for (auto& p : _parameters) {
    if (p.name.empty() || _parameterIndex.count(p.name)) {
      Log::Warning("AnimatorController '{}': parameter '{}' is declared twice or has no name; left out", me, p.name);
      continue;
    }
    // The index is the position in the compacted list, taken before the push. For parameters A, A,
    // B the second A is skipped and B gets 1, not 2.
    _parameterIndex[p.name] = static_cast<int>(params.size());
    params.push_back(p);
  }
  _parameters = std::move(params);

  _stateIndex.clear();
  std::vector<StateDef> states;
  for (auto& s : _states) {
    if (s.name.empty() || _stateIndex.count(s.name)) {
      Log::Warning("AnimatorController '{}': state '{}' is declared twice or has no name; left out", me, s.name);
      continue;
    }
    _stateIndex[s.name] = static_cast<int>(states.size());
    states.push_back(s);
  }
  _states = std::move(states);

  // Machines: index 0 is the top machine, machine i > 0 is _machines[i - 1].
  std::unordered_map<std::string, int> machineIndex;
  // Unlike parameters and states, a duplicate machine stays in the list, because machine numbers
  // are derived from list positions. It just gets no entry in the name index, so references by
  // name lead to the first one.
  for (size_t i = 0; i < _machines.size(); ++i) {
    if (_machines[i].name.empty() || machineIndex.count(_machines[i].name)) {
      Log::Warning("AnimatorController '{}': state machine '{}' is declared twice or has no name", me,
                   _machines[i].name);
      continue;
    }
    machineIndex[_machines[i].name] = static_cast<int>(i) + 1;
  }
  // Starting at 0 puts a machine with no parent, or with an unknown one, directly below the top
  // machine.
  std::vector<int> parent(_machines.size() + 1, 0);
  for (size_t i = 0; i < _machines.size(); ++i) {
    const std::string& p = _machines[i].parent;
    if (p.empty()) continue;
    auto it = machineIndex.find(p);
    if (it == machineIndex.end()) {
      Log::Warning("AnimatorController '{}': state machine '{}' has an unknown parent '{}'", me, _machines[i].name, p);
      continue;
    }
    parent[i + 1] = it->second;
  }
  // A parent loop would make the chains endless: cut it at the machine that closes it.
  for (size_t m = 1; m < parent.size(); ++m) {
    int steps = 0;
    for (int cur = static_cast<int>(m); cur != 0; cur = parent[static_cast<size_t>(cur)]) {
      // A walk that ends visits each machine at most once, which is fewer steps than
      // parent.size(), so going above that proves a loop. If machines 1 and 2 are each other's
      // parent, the size is 3 and the walk from 1 goes 1, 2, 1, 2; the fourth step cuts parent[1]
      // to 0. The walk from 2 then ends through 1.
      if (++steps > static_cast<int>(parent.size())) {
        Log::Warning("AnimatorController '{}': state machine '{}' is its own ancestor", me, _machines[m - 1].name);
        parent[m] = 0;
        break;
      }
    }
  }

  _chains.assign(_states.size(), {});
  for (size_t s = 0; s < _states.size(); ++s) {
    // A state that names no machine, or an unknown one, belongs to the top machine.
    int m = 0;
    if (!_states[s].machine.empty()) {
      auto it = machineIndex.find(_states[s].machine);
      if (it == machineIndex.end()) {
        Log::Warning("AnimatorController '{}': state '{}' names an unknown state machine '{}'", me, _states[s].name,
                     _states[s].machine);
      } else {
        m = it->second;
      }
    }
    std::vector<int>& chain = _chains[s];
    // The walk collects machines from the innermost outwards and the reversal puts the top machine
    // first. A state in machine 2, whose parent is machine 1, collects 2, 1, 0 and ends with the
    // chain 0, 1, 2. Chains are never empty and start with 0. The walk ends only because parent
    // loops were cut above.
    for (int cur = m; cur != 0; cur = parent[static_cast<size_t>(cur)]) chain.push_back(cur);
    chain.push_back(0);
    std::reverse(chain.begin(), chain.end());
  }

  // -1 marks a controller without states; an entry name cannot change that, as its lookup then
  // fails.
  _entry = _states.empty() ? -1 : 0;
  if (!_entryName.empty()) {
    int e = FindState(_entryName);
    if (e < 0) {
      Log::Warning("AnimatorController '{}': entry state '{}' is unknown; the first state is used", me, _entryName);
    } else {
      _entry = e;
    }
  }

  _any.clear();
  _from.assign(_states.size(), {});
  for (auto& t : _transitions) {
    std::string label = "transition '" + t.from + "' -> '" + t.to + "'";
    Transition c{};
    // The any-state source and an unknown name both yield -1, so the check below compares the name
    // again to tell them apart.
    c.from = t.from == TransitionDef::kAnyState ? -1 : FindState(t.from);
    c.to = FindState(t.to);
    if ((c.from < 0 && t.from != TransitionDef::kAnyState) || c.to < 0) {
      Log::Warning("AnimatorController '{}': {} names an unknown state; left out", me, label);
      continue;
    }
    // One bad condition drops the whole transition. Skipping just that condition would leave fewer
    // tests to pass and let the transition fire too easily.
    bool ok = true;
    for (auto& cd : t.conditions) {
      int p = FindParameter(cd.parameter);
      if (p < 0) {
        Log::Warning("AnimatorController '{}': {} tests an unknown parameter '{}'; left out", me, label, cd.parameter);
        ok = false;
        break;
      }
      ParameterType type = _parameters[static_cast<size_t>(p)].type;
      ConditionTest test = cd.test;
      bool boolish = type == ParameterType::Trigger || type == ParameterType::Bool;
      // Auto means IsTrue for triggers and bools. Numeric parameters have no such default and are
      // refused with Auto below, so Auto never reaches a compiled condition.
      if (boolish && test == ConditionTest::Auto) test = ConditionTest::IsTrue;
      // A Bool accepts IsTrue and IsFalse, a Trigger only IsTrue, and Int and Float only the
      // remaining comparisons. For example, IsFalse on a Trigger or IsTrue on a Float leaves the
      // transition out.
      bool fits =
          boolish ? (test == ConditionTest::IsTrue || (test == ConditionTest::IsFalse && type == ParameterType::Bool))
                  : (test != ConditionTest::Auto && test != ConditionTest::IsTrue && test != ConditionTest::IsFalse);
      if (!fits) {
        Log::Warning("AnimatorController '{}': {} tests {} parameter '{}' with {}; left out", me, label, EnumName(type),
                     cd.parameter, EnumName(cd.test));
        ok = false;
        break;
      }
      // The parameter index stays valid because the parameter list was compacted before any
      // transition is compiled.
      c.conditions.push_back({p, type, test, cd.value});
    }
    if (!ok) continue;
    c.hasExitTime = t.hasExitTime;
    c.exitTime = t.exitTime;
    c.duration = t.duration;
    // The negated comparison also catches NaN, which `c.duration < 0` would let through.
    if (!(c.duration >= 0)) {
      Log::Warning("AnimatorController '{}': {} has a negative duration; taken as 0", me, label);
      c.duration = 0;
    }
    c.toSelf = t.toSelf;
    // A negative source can only mean any-state at this point, since unknown names were dropped
    // above. Both kinds of list keep the authored order of the transitions.
    if (c.from < 0) {
      _any.push_back(std::move(c));
    } else {
      _from[static_cast<size_t>(c.from)].push_back(std::move(c));
    }
  }
}

}  // namespace vd
