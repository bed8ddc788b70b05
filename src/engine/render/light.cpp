/*
 * Exposes the light's colour fields by name and adds the light to the current render module while
 * it is enabled.
 */
#include "engine/render/light.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/render/render_module.h"

namespace vd {

void DirectionalLight::Describe(TypeBuilder<DirectionalLight>& t) {
  t.Field("color", &DirectionalLight::_color);
  t.Field("intensity", &DirectionalLight::_intensity);
  t.Field("ambientColor", &DirectionalLight::_ambient);
}

VD_REGISTER(DirectionalLight)

DirectionalLight* DirectionalLight::Active() {
  RenderModule* m = RenderModule::Current();
  // Callers have to handle null, since there may be no current render module.
  return m ? m->ActiveLight() : nullptr;
}

Vec3 DirectionalLight::Direction() const { return GetTransform().Forward(); }

void DirectionalLight::OnEnable() {
  if (RenderModule* m = RenderModule::Current()) m->AddLight(this);
}

void DirectionalLight::OnDisable() {
  // Undoes OnEnable; without a current module there is nothing to leave.
  if (RenderModule* m = RenderModule::Current()) m->RemoveLight(this);
}

}  // namespace vd
