/*
 * Plays state-machine controllers: once per animation phase the module passes the clock's delta to
 * each enabled animator, which advances its state, tests transitions and writes the sampled bone
 * pose. Each animator holds its own parameter values and behaviour instances, indexed in step with
 * the controller's lists; Refresh rebuilds them when the assigned controller changes. Moves
 * between states go through SwitchTo, which runs the behaviour hooks. While _hookDepth is above
 * zero, controller changes are refused or put off and Play requests are queued.
 */
#include "engine/anim/animator.h"

#include "engine/core/context.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/time/clock.h"

// Sections: the animation module (phase 9) / lifecycle and controller instances / parameters
// / states, switches and hooks / evaluation: transitions, sampling and pose writing.

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

namespace vd {
namespace {

// Owns phase 9's animator pass: every running animator, in the order they were enabled.
class AnimatorModule final : public EngineModule {
 public:
  explicit AnimatorModule(EngineContext& context) : _context(context) {}

  // The pass re-reads the list size, so an animator enabled by another's hook is still evaluated
  // in that same pass.
  void Add(Animator* a) { _list.push_back(a); }
  void Remove(Animator* a) {
    auto it = std::find(_list.begin(), _list.end(), a);
    if (it == _list.end()) return;
    // Erasing here would shift later entries under the running index, and the next animator would
    // miss a frame.
    if (_iterating) {
      *it = nullptr;  // compacted after the pass
    } else {
      _list.erase(it);
    }
  }

  void OnAnimationPhase() override {
    float dt = _context.clock->Delta();
    _iterating = true;
    for (size_t i = 0; i < _list.size(); ++i) {
      if (Animator* a = _list[i]) a->Evaluate(dt);
    }
    _iterating = false;
    std::erase(_list, nullptr);
  }

 private:
  EngineContext& _context;
  std::vector<Animator*> _list;
  bool _iterating = false;
};

VD_ENGINE_MODULE(AnimatorModule, 300);

AnimatorModule* FindModule() { return FindRunningModule<AnimatorModule>(); }

}  // namespace

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::_controller);
  t.Field("root", &Animator::_root);
  t.Field("speed", &Animator::_speed);
  t.Method("SetTrigger", &Animator::SetTrigger);
  t.Method("ResetTrigger", &Animator::ResetTrigger);
  t.Method("Play", &Animator::Play);
}
VD_REGISTER(Animator)

Animator::~Animator() {
  if (auto* m = FindModule()) m->Remove(this);
}

// --- lifecycle ------------------------------------------------------------------------------

void Animator::OnCreate() { Refresh(); }

// Refresh may already start the animator when the controller is new; Start then returns at once.
// With an unchanged controller, parameter values survive a disable, but play restarts at the entry
// state.
void Animator::OnEnable() {
  Refresh();
  if (auto* m = FindModule()) m->Add(this);
  Start();
}

void Animator::OnDisable() {
  Stop();
  if (auto* m = FindModule()) m->Remove(this);
}

void Animator::SetController(AnimatorController* controller) {
  // Instantiate would clear the behaviour lists that the hook loops are walking.
  if (_hookDepth > 0) {
    Log::Warning("Animator on '{}': the controller cannot change inside a state behaviour hook", GetObject().Name());
    return;
  }
  _controller = Ref<AnimatorController>(controller);
  Refresh();
}

void Animator::Refresh() {
  AnimatorController* c = _controller.Get();
  // A null controller can mean that none was set or that the one in use went away. In the second
  // case both references give null while _instanced is still true, so the old instance gets torn
  // down.
  if (c == _instanceOf.Get() && _instanced == (c != nullptr)) return;
  // A controller changed under a running animator (a tool edited the field, or the asset
  // went away): leave the old one with its own behaviours, then start the new one.
  if (_hookDepth > 0) return;
  Stop();
  Instantiate();
  if (IsActiveAndEnabled()) Start();
}

