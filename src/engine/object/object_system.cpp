#include "engine/object/object_system.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/routine/delayed_calls.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"

#include <algorithm>
#include <exception>

namespace vd {
namespace {

// Hooks never take the frame down: a failing hook is logged and the frame goes on.
template <class F>
void Guarded(Component& c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error("{} of {} on '{}' failed: {}", hook, c.TypeName(), c.GetObject().Name(), e.what());
  } catch (...) {
    Log::Error("{} of {} on '{}' failed", hook, c.TypeName(), c.GetObject().Name());
  }
}

uint32_t HooksOf(const Component& c) {
  const TypeInfo* t = c.Type();
  return t ? t->hooks : 0;
}

int RankOf(const Component& c) {
  const TypeInfo* t = c.Type();
  return t ? t->executionRank : 0;
}

void CollectPostOrder(SceneObject& o, std::vector<SceneObject*>& out) {
  for (Transform* child : o.GetTransform().Children()) CollectPostOrder(child->GetObject(), out);
  out.push_back(&o);
}

}  // namespace

ObjectSystem::ObjectSystem(RoutineScheduler& routines, DelayedCalls& calls) : _routines(routines), _calls(calls) {}

ObjectSystem::~ObjectSystem() { DestroyEverything(); }

SceneObject* ObjectSystem::CreateStaged(std::string_view name, Scene* scene,
                                        const TypeInfo* transformType) {
  const TypeInfo& tt = transformType ? *transformType : Transform::StaticType();
  auto owned = std::unique_ptr<SceneObject>(new SceneObject());
  SceneObject* o = owned.get();
  o->SetName(std::string(name));
  o->_system = this;
  o->_scene = scene;
  std::unique_ptr<EngineObject> t = tt.create ? tt.create() : nullptr;
  auto* tr = dynamic_cast<Transform*>(t.get());
  if (!tr) {
    Log::Error("'{}' is not a transform type; using a plain transform", tt.name);
    t = std::make_unique<Transform>();
    tr = static_cast<Transform*>(t.get());
  }
  t.release();
  tr->_object = o;
  tr->_sequence = ++_sequence;
  o->_transform = tr;
  o->_components.emplace_back(tr);
  o->_slot = _objects.size();
  _objects.push_back(std::move(owned));
  return o;
}

SceneObject* ObjectSystem::Create(std::string_view name, Scene* scene, Transform* parent,
                                  const TypeInfo* transformType) {
  SceneObject* o = CreateStaged(name, parent ? parent->GetObject().GetScene() : scene, transformType);
  if (parent) {
    o->_transform->_parent = parent;
    parent->_children.push_back(o->_transform);
  }
  Register(o);
  RunPendingLifecycle(o);
  return o;
}

void ObjectSystem::LinkStaged(SceneObject& child, Transform& parent) {
  child._transform->_parent = &parent;
  parent._children.push_back(child._transform);
}

void ObjectSystem::MoveRootToScene(SceneObject& root, Scene& scene) {
  if (root._transform->_parent || root._scene == &scene) return;
  if (root._scene) std::erase(root._scene->_roots, &root);
  scene._roots.push_back(&root);
  SetSceneRecursive(root, &scene);
}

void ObjectSystem::Register(SceneObject* root) {
  Transform* parent = root->_transform->_parent;
  if (!parent && root->_scene) root->_scene->_roots.push_back(root);
  // Active-in-hierarchy flags and reachability for the whole hierarchy.
  std::vector<SceneObject*> stack{root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    SceneObject* p = o->ParentObject();
    const bool was = o->_activeInHierarchy;
    o->_activeInHierarchy = o->_activeSelf && (!p || p->_activeInHierarchy);
    o->_registered = true;
    if (p) o->_scene = p->_scene;
    if (_trace && o->_activeInHierarchy && !was) NoteActivation(*o, true);
    _byId[o->InstanceId()] = o;
    for (Transform* c : o->_transform->_children) stack.push_back(&c->GetObject());
  }
}

void ObjectSystem::RunPendingLifecycle(SceneObject* root) {
  // An object marked for destruction gets no further hooks (a duplicate singleton that
  // destroys its object at creation takes its siblings with it, unstarted).
  if (root->_dead || root->_destroyRequested || !root->_activeInHierarchy) return;
  for (size_t i = 0; i < root->_components.size(); ++i) {
    if (!root->_activeInHierarchy || root->_dead || root->_destroyRequested) return;
    Component* c = root->_components[i].get();
    if (c->_dead) continue;
    CreateAndEnable(*c);
  }
  auto children = root->_transform->_children;
  for (Transform* child : children) {
    if (root->_dead || root->_destroyRequested || !root->_activeInHierarchy) return;
    if (child->_parent != root->_transform) continue;  // moved away by a hook
    RunPendingLifecycle(&child->GetObject());
  }
}

