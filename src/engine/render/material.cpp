/*
 * Exposes a material's fields by name, derives its shader kind from the shader name and serves
 * colours by property name. The kind is a cached result, so a change of the name has to be
 * followed by ResolveShader.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"
#include "engine/object/type_builder.h"

namespace vd {

void Material::Describe(TypeBuilder<Material>& t) {
  t.Field("shader", &Material::_shader);
  t.Field("_BaseColor", &Material::_baseColor);
  t.Field("doubleSided", &Material::_doubleSided);
}

VD_REGISTER(Material)

void Material::SetShader(std::string name) {
  _shader = std::move(name);
  ResolveShader();
}

void Material::ResolveShader() {
  if (_shader == "Lit") {
    _kind = ShaderKind::Lit;
  } else if (_shader == "Unlit") {
    _kind = ShaderKind::Unlit;
  } else {
    Log::Warning("Material '{}': unknown shader '{}'; drawing it magenta", Path().empty() ? Name() : Path(), _shader);
    _kind = ShaderKind::Placeholder;
  }
}

// Fields bound in Describe can be filled without passing through SetShader, so the kind is derived
// again after a load.
void Material::OnAfterLoad() { ResolveShader(); }

Color Material::GetColor(std::string_view property) const {
  if (property == kBaseColor) return _baseColor;
  Log::Warning("Material '{}' has no colour '{}'", Name(), property);
  return Color::White();
}

void Material::SetColor(std::string_view property, Color c) {
  if (property == kBaseColor) {
    _baseColor = c;
    return;
  }
  Log::Warning("Material '{}' has no colour '{}'", Name(), property);
}

Material* Material::Default() {
  // Created on the first call and never deleted. Callers share it, so an edit shows for all of
  // them.
  static Material* m = [] {
    auto* d = new Material();
    d->SetName("Default");
    return d;
  }();
  return m;
}

}  // namespace vd
