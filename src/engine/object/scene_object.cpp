/*
 * Puts range and name checks in front of the object's tag and layer, and hands activation and
 * component creation to the object system that made the object, so neither changes state here.
 */
#include "engine/object/scene_object.h"

#include "engine/core/log.h"
#include "engine/object/object_system.h"

#include <array>

namespace vd {

namespace tags {
bool IsKnown(std::string_view tag) {
  static constexpr std::array<std::string_view, 6> kTags = {"Untagged", "Player", "Voxel", "Trap", "Shield", "Weapon"};
  for (auto t : kTags) {
    if (t == tag) return true;
  }
  return false;
}
}  // namespace tags

SceneObject::SceneObject() = default;
SceneObject::~SceneObject() = default;

void SceneObject::SetTag(std::string_view tag) {
  if (!tags::IsKnown(tag)) {
    Log::Warning("Unknown tag '{}' for '{}'", tag, Name());
    return;
  }
  _tag = std::string(tag);
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warning("Layer {} of '{}' is outside 0..31", layer, Name());
    return;
  }
  _layer = layer;
}

void SceneObject::SetActive(bool active) { _system->SetActive(*this, active); }

Component* SceneObject::AddComponent(const TypeInfo& type) { return _system->AddComponent(*this, type); }

// Compares with the name of the component's own Type(), so a base class name finds nothing, unlike
// GetComponent<T>(). Components marked dead can still sit in the list and are passed over; the
// first live match wins.
Component* SceneObject::GetComponentByTypeName(std::string_view typeName) const {
  for (auto& c : _components) {
    if (c->_dead) continue;
    const TypeInfo* t = c->Type();
    if (t && t->name == typeName) return c.get();
  }
  return nullptr;
}

SceneObject* SceneObject::ParentObject() const {
  Transform* p = _transform->Parent();
  return p ? &p->GetObject() : nullptr;
}

}  // namespace vd