void ObjectSystem::DiscardStaged(SceneObject* root) {
  std::vector<SceneObject*> all;
  CollectPostOrder(*root, all);
  if (Transform* p = root->_transform->_parent) std::erase(p->_children, root->_transform);
  if (root->_scene) std::erase(root->_scene->_roots, root);
  for (SceneObject* o : all) {
    o->_dead = true;
    for (auto& c : o->_components) c->_dead = true;
    Unlink(*o);
  }
}

void ObjectSystem::DiscardStaged(const std::vector<SceneObject*>& created) {
  for (SceneObject* o : created) {
    if (o->_dead) continue;
    SceneObject* top = o;
    while (top->ParentObject() && !top->ParentObject()->_registered && !top->ParentObject()->_dead) {
      top = top->ParentObject();
    }
    DiscardStaged(top);
  }
}

void ObjectSystem::CreateAndEnable(Component& c) {
  if (!c._created) {
    c._created = true;
    Guarded(c, "Creation", [&] { c.OnCreate(); });
  }
  if (c._enabled && !c._live && !c._dead && !c._object->_destroyRequested && c._object->_activeInHierarchy) {
    EnableComponent(c);
  }
}

void ObjectSystem::EnableComponent(Component& c) {
  c._live = true;
  if (!c._started) QueueFirstFrame(c);
  Guarded(c, "Enable", [&] { c.OnEnable(); });
  if (c._live && c._started) AddToLists(c);
}

void ObjectSystem::DisableComponent(Component& c) {
  if (!c._live) return;
  c._live = false;
  RemoveFromLists(c);
  Guarded(c, "Disable", [&] { c.OnDisable(); });
}

void ObjectSystem::QueueFirstFrame(Component& c) {
  if (c._startQueued) return;
  if (HooksOf(c) == 0) {
    c._started = true;  // nothing to dispatch: no need to wait for phase 4
    return;
  }
  c._startQueued = true;
  _firstFrameQueue.push_back(&c);
}

void ObjectSystem::AddToLists(Component& c) {
  if (c._inLists) return;
  c._inLists = true;
  uint32_t h = HooksOf(c);
  Entry e{RankOf(c), c._sequence, &c};
  auto insert = [&](DispatchList& list) {
    auto it = std::upper_bound(list.begin(), list.end(), e, [](const Entry& a, const Entry& b) {
      return a.rank != b.rank ? a.rank < b.rank : a.sequence < b.sequence;
    });
    list.insert(it, e);
  };
  if (h & kHookFrame) insert(_frame);
  if (h & kHookAfterFrame) insert(_afterFrame);
  if (h & kHookPhysicsStep) insert(_physicsStep);
  if (h & kHookOverlay) insert(_overlay);
}

void ObjectSystem::RemoveFromLists(Component& c) {
  if (!c._inLists) return;
  c._inLists = false;
  auto remove = [&](DispatchList& list) {
    std::erase_if(list, [&](const Entry& e) { return e.component == &c; });
  };
  uint32_t h = HooksOf(c);
  if (h & kHookFrame) remove(_frame);
  if (h & kHookAfterFrame) remove(_afterFrame);
  if (h & kHookPhysicsStep) remove(_physicsStep);
  if (h & kHookOverlay) remove(_overlay);
}

Component* ObjectSystem::AddComponentStaged(SceneObject& o, const TypeInfo& type) {
  if (type.kind != TypeKind::Component || !type.create) {
    Log::Warning("Cannot add '{}' to '{}': not a component type that can be made", type.name, o.Name());
    return nullptr;
  }
  if (type.isTransform) {
    Log::Warning("'{}' already has a transform; '{}' was not added", o.Name(), type.name);
    return nullptr;
  }
  std::unique_ptr<EngineObject> made = type.create();
  auto* c = static_cast<Component*>(made.release());
  c->_object = &o;
  c->_sequence = ++_sequence;
  o._components.emplace_back(c);
  return c;
}

Component* ObjectSystem::AddComponent(SceneObject& o, const TypeInfo& type) {
  if (o._dead) return nullptr;
  Component* c = AddComponentStaged(o, type);
  if (c && o._registered && o._activeInHierarchy) CreateAndEnable(*c);
  return c;
}

