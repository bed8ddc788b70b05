/*
 * Registers a command that deactivates the first child of its object, or logs a warning when there
 * are no children.
 */
#include "game/gameflow/snow_editor.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

namespace game {

void SnowEditor::Describe(vd::TypeBuilder<SnowEditor>& t) { t.Method("DisableSnow", &SnowEditor::DisableSnow); }
VD_REGISTER(SnowEditor)

void SnowEditor::DisableSnow() {
  vd::Transform& self = GetTransform();
  if (self.ChildCount() == 0) {
    vd::Log::Warning("SnowEditor '{}': no snow below it", GetObject().Name());
    return;
  }
  // Only child 0 is touched, so the snow must stay first.
  self.Child(0)->GetObject().SetActive(false);
}

}  // namespace game