Transform* Animator::Root() const {
  Transform* r = _root.Get();
  return r ? r : &GetTransform();
}

void Animator::SetRoot(Transform* root) {
  _root = Ref<Transform>(root);
  _bound = false;
}

// Takes the bones' present local pose as the new rest pose, whatever the animation last wrote
// there.
void Animator::Rebind() { Bind(); }

void Animator::Instantiate() {
  AnimatorController* c = _controller.Get();
  _instanceOf = Ref<AnimatorController>(c);
  _instanced = c != nullptr;
  _values.clear();
  _stateBehaviours.clear();
  _machineBehaviours.clear();
  _bound = false;
  _state = -1;
  if (!c) return;

  // Same order as the controller's parameters, so an index from FindParameter or from a condition
  // also selects the value here.
  for (auto& p : c->Parameters()) _values.push_back({p.boolValue, p.intValue, p.floatValue});
  AssetStore* assets = HasCurrentContext() ? CurrentContext("Animator").assets : nullptr;
  std::string where = fmt::format("AnimatorController '{}' on '{}'", c->Name(), GetObject().Name());
  _stateBehaviours.resize(c->States().size());
  for (size_t s = 0; s < c->States().size(); ++s) {
    for (auto& def : c->States()[s].behaviours) {
      if (auto b = def.Instantiate(assets, where)) _stateBehaviours[s].push_back(std::move(b));
    }
  }
  _machineBehaviours.resize(static_cast<size_t>(c->MachineCount()));
  for (int m = 0; m < c->MachineCount(); ++m) {
    for (auto& def : c->MachineBehaviours(m)) {
      if (auto b = def.Instantiate(assets, where)) _machineBehaviours[static_cast<size_t>(m)].push_back(std::move(b));
    }
  }
}

void Animator::Start() {
  AnimatorController* c = Instance();
  if (_running || !c || c->EntryState() < 0) return;
  if (!_bound) Bind();
  _running = true;
  _state = -1;
  SwitchTo(c->EntryState(), 0);
  // Makes the first Evaluate use a step of zero, so the pose at time 0 is written even when the
  // clock stands still.
  _fresh = true;
}

// Leaves in the reverse order of entering: the state's exit hooks, then its machines from the
// innermost out. As _running is already false, a Play from one of these hooks is refused.
void Animator::Stop() {
  if (!_running) return;
  // Marked first: a hook that disables the animator again must not stop it twice.
  _running = false;
  int state = _state;
  _fading = false;
  _pendingPlay = -1;
  AnimatorController* c = Instance();
  if (c && state >= 0 && state < static_cast<int>(c->States().size())) {
    std::vector<int> chain = c->MachineChain(state);
    ++_hookDepth;
    RunStateHooks(state, false);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) RunMachineHooks(*it, false);
    --_hookDepth;
  }
  _state = -1;
  _pendingPlay = -1;
}

// Resolves bone names to slots shared by all states: if two clips both move "Arm", their curves
// get the same slot, which lets a fade blend them.
void Animator::Bind() {
  _bound = true;
  _bones.clear();
  _restPosition.clear();
  _restRotation.clear();
  _curveBone.clear();
  AnimatorController* c = Instance();
  if (!c) return;
  Transform* root = Root();
  std::unordered_map<std::string, int> slotOf;
  std::set<std::pair<const AnimClip*, std::string>> warned;
  _curveBone.resize(c->States().size());
  for (size_t s = 0; s < c->States().size(); ++s) {
    const AnimClip* clip = c->States()[s].clip.Get();
    if (!clip) continue;
    for (auto& curve : clip->Curves()) {
      int slot;
      auto it = slotOf.find(curve.bone);
      if (it != slotOf.end()) {
        slot = it->second;
      } else {
        Transform* bone = root->GetObject().Name() == curve.bone ? root : root->FindDeep(curve.bone);
        slot = -1;
        if (bone) {
          slot = static_cast<int>(_bones.size());
          _bones.emplace_back(bone);
          // The rest pose stands in for a channel that only one side of a fade animates.
          _restPosition.push_back(bone->LocalPosition());
          _restRotation.push_back(bone->LocalRotation());
        }
        slotOf[curve.bone] = slot;
      }
      if (slot < 0 && warned.insert({clip, curve.bone}).second) {
        Log::Warning(
            "Animator on '{}': clip '{}' animates bone '{}', which is not found below '{}'; that curve does nothing",
            GetObject().Name(), clip->Name(), curve.bone, root->GetObject().Name());
      }
      // Entry k belongs to curve k of the clip, so a missing bone still pushes -1; skipping it
      // would shift later curves to the wrong bones.
      _curveBone[s].push_back(slot);
    }
  }
  _from.assign(_bones.size(), {});
  _to.assign(_bones.size(), {});
}