void ObjectSystem::Activate(SceneObject& root, bool runHooks) {
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->_activeSelf) continue;
    if (_trace && !o->_activeInHierarchy) NoteActivation(*o, true);
    o->_activeInHierarchy = true;
    for (Transform* c : o->_transform->_children) stack.push_back(&c->GetObject());
  }
  if (runHooks) RunPendingLifecycle(&root);
}

void ObjectSystem::Deactivate(SceneObject& root) {
  std::vector<SceneObject*> leaving;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->_activeInHierarchy) continue;
    o->_activeInHierarchy = false;
    if (_trace) NoteActivation(*o, false);
    leaving.push_back(o);
    auto& ch = o->_transform->_children;
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->GetObject());
  }
  for (SceneObject* o : leaving) {
    for (size_t i = 0; i < o->_components.size(); ++i) {
      if (o->_activeInHierarchy) break;  // re-activated by a hook
      Component* c = o->_components[i].get();
      DisableComponent(*c);
      _routines.StopAll(c);
    }
  }
}

void ObjectSystem::SetActive(SceneObject& o, bool active) {
  if (o._dead || o._activeSelf == active) return;
  o._activeSelf = active;
  if (!o._registered) return;
  SceneObject* p = o.ParentObject();
  bool parentActive = !p || p->_activeInHierarchy;
  if (active && parentActive && !o._activeInHierarchy) {
    Activate(o, true);
  } else if (!active && o._activeInHierarchy) {
    Deactivate(o);
  }
}

void ObjectSystem::SetEnabled(Component& c, bool enabled) {
  if (c._dead || c._enabled == enabled) return;
  c._enabled = enabled;
  if (!c._object->_registered) return;
  if (enabled) {
    if (c._created && c._object->_activeInHierarchy && !c._live && !c._object->_destroyRequested) EnableComponent(c);
  } else {
    DisableComponent(c);
  }
}

void ObjectSystem::SetSceneRecursive(SceneObject& o, Scene* scene) {
  o._scene = scene;
  for (Transform* c : o._transform->_children) SetSceneRecursive(c->GetObject(), scene);
}

void ObjectSystem::SetParent(Transform& child, Transform* parent, bool keepWorld) {
  SceneObject& o = child.GetObject();
  if (o._dead || child._parent == parent) return;
  if (parent && parent->IsChildOf(&child)) {
    Log::Warning("Cannot parent '{}' under its own descendant '{}'", o.Name(), parent->GetObject().Name());
    return;
  }
  Vec3 worldPos = child.Position();
  Quat worldRot = child.Rotation();
  Vec3 worldScale = child.LossyScale();

  if (child._parent) {
    std::erase(child._parent->_children, &child);
  } else if (o._scene) {
    std::erase(o._scene->_roots, &o);
  }
  child._parent = parent;
  if (parent) {
    parent->_children.push_back(&child);
    if (parent->GetObject()._scene != o._scene) SetSceneRecursive(o, parent->GetObject()._scene);
  } else if (o._scene && o._registered) {
    o._scene->_roots.push_back(&o);
  }

  if (keepWorld) {
    if (parent) {
      child._localPosition = parent->InverseTransformPoint(worldPos);
      child._localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRot);
      Vec3 ps = parent->LossyScale();
      auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : a; };
      child._localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    } else {
      child._localPosition = worldPos;
      child._localRotation = worldRot;
      child._localScale = worldScale;
    }
  }
  child.MarkDirty();

  if (!o._registered) return;
  bool shouldBeActive = o._activeSelf && (!parent || parent->GetObject()._activeInHierarchy);
  if (shouldBeActive && !o._activeInHierarchy) {
    Activate(o, true);
  } else if (!shouldBeActive && o._activeInHierarchy) {
    Deactivate(o);
  }
}

// --- destruction ----------------------------------------------------------------------------

void ObjectSystem::Destroy(SceneObject* o) {
  if (!o || o->_dead || o->_destroyRequested) return;
  // The whole hierarchy goes: from now on none of it gets a hook but disable and destruction.
  // Each is queued too, so that one moved out of the hierarchy before the end of the frame
  // still goes.
  // The root comes first: its teardown takes the rest, in the usual order.
  std::vector<SceneObject*> hierarchy;
  CollectPostOrder(*o, hierarchy);
  _destroyQueue.emplace_back(o);
  for (SceneObject* each : hierarchy) {
    each->_destroyRequested = true;
    if (each != o) _destroyQueue.emplace_back(each);
  }
}

void ObjectSystem::Destroy(Component* c) {
  if (!c || c->_dead) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Warning("A transform cannot be destroyed on its own; destroy '{}' instead", c->GetObject().Name());
    return;
  }
  _componentDestroyQueue.emplace_back(c);
}

