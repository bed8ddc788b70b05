// The scene builder: the objects of a scene or prefab file built from its build plan
// (asset/build_plan.h), staged so that the scene system registers them and runs their hooks
// afterwards; and a live hierarchy written back in the prefab format. Used by the scene
// system only.
#pragma once

#include "engine/asset/build_plan.h"
#include "engine/serial/context.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace vd {

class Component;
class EngineObject;
class ObjectSystem;
class Scene;
class SceneObject;
class Transform;
struct TypeInfo;

// Builds objects from plans into a scene. One builder serves one load (a scene, or one prefab
// instance): its id scopes, one per file instance, answer the load's references until they
// are resolved.
class SceneBuilder {
 public:
  SceneBuilder(ObjectSystem& objects, LoadContext& ctx, Scene* scene);
  ~SceneBuilder();

  // Builds every root of the plan below `parent` (null: at the scene's root) and returns them.
  std::vector<SceneObject*> Build(const BuildPlan& plan, Transform* parent);
  // Every object built so far, in creation order (a failed load discards them).
  const std::vector<SceneObject*>& Created() const { return _created; }
  // Every component made so far (transforms included), in the order they were made.
  const std::vector<Component*>& CreationOrder() const { return _order; }

 private:
  class Instance;
  void BuildNodes(const BuildPlan& plan, Instance& scope, int from, int to, Transform* parent,
                  std::vector<SceneObject*>* roots);
  SceneObject* BuildObject(const BuildPlan& plan, const BuildPlan::Node& node, Transform* parent);
  SceneObject* BuildPrefabInstance(const BuildPlan::Node& node, Transform* parent, const Instance*& built);
  void ReadFields(const BuildPlan::Fields& fields, EngineObject* self);
  void ApplyObjectProperties(SceneObject& o, const Json& j);
  void AddComponents(SceneObject& o, const Json& list);
  void ApplyOverride(SceneObject& o, const Json& change);
  void ReadJsonFields(const TypeInfo& type, EngineObject* self, const Json& j,
                      std::initializer_list<std::string_view> skip);

  ObjectSystem& _objects;
  LoadContext& _ctx;
  Scene* _scene;
  std::vector<SceneObject*> _created;
  std::vector<Component*> _order;
  std::vector<std::unique_ptr<Instance>> _instances;
  int _depth = 0;
};

// An object and its descendants in the prefab format; references inside the hierarchy are by
// its own ids, references out of it by live instance id ("@12").
Json WriteHierarchy(const SceneObject& root);

}  // namespace vd