// --- parameters -----------------------------------------------------------------------------

int Animator::Param(std::string_view name, ParameterType type, const char* call) const {
  // Getters must notice a changed controller too, hence the refresh in a const method; otherwise
  // the name would be looked up in the old one.
  const_cast<Animator*>(this)->Refresh();
  AnimatorController* c = Instance();
  if (!c) {
    Log::Warning("Animator on '{}': {}(\"{}\") without a controller", GetObject().Name(), call, name);
    return -1;
  }
  int p = c->FindParameter(name);
  if (p < 0 || p >= static_cast<int>(_values.size())) {
    Log::Warning("Animator on '{}': {}(\"{}\"): controller '{}' has no such parameter", GetObject().Name(), call, name,
                 c->Name());
    return -1;
  }
  ParameterType actual = c->Parameters()[static_cast<size_t>(p)].type;
  if (actual != type) {
    Log::Warning("Animator on '{}': {}(\"{}\"): the parameter is a {}, not a {}", GetObject().Name(), call, name,
                 EnumName(actual), EnumName(type));
    return -1;
  }
  return p;
}

bool Animator::HasParameter(std::string_view name) const {
  AnimatorController* c = Instance();
  return c && c->FindParameter(name) >= 0;
}

void Animator::SetTrigger(const std::string& name) {
  int p = Param(name, ParameterType::Trigger, "SetTrigger");
  if (p >= 0) _values[static_cast<size_t>(p)].b = true;
}

void Animator::ResetTrigger(const std::string& name) {
  int p = Param(name, ParameterType::Trigger, "ResetTrigger");
  if (p >= 0) _values[static_cast<size_t>(p)].b = false;
}

void Animator::SetInteger(const std::string& name, int value) {
  int p = Param(name, ParameterType::Int, "SetInteger");
  if (p >= 0) _values[static_cast<size_t>(p)].i = value;
}

void Animator::SetBool(const std::string& name, bool value) {
  int p = Param(name, ParameterType::Bool, "SetBool");
  if (p >= 0) _values[static_cast<size_t>(p)].b = value;
}

void Animator::SetFloat(const std::string& name, float value) {
  int p = Param(name, ParameterType::Float, "SetFloat");
  if (p >= 0) _values[static_cast<size_t>(p)].f = value;
}

bool Animator::GetTrigger(const std::string& name) const {
  int p = Param(name, ParameterType::Trigger, "GetTrigger");
  return p >= 0 && _values[static_cast<size_t>(p)].b;
}

int Animator::GetInteger(const std::string& name) const {
  int p = Param(name, ParameterType::Int, "GetInteger");
  return p >= 0 ? _values[static_cast<size_t>(p)].i : 0;
}

bool Animator::GetBool(const std::string& name) const {
  int p = Param(name, ParameterType::Bool, "GetBool");
  return p >= 0 && _values[static_cast<size_t>(p)].b;
}

float Animator::GetFloat(const std::string& name) const {
  int p = Param(name, ParameterType::Float, "GetFloat");
  return p >= 0 ? _values[static_cast<size_t>(p)].f : 0.0f;
}

// --- states ---------------------------------------------------------------------------------