void ObjectSystem::DestroyAfter(SceneObject* o, float seconds, double now) {
  if (!o || o->_dead) return;
  _timed.push_back({Ref<SceneObject>(o), now + seconds});
}

void ObjectSystem::RunTimedDestroys(double now) {
  if (_timed.empty()) return;
  auto due = std::stable_partition(_timed.begin(), _timed.end(), [now](const Timed& t) { return t.due > now; });
  std::vector<Timed> fire(due, _timed.end());
  _timed.erase(due, _timed.end());
  for (auto& t : fire) Destroy(t.object.Get());
}

void ObjectSystem::DestroyImmediately(SceneObject* o) {
  if (!o || o->_dead) return;
  TearDown(*o);
}

void ObjectSystem::TearDownComponent(Component& c) {
  if (c._dead) return;
  DisableComponent(c);
  if (c._created) Guarded(c, "Destruction", [&] { c.OnDestroyed(); });
  c._dead = true;
  _routines.StopAll(&c);
  std::erase(_firstFrameQueue, &c);
  c.Life()->object = nullptr;
}

void ObjectSystem::TearDown(SceneObject& root) {
  std::vector<SceneObject*> order;
  CollectPostOrder(root, order);
  for (SceneObject* o : order) o->_destroyRequested = true;
  // Disable everything first, children first, then destruction.
  for (SceneObject* o : order) {
    if (_trace && o->_activeInHierarchy) NoteActivation(*o, false);
    o->_activeInHierarchy = false;
    for (size_t i = 0; i < o->_components.size(); ++i) DisableComponent(*o->_components[i]);
  }
  for (SceneObject* o : order) {
    for (size_t i = 0; i < o->_components.size(); ++i) {
      Component& c = *o->_components[i];
      if (c._dead) continue;
      if (c._created) Guarded(c, "Destruction", [&] { c.OnDestroyed(); });
      c._dead = true;
      _routines.StopAll(&c);
    }
  }
  if (!_firstFrameQueue.empty()) {
    std::erase_if(_firstFrameQueue, [](Component* c) { return c->_dead; });
  }
  // Detach the whole hierarchy from its parent or scene, then forget every object.
  if (Transform* p = root._transform->_parent) {
    std::erase(p->_children, root._transform);
    root._transform->_parent = nullptr;
  } else if (root._scene) {
    std::erase(root._scene->_roots, &root);
  }
  for (SceneObject* o : order) {
    o->_dead = true;
    for (auto& c : o->_components) c->Life()->object = nullptr;
    o->Life()->object = nullptr;
    Unlink(*o);
  }
}

void ObjectSystem::NoteActivation(const SceneObject& o, bool active) {
  if (o._traced) _trace->ObjectActivation(active, o.Name(), o._scene ? o._scene->Name() : std::string());
}

void ObjectSystem::Unlink(SceneObject& o) {
  _byId.erase(o.InstanceId());
  size_t slot = o._slot;
  if (slot < _objects.size() && _objects[slot].get() == &o) {
    std::unique_ptr<SceneObject> owned = std::move(_objects[slot]);
    if (slot != _objects.size() - 1) {
      _objects[slot] = std::move(_objects.back());
      _objects[slot]->_slot = slot;
    }
    _objects.pop_back();
    _graveyard.push_back(std::move(owned));
  }
}

void ObjectSystem::RunDeferredDestroys() {
  // Destruction hooks may ask for more destroys; those run in the same pass.
  for (int round = 0; round < 16 && (!_destroyQueue.empty() || !_componentDestroyQueue.empty()); ++round) {
    auto components = std::move(_componentDestroyQueue);
    _componentDestroyQueue.clear();
    for (auto& ref : components) {
      Component* c = ref.Get();
      if (!c || c->_dead) continue;
      SceneObject& o = c->GetObject();
      TearDownComponent(*c);
      for (auto& owned : o._components) {
        if (owned.get() == c) {
          _componentGraveyard.push_back(std::move(owned));
          break;
        }
      }
      std::erase_if(o._components, [](const std::unique_ptr<Component>& p) { return !p; });
    }
    auto objects = std::move(_destroyQueue);
    _destroyQueue.clear();
    for (auto& ref : objects) {
      if (SceneObject* o = ref.Get(); o && !o->_dead) TearDown(*o);
    }
  }
  FreeGraveyard();
}

void ObjectSystem::DestroyScene(Scene& scene) {
  auto roots = scene._roots;
  for (SceneObject* r : roots) {
    if (!r->_dead) TearDown(*r);
  }
}

