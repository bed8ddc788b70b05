/*
 * Puts a renderer in the current engine's module while it is enabled, caching its transform first;
 * without a module neither hook registers anything.
 */
#include "engine/render/renderer.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/render/render_module.h"

namespace vd {

VD_REGISTER(Renderer)

void Renderer::OnEnable() {
  _transform = &GetTransform();
  if (RenderModule* m = RenderModule::Current()) m->AddRenderer(this);
}

void Renderer::OnDisable() {
  if (RenderModule* m = RenderModule::Current()) m->RemoveRenderer(this);
}

}  // namespace vd
