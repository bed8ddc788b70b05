#include "engine/object/object_system.h"

#include "engine/core/trace.h"
#include "engine/object/object_system_detail.h"
#include "engine/object/scene_roots.h"
#include "engine/routine/routine.h"

#include <algorithm>

namespace vd {

using detail::CollectPostOrder;
using detail::Guarded;

// Destruction: requests deferred to the end of the frame (phase 12) or to a time, teardown
// (disable, then destruction, children first), and freeing memory only between dispatch loops.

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

}  // namespace vd