void ObjectSystem::FreeGraveyard() {
  // Freeing can run component destructors that release more; loop until empty.
  while (!_graveyard.empty() || !_componentGraveyard.empty()) {
    auto objects = std::move(_graveyard);
    auto components = std::move(_componentGraveyard);
    _graveyard.clear();
    _componentGraveyard.clear();
  }
}

void ObjectSystem::DestroyEverything() {
  // Roots only: tearing down a root takes its hierarchy with it.
  for (int guard = 0; guard < 4 && !_objects.empty(); ++guard) {
    std::vector<Ref<SceneObject>> roots;
    for (auto& o : _objects) {
      if (!o->_transform->_parent) roots.emplace_back(o.get());
    }
    for (auto& r : roots) {
      if (SceneObject* o = r.Get(); o && !o->_dead) TearDown(*o);
    }
  }
  _objects.clear();
  _byId.clear();
  _firstFrameQueue.clear();
  _frame.clear();
  _afterFrame.clear();
  _physicsStep.clear();
  _overlay.clear();
  _destroyQueue.clear();
  _componentDestroyQueue.clear();
  _timed.clear();
  FreeGraveyard();
}

SceneObject* ObjectSystem::FindByInstanceId(int id) const {
  auto it = _byId.find(id);
  return it == _byId.end() ? nullptr : it->second;
}

std::vector<SceneObject*> ObjectSystem::AllObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(_objects.size());
  for (auto& o : _objects) {
    if (o->_registered && !o->_dead) out.push_back(o.get());
  }
  return out;
}

// --- dispatch -------------------------------------------------------------------------------

void ObjectSystem::RunFirstFrames() {
  if (_firstFrameQueue.empty()) return;
  auto batch = std::move(_firstFrameQueue);
  _firstFrameQueue.clear();
  std::stable_sort(batch.begin(), batch.end(), [](Component* a, Component* b) {
    int ra = RankOf(*a), rb = RankOf(*b);
    return ra != rb ? ra < rb : a->_sequence < b->_sequence;
  });
  for (Component* c : batch) c->_startQueued = false;
  for (size_t i = 0; i < batch.size(); ++i) {
    Component* c = batch[i];
    if (c->_dead || c->_started || c->_object->_destroyRequested) continue;
    if (!c->_live) continue;  // disabled meanwhile: queued again when enabled
    c->_started = true;
    Guarded(*c, "First frame", [&] { c->OnFirstFrame(); });
    if (c->_live && !c->_dead) AddToLists(*c);
  }
}

void ObjectSystem::RunHooks(DispatchList& list, void (Component::*hook)()) {
  if (list.empty()) return;
  std::vector<Component*> snapshot;
  snapshot.reserve(list.size());
  for (auto& e : list) snapshot.push_back(e.component);
  for (Component* c : snapshot) {
    if (!c->_live || c->_dead || c->_object->_destroyRequested) continue;
    Guarded(*c, "Frame hook", [&] { (c->*hook)(); });
  }
}

void ObjectSystem::RunPhysicsStepHooks() { RunHooks(_physicsStep, &Component::OnPhysicsStep); }
void ObjectSystem::RunFrameHooks() { RunHooks(_frame, &Component::OnFrame); }
void ObjectSystem::RunAfterFrameHooks() { RunHooks(_afterFrame, &Component::OnAfterFrame); }
void ObjectSystem::RunOverlayHooks() { RunHooks(_overlay, &Component::OnOverlay); }

namespace {
template <class F>
void ForEachLive(const std::vector<SceneObject*>& objects, F&& f) {
  std::vector<Ref<Component>> live;
  for (SceneObject* o : objects) {
    if (o->IsDestroyRequested()) continue;
    for (auto& c : o->Components()) {
      if (c->IsActiveAndEnabled()) live.emplace_back(c.get());
    }
  }
  for (auto& r : live) {
    if (Component* c = r.Get(); c && c->IsActiveAndEnabled() && !c->GetObject().IsDestroyRequested()) f(*c);
  }
}
}  // namespace

void ObjectSystem::BroadcastPause(bool paused) {
  ForEachLive(AllObjects(), [&](Component& c) { Guarded(c, "Pause", [&] { c.OnAppPause(paused); }); });
}

void ObjectSystem::BroadcastFocus(bool focused) {
  ForEachLive(AllObjects(), [&](Component& c) { Guarded(c, "Focus", [&] { c.OnAppFocus(focused); }); });
}

void ObjectSystem::BroadcastQuit() {
  ForEachLive(AllObjects(), [&](Component& c) { Guarded(c, "Quit", [&] { c.OnAppQuit(); }); });
}

}  // namespace vd
