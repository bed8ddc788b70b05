/*
 * Copies a component onto another object by writing each registered field to JSON and reading it
 * back into a component of the same type.
 */
#include "game/core/component_util.h"

#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/serial/context.h"

#include <algorithm>
#include <unordered_map>

namespace game {

std::vector<const vd::FieldInfo*> ComponentUtil::GetAllFields(const vd::TypeInfo* type) {
  std::vector<const vd::FieldInfo*> out;
  if (!type) return out;
  for (auto& f : type->fields) out.push_back(&f);
  // Higher levels come first, and the stable sort keeps declaration order within a level: levels
  // 0, 1, 0, 2 become 2, 1, 0, 0. The pointers refer into the type's own field list.
  std::stable_sort(out.begin(), out.end(),
                   [](const vd::FieldInfo* a, const vd::FieldInfo* b) { return a->level > b->level; });
  return out;
}

vd::Component* ComponentUtil::CopyComponent(const vd::Component& source, vd::SceneObject& destination) {
  const vd::TypeInfo* type = source.Type();
  if (!type) return nullptr;
  // A component of this type already on the destination is overwritten, so copying twice does not
  // add a second one.
  vd::Component* copy = destination.GetComponentByTypeName(type->name);
  if (!copy) copy = destination.AddComponent(*type);
  if (!copy) return nullptr;
  vd::SaveContext save;
  vd::Engine& engine = vd::Engine::Current();
  vd::LoadContext load("copy of " + type->name, &engine.Assets(), &engine.Objects());
  load.AllowLiveReferences();
  for (const vd::FieldInfo* f : GetAllFields(type)) {
    vd::Json value = f->write(static_cast<const vd::EngineObject*>(&source), save);
    // Assets and objects resolve through live ids, so the copy points at the same things.
    f->read(static_cast<vd::EngineObject*>(copy), value, load);
  }
  // Runs what the reads put off, once every field has been read; the copy is complete only after
  // this.
  load.RunDeferred();
  return copy;
}

}  // namespace game
