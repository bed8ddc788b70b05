// ObjectSystem: owns every scene object, runs the lifecycle hooks, dispatches the per-frame
// hooks in rank-then-creation order and carries out deferred destruction.
//
// Files: object_system.cpp (the registry), object_activation.cpp (activation, enable, parent),
// object_destruction.cpp (destruction), object_dispatch.cpp (hook lists and broadcasts).
#pragma once

#include "engine/object/scene_object.h"
#include "engine/object/slot_pool.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vd {

class Scene;
class TraceLog;
class RoutineScheduler;
class DelayedCalls;

class ObjectSystem {
 public:
  // The routines and delayed calls that its components start; they stop with their hosts.
  ObjectSystem(RoutineScheduler& routines, DelayedCalls& calls);
  ~ObjectSystem();

  RoutineScheduler& Routines() const { return _routines; }
  DelayedCalls& Calls() const { return _calls; }

  // A new object at the root of `scene` (or under `parent`), active, with only a transform
  // (of the given transform type). Reachable by find-by-type at once.
  SceneObject* Create(std::string_view name, Scene* scene, Transform* parent = nullptr,
                      const TypeInfo* transformType = nullptr);
  // Same, but not yet reachable and without hooks: the scene loader builds a whole file this
  // way, then calls Register and RunPendingLifecycle.
  SceneObject* CreateStaged(std::string_view name, Scene* scene, const TypeInfo* transformType);
  void LinkStaged(SceneObject& child, Transform& parent);
  // Room for what a staged object will hold, so that its lists grow once.
  void ReserveStaged(SceneObject& object, size_t components, size_t children);
  // Staged components take their place in dispatch order now, in the order given (a load
  // built ahead of its turn comes after what completed before it).
  void Resequence(const std::vector<Component*>& components);
  void Register(SceneObject* root);
  // Creation and enable for every active, not yet created component below `root`, in
  // hierarchy order.
  void RunPendingLifecycle(SceneObject* root);
  // Frees a staged hierarchy that failed to load, without hooks.
  void DiscardStaged(SceneObject* root);
  // Same for every hierarchy that a failed load had built (objects in creation order).
  void DiscardStaged(const std::vector<SceneObject*>& created);

  Component* AddComponent(SceneObject& object, const TypeInfo& type);
  Component* AddComponentStaged(SceneObject& object, const TypeInfo& type);
  void SetActive(SceneObject& object, bool active);
  void SetEnabled(Component& component, bool enabled);
  void SetParent(Transform& child, Transform* parent, bool keepWorld);

  // Deferred to the end of the frame (phase 12).
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  void DestroyAfter(SceneObject* object, float seconds, double now);
  // For tools: hooks now, memory at the next safe point.
  void DestroyImmediately(SceneObject* object);
  // Every object of a scene (its unload).
  void DestroyScene(Scene& scene);

  SceneObject* FindByInstanceId(int id) const;
  int ObjectCount() const { return static_cast<int>(_objects.size()); }

  // --- frame phases ---
  void RunFirstFrames();              // phase 4
  void RunPhysicsStepHooks();         // phase 5, per fixed step
  void RunFrameHooks();               // phase 6
  void RunAfterFrameHooks();          // phase 9
  void RunOverlayHooks();             // phase 10
  void RunTimedDestroys(double now);  // phase 7
  void RunDeferredDestroys();         // phase 12
  void BroadcastPause(bool paused);
  void BroadcastFocus(bool focused);
  void BroadcastQuit();
  // Frees objects whose destruction has run; only between dispatch loops.
  void FreeGraveyard();
  void DestroyEverything();

  std::vector<SceneObject*> AllObjects() const;

  // Activations and deactivations of traced objects are reported here (null: none).
  void SetTrace(TraceLog* trace) { _trace = trace; }

 private:
  struct Entry {
    int rank;
    uint64_t sequence;
    Component* component;
  };
  using DispatchList = std::vector<Entry>;

  void Activate(SceneObject& o, bool runHooks);
  void Deactivate(SceneObject& o);
  void CreateAndEnable(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void AddToLists(Component& c);
  void RemoveFromLists(Component& c);
  void QueueFirstFrame(Component& c);
  void RunHooks(DispatchList& list, void (Component::*hook)());
  void TearDown(SceneObject& o);  // disable + destruction hooks, children first, then detach
  void TearDownComponent(Component& c);
  void Unlink(SceneObject& o);
  void NoteActivation(const SceneObject& o, bool active);

 public:
  void SetSceneRecursive(SceneObject& o, Scene* scene);
  // Moves a root object (and its hierarchy) to the roots of another scene.
  void MoveRootToScene(SceneObject& root, Scene& scene);

 private:
  RoutineScheduler& _routines;
  DelayedCalls& _calls;
  std::vector<std::unique_ptr<SceneObject>> _objects;
  std::unordered_map<int, SceneObject*, std::hash<int>, std::equal_to<int>,
                     PoolAllocator<std::pair<const int, SceneObject*>>>
      _byId;
  std::vector<std::unique_ptr<SceneObject>> _graveyard;
  std::vector<std::unique_ptr<Component>> _componentGraveyard;
  std::vector<Component*> _firstFrameQueue;
  DispatchList _frame, _afterFrame, _physicsStep, _overlay;
  std::vector<Ref<SceneObject>> _destroyQueue;
  std::vector<Ref<Component>> _componentDestroyQueue;
  struct Timed {
    Ref<SceneObject> object;
    double due;
  };
  std::vector<Timed> _timed;
  uint64_t _sequence = 0;
  TraceLog* _trace = nullptr;
};

}  // namespace vd
