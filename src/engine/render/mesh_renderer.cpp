/*
 * Resolves the colour, material and bounds that one mesh is drawn with. Colour lookups fall
 * through from this renderer's override to its material, and from an unset material to the default
 * one, so the shared material is never written here.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"

namespace vd {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::_mesh);
  t.Field("material", &MeshRenderer::_material);
  t.Property("color", static_cast<Color (MeshRenderer::*)() const>(&MeshRenderer::GetColor),
             static_cast<void (MeshRenderer::*)(Color)>(&MeshRenderer::SetColor));
}

VD_REGISTER(MeshRenderer)

Material* MeshRenderer::GetMaterial() const {
  Material* m = _material.Get();
  return m ? m : Material::Default();
}

Color MeshRenderer::GetColor() const { return _hasOverride ? _override : GetMaterial()->BaseColor(); }

void MeshRenderer::SetColor(Color c) {
  _override = c;
  _hasOverride = true;
}

void MeshRenderer::SetColor(std::string_view property, Color c) {
  if (property != kBaseColor) {
    Log::Warning("MeshRenderer on '{}': no colour '{}'", GetObject().Name(), property);
    return;
  }
  SetColor(c);
}

Color MeshRenderer::GetColor(std::string_view property) const {
  if (property != kBaseColor) return GetMaterial()->GetColor(property);
  return GetColor();
}

// Turns the mesh's box into a sphere: the centre goes through the matrix, and half the diagonal is
// multiplied by the longest matrix axis. A unit cube scaled by 2 has a half diagonal of 0.866 and
// gets a radius of about 1.73. Without a mesh or indices both outputs stay untouched.
bool MeshRenderer::WorldBounds(Vec3& center, float& radius) const {
  Mesh* mesh = _mesh.Get();
  if (!mesh || mesh->indices.empty()) return false;
  const Mat4& m = GetTransform().LocalToWorld();
  Vec3 c = (mesh->BoundsMin() + mesh->BoundsMax()) * 0.5f;
  Vec3 e = (mesh->BoundsMax() - mesh->BoundsMin()) * 0.5f;
  float s2 =
      std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])), glm::dot(Vec3(m[2]), Vec3(m[2]))});
  center = Vec3(m * Vec4(c, 1));
  radius = glm::length(e) * std::sqrt(s2);
  return true;
}

}  // namespace vd
