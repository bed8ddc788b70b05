/*
 * Owns the scene objects and tracks where each one is reachable. An object is built staged, linked
 * to its parent, registered and only then given its hooks; Create does all of this in one call,
 * while a load does it in steps. Unlink is the way out for single objects: it moves them to the
 * graveyard, because code further up the call stack may still hold pointers to them.
 */
#include "engine/object/object_system.h"

#include "engine/object/object_system_detail.h"
#include "engine/object/scene_roots.h"
#include "engine/routine/routine.h"

namespace vd {

using detail::CollectPostOrder;

// The registry: objects made (staged for a load, or at once), linked, registered for
// find-by-type and by instance id, moved between scenes, and forgotten.

ObjectSystem::ObjectSystem(RoutineScheduler& routines, DelayedCalls& calls) : _routines(routines), _calls(calls) {}

// Teardown runs hooks and stops routines, so the scheduler passed to the constructor must outlive
// this system.
ObjectSystem::~ObjectSystem() { DestroyEverything(); }

SceneObject* ObjectSystem::CreateStaged(std::string_view name, Scene* scene, const TypeInfo* transformType) {
  const TypeInfo& tt = transformType ? *transformType : Transform::StaticType();
  auto owned = std::unique_ptr<SceneObject>(new SceneObject());
  SceneObject* o = owned.get();
  o->SetName(std::string(name));
  o->_system = this;
  o->_scene = scene;
  std::unique_ptr<EngineObject> t = tt.create ? tt.create() : nullptr;
  // A type that cannot be made, or that makes something other than a transform, falls back to a
  // plain one, so every object has a transform.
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
  // Takes over the ownership released above. The transform is the first component, so it is also
  // the first to be created and enabled.
  o->_components.emplace_back(tr);
  o->_slot = _objects.size();
  _objects.push_back(std::move(owned));
  return o;
}

SceneObject* ObjectSystem::Create(std::string_view name, Scene* scene, Transform* parent,
                                  const TypeInfo* transformType) {
  // With a parent given, the scene argument is ignored and the parent's scene is used.
  SceneObject* o = CreateStaged(name, parent ? parent->GetObject().GetScene() : scene, transformType);
  if (parent) {
    // Linked before Register, which reads the parent to work out the active flag and the scene.
    o->_transform->_parent = parent;
    parent->_children.push_back(o->_transform);
  }
  Register(o);
  RunPendingLifecycle(o);
  return o;
}

// Only ties the two together: it neither removes the child from an earlier parent nor adjusts its
// pose or active state.
void ObjectSystem::LinkStaged(SceneObject& child, Transform& parent) {
  child._transform->_parent = &parent;
  parent._children.push_back(child._transform);
}

void ObjectSystem::ReserveStaged(SceneObject& o, size_t components, size_t children) {
  o._components.reserve(components);
  o._transform->_children.reserve(children);
}

// With the counter at 40, three components get 41, 42 and 43. Call it before they are enabled,
// since dispatch entries keep a copy of the number.
void ObjectSystem::Resequence(const std::vector<Component*>& components) {
  for (Component* c : components) c->_sequence = ++_sequence;
}

void ObjectSystem::MoveRootToScene(SceneObject& root, Scene& scene) {
  // An object with a parent is left alone, because its scene follows that of its root.
  if (root._transform->_parent || root._scene == &scene) return;
  if (root._scene) std::erase(root._scene->_roots, &root);
  scene._roots.push_back(&root);
  SetSceneRecursive(root, &scene);
}

void ObjectSystem::Register(SceneObject* root) {
  Transform* parent = root->_transform->_parent;
  // Call once per hierarchy: a second call would list the root twice.
  if (!parent && root->_scene) root->_scene->_roots.push_back(root);
  // Active-in-hierarchy flags and reachability for the whole hierarchy.
  std::vector<SceneObject*> stack{root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    SceneObject* p = o->ParentObject();
    const bool was = o->_activeInHierarchy;
    // Reads the parent's flag, which is already settled because children are pushed only after
    // their parent has been handled.
    o->_activeInHierarchy = o->_activeSelf && (!p || p->_activeInHierarchy);
    o->_registered = true;
    if (p) o->_scene = p->_scene;
    if (_trace && o->_activeInHierarchy && !was) NoteActivation(*o, true);
    _byId[o->InstanceId()] = o;
    for (Transform* c : o->_transform->_children) stack.push_back(&c->GetObject());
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

// The list may name parents and their children alike. Each entry climbs to its topmost staged
// ancestor and discards that whole hierarchy, so entries met later are already dead and skipped.
// The climb stops below a registered parent, which stays.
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
  // The cast is unchecked and relies on the kind test above.
  auto* c = static_cast<Component*>(made.release());
  c->_object = &o;
  c->_sequence = ++_sequence;
  o._components.emplace_back(c);
  return c;
}

Component* ObjectSystem::AddComponent(SceneObject& o, const TypeInfo& type) {
  if (o._dead) return nullptr;
  Component* c = AddComponentStaged(o, type);
  // On a staged or inactive object the hooks wait for RunPendingLifecycle. Otherwise creation and,
  // if enabled, enable have run by the time the caller gets the pointer.
  if (c && o._registered && o._activeInHierarchy) CreateAndEnable(*c);
  return c;
}

// Leaves the root lists of both scenes alone; callers update those.
void ObjectSystem::SetSceneRecursive(SceneObject& o, Scene* scene) {
  o._scene = scene;
  for (Transform* c : o._transform->_children) SetSceneRecursive(c->GetObject(), scene);
}

// Fills the gap with the last object instead of shifting the rest: removing slot 1 of 5 moves the
// object from slot 4 to slot 1 and updates its _slot. The identity test makes a second call for
// the same object harmless.
void ObjectSystem::Unlink(SceneObject& o) {
  _byId.erase(o.InstanceId());
  size_t slot = o._slot;
  if (slot < _objects.size() && _objects[slot].get() == &o) {
    std::unique_ptr<SceneObject> owned = std::move(_objects[slot]);
    // For the last slot there is nothing to move, and its pointer is already empty, so writing
    // _slot through it would fail.
    if (slot != _objects.size() - 1) {
      _objects[slot] = std::move(_objects.back());
      _objects[slot]->_slot = slot;
    }
    _objects.pop_back();
    _graveyard.push_back(std::move(owned));
  }
}

// Staged objects are not found, since Register is what fills the index.
SceneObject* ObjectSystem::FindByInstanceId(int id) const {
  auto it = _byId.find(id);
  return it == _byId.end() ? nullptr : it->second;
}

// Returns a separate list without staged objects. Its order is that of the slots, which stops
// matching creation order once Unlink has moved an object.
std::vector<SceneObject*> ObjectSystem::AllObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(_objects.size());
  for (auto& o : _objects) {
    if (o->_registered && !o->_dead) out.push_back(o.get());
  }
  return out;
}

}  // namespace vd
