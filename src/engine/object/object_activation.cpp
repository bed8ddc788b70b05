/*
 * Turns changes of active flag, enabled flag or parent into creation, enable and disable hooks.
 * SetActive and SetParent settle the flags of a whole hierarchy through Activate or Deactivate
 * before the first hook runs, so hooks see a consistent tree. EnableComponent and DisableComponent
 * are where a component becomes live or stops being live, and they keep the first-frame queue and
 * the dispatch lists in step with that. A hook may itself disable, destroy or re-parent things, so
 * the loops here read the flags again between hooks.
 */
#include "engine/object/object_system.h"

#include "engine/core/trace.h"
#include "engine/object/object_system_detail.h"
#include "engine/object/scene_roots.h"
#include "engine/routine/routine.h"

#include <cmath>

namespace vd {

using detail::Guarded;

// Activation: creation and enable down a hierarchy that becomes active, disable (and the end of
// its step routines) down one that stops being active, enabling and disabling one component, and
// re-parenting, which can do either.

void ObjectSystem::RunPendingLifecycle(SceneObject* root) {
  // An object marked for destruction gets no further hooks (a duplicate singleton that
  // destroys its object at creation takes its siblings with it, unstarted).
  if (root->_dead || root->_destroyRequested || !root->_activeInHierarchy) return;
  // Goes by index and reads the size each time, because a hook may add components and so
  // reallocate the vector. One added that way has already been through AddComponent, and
  // CreateAndEnable then finds nothing left to do.
  for (size_t i = 0; i < root->_components.size(); ++i) {
    if (!root->_activeInHierarchy || root->_dead || root->_destroyRequested) return;
    Component* c = root->_components[i].get();
    if (c->_dead) continue;
    CreateAndEnable(*c);
  }
  // Works on a copy, since hooks may add, move or remove children. A child made by a hook through
  // Create is not in the copy, but Create has already run its lifecycle.
  auto children = root->_transform->_children;
  for (Transform* child : children) {
    if (root->_dead || root->_destroyRequested || !root->_activeInHierarchy) return;
    if (child->_parent != root->_transform) continue;  // moved away by a hook
    RunPendingLifecycle(&child->GetObject());
  }
}

// A component that starts out disabled still gets its creation hook; only the enable waits. The
// flag is set before the hook so that re-entry cannot create twice, and the state is tested after
// it because the hook may have disabled, enabled or deactivated the component.
void ObjectSystem::CreateAndEnable(Component& c) {
  if (!c._created) {
    c._created = true;
    Guarded(c, "Creation", [&] { c.OnCreate(); });
  }
  if (c._enabled && !c._live && !c._dead && !c._object->_destroyRequested && c._object->_activeInHierarchy) {
    EnableComponent(c);
  }
}

// On the first enable the component usually waits in the first-frame queue, and RunFirstFrames
// puts it in the dispatch lists. On a later enable it has started, so it joins them here. It is
// live before its hook runs, so a hook that disables it again takes effect, and the last test then
// keeps it out of the lists.
void ObjectSystem::EnableComponent(Component& c) {
  c._live = true;
  if (!c._started) QueueFirstFrame(c);
  Guarded(c, "Enable", [&] { c.OnEnable(); });
  if (c._live && c._started) AddToLists(c);
}

void ObjectSystem::DisableComponent(Component& c) {
  if (!c._live) return;
  // Cleared before the hook, so that a disable requested from inside it returns at once and the
  // hook runs once per enable.
  c._live = false;
  RemoveFromLists(c);
  Guarded(c, "Disable", [&] { c.OnDisable(); });
}

// An object whose own flag is off cuts off its whole branch: with A on, B off below it and C on
// below B, only A becomes active.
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

// Clears every flag first, then runs the hooks parent before child. Children are pushed in reverse
// so that they leave the stack in sibling order: A, B is pushed as B, A and popped as A, B.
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
      // Comes after the disable hook, so routines started in that hook stop too. SetEnabled does
      // not do this: disabling a component alone leaves its routines running.
      _routines.StopAll(c);
    }
  }
}

void ObjectSystem::SetActive(SceneObject& o, bool active) {
  if (o._dead || o._activeSelf == active) return;
  o._activeSelf = active;
  // For a staged object only the flag is recorded; Register works out the rest from it.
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
    // A component not yet created is left to CreateAndEnable, which keeps creation ahead of
    // enable.
    if (c._created && c._object->_activeInHierarchy && !c._live && !c._object->_destroyRequested) EnableComponent(c);
  } else {
    DisableComponent(c);
  }
}

void ObjectSystem::SetParent(Transform& child, Transform* parent, bool keepWorld) {
  SceneObject& o = child.GetObject();
  if (o._dead || child._parent == parent) return;
  if (parent && parent->IsChildOf(&child)) {
    Log::Warning("Cannot parent '{}' under its own descendant '{}'", o.Name(), parent->GetObject().Name());
    return;
  }
  // Read before relinking, while the old parent still defines the world pose.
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
    // A staged object is left out because Register adds it, and doing both would list it twice.
    o._scene->_roots.push_back(&o);
  }

  if (keepWorld) {
    if (parent) {
      child._localPosition = parent->InverseTransformPoint(worldPos);
      child._localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRot);
      Vec3 ps = parent->LossyScale();
      // A parent scale of 2 and a world scale of 6 give a local scale of 3. When the parent's
      // scale is about zero the world scale is kept as it is, which avoids infinities.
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
  // Done last, so that hooks see the new parent, scene and pose. An active object moved below an
  // inactive one is deactivated here.
  bool shouldBeActive = o._activeSelf && (!parent || parent->GetObject()._activeInHierarchy);
  if (shouldBeActive && !o._activeInHierarchy) {
    Activate(o, true);
  } else if (!shouldBeActive && o._activeInHierarchy) {
    Deactivate(o);
  }
}

// Callers must check that _trace is set; it is used here without a test.
void ObjectSystem::NoteActivation(const SceneObject& o, bool active) {
  if (o._traced) _trace->ObjectActivation(active, o.Name(), o._scene ? o._scene->Name() : std::string());
}

}  // namespace vd