const std::string& Animator::CurrentState() const {
  static const std::string none;
  AnimatorController* c = Instance();
  if (!_running || !c || _state < 0 || _state >= static_cast<int>(c->States().size())) return none;
  return c->States()[static_cast<size_t>(_state)].name;
}

// Counts loops instead of wrapping: 3 seconds into a 2 second clip gives 1.5. A state without a
// clip, or with one of no length, counts as finished.
float Animator::NormalizedTime() const {
  AnimatorController* c = Instance();
  if (!_running || !c || _state < 0) return 0;
  const AnimClip* clip = c->States()[static_cast<size_t>(_state)].clip.Get();
  if (!clip || clip->Length() <= 0) return 1;
  return _time / clip->Length();
}

void Animator::Play(const std::string& state) { CrossFadeTo(state, 0); }

void Animator::CrossFadeTo(const std::string& state, float seconds) {
  const char* call = seconds > 0 ? "CrossFadeTo" : "Play";
  AnimatorController* c = Instance();
  if (!c) {
    Log::Warning("Animator on '{}': {}(\"{}\") without a controller", GetObject().Name(), call, state);
    return;
  }
  int s = c->FindState(state);
  if (s < 0) {
    Log::Warning("Animator on '{}': {}(\"{}\"): controller '{}' has no such state", GetObject().Name(), call, state,
                 c->Name());
    return;
  }
  if (!_running) {
    Log::Warning("Animator on '{}': {}(\"{}\") on an animator that is not running does nothing", GetObject().Name(),
                 call, state);
    return;
  }
  if (_hookDepth > 0) {
    // A behaviour's hook asked for it: switching inside the switch would tangle the hooks.
    _pendingPlay = s;
    // There is one slot only, so if several hooks ask, the last request wins.
    _pendingFade = std::max(0.0f, seconds);
    return;
  }
  SwitchTo(s, std::max(0.0f, seconds));
  // An immediate switch must show the new state at time 0 on the next Evaluate, not one step in.
  if (!_fading) _fresh = true;
}

void Animator::ApplyPendingPlay() {
  // Requests wait until the outermost switch has run its hooks. The slot is emptied before
  // SwitchTo because the hooks there may fill it again.
  while (_pendingPlay >= 0 && _running && _hookDepth == 0) {
    int s = _pendingPlay;
    _pendingPlay = -1;
    SwitchTo(s, _pendingFade);
    if (!_fading) _fresh = true;
  }
}

void Animator::RunStateHooks(int state, bool enter) {
  if (state < 0 || state >= static_cast<int>(_stateBehaviours.size())) return;
  for (auto& b : _stateBehaviours[static_cast<size_t>(state)]) {
    if (enter) {
      b->OnEnter(*this);
    } else {
      b->OnExit(*this);
    }
  }
}

void Animator::RunMachineHooks(int machine, bool enter) {
  if (machine < 0 || machine >= static_cast<int>(_machineBehaviours.size())) return;
  for (auto& b : _machineBehaviours[static_cast<size_t>(machine)]) {
    if (enter) {
      b->OnEnter(*this);
    } else {
      b->OnExit(*this);
    }
  }
}

// Hook order: old state, machines left from the inside out, machines entered from the outside in,
// new state. State and time are set first, so even the exit hooks see the new state as current.
void Animator::SwitchTo(int to, float fade) {
  AnimatorController* c = Instance();
  int from = _state;
  if (fade > 0 && from >= 0) {
    _fading = true;
    _fadeFrom = from;
    _fadeFromTime = _time;
    _fadeElapsed = 0;
    _fadeDuration = fade;
  } else {
    _fading = false;
  }
  _state = to;
  _time = 0;

  std::vector<int> left = from >= 0 ? c->MachineChain(from) : std::vector<int>{};
  std::vector<int> entered = c->MachineChain(to);
  // Only the differing ends of the chains get hooks. From machines [0, 1] to [0, 2] the common
  // length is 1, so 1 exits, 2 enters and 0 hears nothing.
  size_t common = 0;
  while (common < left.size() && common < entered.size() && left[common] == entered[common]) ++common;

  ++_hookDepth;
  if (from >= 0) RunStateHooks(from, false);
  // A hook may disable the animator, and Stop then runs its own exit hooks; entering more after
  // that would leave those entries without an exit.
  for (size_t i = left.size(); i-- > common && _running;) RunMachineHooks(left[i], false);
  for (size_t i = common; i < entered.size() && _running; ++i) RunMachineHooks(entered[i], true);
  if (_running) RunStateHooks(to, true);
  --_hookDepth;
  ApplyPendingPlay();
}

