// Scene JSON: the objects of a scene or prefab file built from their JSON (ids, prefab
// instances with overrides, components and their configured fields), staged so that the scene
// system registers them and runs their hooks afterwards; and a live hierarchy written back in
// the prefab format. Used by the scene system only.
#pragma once

#include "engine/serial/context.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

namespace vd {

class EngineObject;
class ObjectSystem;
class Scene;
class SceneObject;
class Transform;
struct TypeInfo;

struct SceneBuilder {
  ObjectSystem& objects;
  LoadContext& ctx;
  Scene* scene;
  std::unordered_map<std::string, SceneObject*> ids;
  std::vector<SceneObject*> created;  // every object built, in creation order
  int depth = 0;                      // of prefab instances, against a prefab that holds itself

  // One object (or prefab instance) with its children; `prefix` is the id prefix of the file.
  SceneObject* Build(const Json& j, Transform* parent, const std::string& prefix);

 private:
  const TypeInfo& TransformTypeOf(const Json& obj);
  void ReadFields(const TypeInfo& type, EngineObject* self, const Json& j, std::initializer_list<const char*> skip);
  void ApplyObjectProperties(SceneObject& o, const Json& j);
  void AddComponents(SceneObject& o, const Json& list);
  void RegisterId(const std::string& full, SceneObject* o);
  SceneObject* BuildPrefabInstance(const Json& j, Transform* parent, const std::string& prefix, const std::string& id);
  void ApplyOverride(SceneObject& o, const Json& change);
};

// An object and its descendants in the prefab format; references inside the hierarchy are by
// its own ids, references out of it by live instance id ("@12").
Json WriteHierarchy(const SceneObject& root);

}  // namespace vd
