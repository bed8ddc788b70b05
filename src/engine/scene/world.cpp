/*
 * Gives game code free functions that forward to the object and scene systems of the current
 * engine. Only the component search first checks that an engine exists, and without one it visits
 * nothing. That search walks each scene depth-first from its roots and passes a stop signal back
 * up.
 */
#include "engine/scene/world.h"

#include "engine/app/engine.h"
#include "engine/object/object_system.h"
#include "engine/scene/scene.h"

namespace vd {

SceneObject* CreateObject(std::string_view name, Transform* parent) {
  Engine& e = Engine::Current();
  return e.Objects().Create(name, e.Scenes().ActiveScene(), parent);
}

void Destroy(SceneObject* object) { Engine::Current().Objects().Destroy(object); }
void Destroy(Component* component) { Engine::Current().Objects().Destroy(component); }

void DestroyAfter(SceneObject* object, float seconds) {
  Engine& e = Engine::Current();
  e.Objects().DestroyAfter(object, seconds, e.Clock().Now());
}

void DestroyImmediately(SceneObject* object) { Engine::Current().Objects().DestroyImmediately(object); }

void SurviveSceneLoads(SceneObject* object) { Engine::Current().Scenes().SurviveSceneLoads(object); }

SceneObject* Instantiate(const Prefab& prefab, Transform* parent) {
  return Engine::Current().Scenes().Instantiate(prefab, parent);
}

SceneObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
  SceneObject* o = Engine::Current().Scenes().Instantiate(prefab, parent);
  // The pose is applied after the prefab has been built and its pending lifecycle run, and only if
  // instantiation succeeded.
  if (o) o->GetTransform().SetPositionAndRotation(position, rotation);
  return o;
}

SceneObject* Clone(const SceneObject& original, Transform* parent) {
  return Engine::Current().Scenes().Clone(original, parent);
}

namespace {
// False stops the whole search. An inactive object returns true, so its subtree is skipped but its
// siblings are still visited.
bool Visit(SceneObject& o, const std::function<bool(Component&)>& visit) {
  if (!o.ActiveInHierarchy()) return true;
  // Created or not: find-by-type also sees components whose creation is still to come.
  for (auto& c : o.Components()) {
    if (!visit(*c)) return false;
  }
  for (Transform* child : o.GetTransform().Children()) {
    if (!Visit(child->GetObject(), visit)) return false;
  }
  return true;
}
}  // namespace

void ForEachActiveComponent(const std::function<bool(Component&)>& visit) {
  if (!Engine::HasCurrent()) return;
  for (Scene* s : Engine::Current().Scenes().SearchOrder()) {
    // Roots() is the scene's own list, so the visitor must not add or remove root objects.
    for (SceneObject* root : s->Roots()) {
      if (!Visit(*root, visit)) return;
    }
  }
}

}  // namespace vd