// --- evaluation -----------------------------------------------------------------------------

bool Animator::Holds(const AnimatorController::Transition& t) const {
  // NormalizedTime does not wrap, so an exit time of 0.9 goes on holding through later loops. A
  // transition with neither exit time nor conditions holds at once.
  if (t.hasExitTime && NormalizedTime() < t.exitTime) return false;
  for (auto& c : t.conditions) {
    const Value& v = _values[static_cast<size_t>(c.parameter)];
    bool ok = false;
    switch (c.type) {
      case ParameterType::Trigger:
      case ParameterType::Bool:
        ok = c.test == ConditionTest::IsTrue ? v.b : !v.b;
        break;
      case ParameterType::Int:
      case ParameterType::Float: {
        double x = c.type == ParameterType::Int ? static_cast<double>(v.i) : static_cast<double>(v.f);
        double y = c.value;
        switch (c.test) {
          case ConditionTest::Greater:
            ok = x > y;
            break;
          case ConditionTest::Less:
            ok = x < y;
            break;
          case ConditionTest::Equal:
            ok = x == y;
            break;
          case ConditionTest::NotEqual:
            ok = x != y;
            break;
          default:
            ok = false;
            break;
        }
        break;
      }
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Take(const AnimatorController::Transition& t) {
  // The triggers go before the hooks run, so that a hook may set them again.
  for (auto& c : t.conditions) {
    // Only the transition taken uses up its triggers; one that failed on another condition leaves
    // them set for a later frame.
    if (c.type == ParameterType::Trigger) _values[static_cast<size_t>(c.parameter)].b = false;
  }
  SwitchTo(t.to, t.duration);
}

// For a 2 second clip, time 2.5 gives 0.5 when looping and 2 when not. Looping, time 4 has
// remainder 0 and gives 2, and -0.5 becomes 1.5.
float Animator::ClipTime(int state, float time) const {
  const StateDef& def = Instance()->States()[static_cast<size_t>(state)];
  const AnimClip* clip = def.clip.Get();
  if (!clip) return 0;
  float len = clip->Length();
  if (len <= 0) return 0;
  if (!def.Loops()) return std::clamp(time, 0.0f, len);
  float local = std::fmod(time, len);
  if (local < 0) local += len;
  // A whole number of loops shows the last key, not the first.
  if (local == 0 && time > 0) local = len;
  return local;
}

// The flags are cleared first because the buffers are reused. Curves on the same bone share a
// channel, so one can supply the position and another the rotation.
void Animator::Sample(int state, float time, std::vector<Channel>& out) {
  for (auto& ch : out) ch.hasPosition = ch.hasRotation = false;
  const AnimClip* clip = Instance()->States()[static_cast<size_t>(state)].clip.Get();
  if (!clip || static_cast<size_t>(state) >= _curveBone.size()) return;
  const std::vector<int>& slots = _curveBone[static_cast<size_t>(state)];
  float t = ClipTime(state, time);
  const auto& curves = clip->Curves();
  for (size_t k = 0; k < curves.size() && k < slots.size(); ++k) {
    int slot = slots[k];
    if (slot < 0) continue;
    Channel& ch = out[static_cast<size_t>(slot)];
    if (curves[k].HasPosition()) {
      ch.position = curves[k].SamplePosition(t);
      ch.hasPosition = true;
    }
    if (curves[k].HasRotation()) {
      ch.rotation = curves[k].SampleRotation(t);
      ch.hasRotation = true;
    }
  }
}

// Weight 0 shows the state being left, 1 the current one. A channel that one side lacks blends
// with the rest pose: rest x 0, target x 2 and weight 0.25 give 0.5. Bones that neither side
// animates are not written.
void Animator::WritePose(float weight) {
  bool blend = _fading || weight < 1;
  Sample(_state, _time, _to);
  if (blend) {
    Sample(_fadeFrom, _fadeFromTime, _from);
  }
  for (size_t i = 0; i < _bones.size(); ++i) {
    const Channel& b = _to[i];
    const Channel* a = blend ? &_from[i] : nullptr;
    bool pos = b.hasPosition || (a && a->hasPosition);
    bool rot = b.hasRotation || (a && a->hasRotation);
    if (!pos && !rot) continue;
    Transform* bone = _bones[i].Get();
    if (!bone) continue;
    Vec3 p = bone->LocalPosition();
    Quat q = bone->LocalRotation();
    if (pos) {
      Vec3 pa = a && a->hasPosition ? a->position : _restPosition[i];
      Vec3 pb = b.hasPosition ? b.position : _restPosition[i];
      p = weight >= 1 ? pb : weight <= 0 ? pa : pa + (pb - pa) * weight;
    }
    if (rot) {
      Quat qa = a && a->hasRotation ? a->rotation : _restRotation[i];
      Quat qb = b.hasRotation ? b.rotation : _restRotation[i];
      q = weight >= 1 ? qb : weight <= 0 ? qa : math::Slerp(qa, qb, weight);
    }
    bone->SetLocalPositionAndRotation(p, q);
  }
}

void Animator::Evaluate(float dt) {
  Refresh();
  AnimatorController* c = Instance();
  if (!_running || !c || _state < 0) return;
  if (!_bound) Bind();
  // _speed scales the whole animator, a state's speed only its clip. With dt 0.02, _speed 2 and
  // state speed 0.5, a fade advances by 0.04 and the clip by 0.02.
  float step = _fresh ? 0.0f : dt * _speed;
  // A stopped clock freezes everything, transitions included.
  if (!_fresh && step == 0) return;
  _fresh = false;
  auto stateSpeed = [&](int s) { return c->States()[static_cast<size_t>(s)].speed; };

  // No transition is tested during a fade, so triggers set meanwhile wait until it has ended.
  if (_fading) {
    _fadeFromTime += step * stateSpeed(_fadeFrom);
    _time += step * stateSpeed(_state);
    _fadeElapsed += step;
    float w = _fadeDuration > 0 ? _fadeElapsed / _fadeDuration : 1.0f;
    if (w >= 1) {
      // Written while _fading is still set, so that WritePose also samples the old state and bones
      // that only it animates settle on their rest pose.
      WritePose(1);
      _fading = false;
    } else {
      WritePose(w);
    }
    return;
  }

  _time += step * stateSpeed(_state);
  const AnimatorController::Transition* take = nullptr;
  for (auto& t : c->AnyStateTransitions()) {
    // Without this, an any-state transition whose condition stays true would restart its own
    // target on each Evaluate.
    if (!t.toSelf && t.to == _state) continue;
    if (Holds(t)) {
      take = &t;
      break;
    }
  }
  if (!take) {
    for (auto& t : c->TransitionsFrom(_state)) {
      if (Holds(t)) {
        take = &t;
        break;
      }
    }
  }
  if (take) Take(*take);
  // A hook run by Take may have disabled the animator, which leaves no state to sample.
  if (!_running || _state < 0) return;
  // A fade just begun still shows the old state in full and blends from the next Evaluate; an
  // immediate switch shows the new state from its start.
  WritePose(_fading ? 0.0f : 1.0f);
}

}  // namespace vd
