/*
 * Gives game code free functions over the running engine: most fetch the current context and
 * forward to its object or scene system. The plain destroy calls need no context, because they
 * reach the owning system through the object itself, and they ignore null. The search walks
 * scenes, roots, components and children depth first, and one boolean from the visitor decides
 * whether it goes on.
 */
#include "engine/scene/world.h"

#include "engine/core/context.h"
#include "engine/object/object_system.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"

namespace vd {

SceneObject* CreateObject(std::string_view name, Transform* parent) {
  EngineContext& e = CurrentContext("CreateObject");
  return e.objects->Create(name, e.scenes->ActiveScene(), parent);
}

// An object is destroyed by the system that made it.
void Destroy(SceneObject* object) {
  if (object) object->System().Destroy(object);
}
void Destroy(Component* component) {
  if (component) component->GetObject().System().Destroy(component);
}

void DestroyAfter(SceneObject* object, float seconds) {
  EngineContext& e = CurrentContext("DestroyAfter");
  e.objects->DestroyAfter(object, seconds, e.clock->Now());
}

void DestroyImmediately(SceneObject* object) {
  if (object) object->System().DestroyImmediately(object);
}

void SurviveSceneLoads(SceneObject* object) { CurrentContext("SurviveSceneLoads").scenes->SurviveSceneLoads(object); }

SceneObject* Instantiate(const Prefab& prefab, Transform* parent) {
  return CurrentContext("Instantiate").scenes->Instantiate(prefab, parent);
}

SceneObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
  SceneObject* o = Instantiate(prefab, parent);
  // A null instance is handed on to the caller without being posed.
  if (o) o->GetTransform().SetPositionAndRotation(position, rotation);
  return o;
}

SceneObject* Clone(const SceneObject& original, Transform* parent) {
  return CurrentContext("Clone").scenes->Clone(original, parent);
}

namespace {
bool Visit(SceneObject& o, const std::function<bool(Component&)>& visit) {
  // An inactive object hides its whole subtree but returns true, so the search continues with its
  // siblings. False means stop, and passes up through every level of the recursion.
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
  // With no current context nothing is visited, so FindByType gives null and FindAllByType an
  // empty list.
  if (!HasCurrentContext()) return;
  for (Scene* s : CurrentContext("find-by-type").scenes->SearchOrder()) {
    for (SceneObject* root : s->Roots()) {
      if (!Visit(*root, visit)) return;
    }
  }
}

}  // namespace vd
