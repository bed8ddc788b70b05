// MeshRenderer: draws a mesh with a material at its object's transform. Renderers that share
// a mesh and a shader are drawn together as one instanced batch, each with its own matrix and
// colour, so thousands of cube objects (the voxel bodies) cost a few draw calls.
//
//   {"type": "MeshRenderer", "mesh": "Cube", "material": "assets/materials/Skin.json",
//    "color": [1, 0.5, 0.2, 1]}          ("color" overrides the material's "_BaseColor")
#pragma once

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

#include <string_view>

namespace vd {

class MeshRenderer : public Renderer {
  VD_TYPE(MeshRenderer, Renderer)
 public:
  static void Describe(TypeBuilder<MeshRenderer>& t);
  MeshRenderer() : Renderer(RendererKind::Mesh) {}

  Mesh* GetMesh() const { return _mesh.Get(); }
  void SetMesh(Mesh* mesh) { _mesh = Ref<Mesh>(mesh); }
  // The shared material (the default white lit one when none is set).
  Material* GetMaterial() const;
  void SetMaterial(Material* material) { _material = Ref<Material>(material); }

  // This renderer's colour: its override, else the material's "_BaseColor".
  Color GetColor() const;
  // Overrides "_BaseColor" for this renderer only (the material stays shared).
  void SetColor(Color c);
  void SetColor(std::string_view property, Color c);
  Color GetColor(std::string_view property) const;
  bool HasColorOverride() const { return _hasOverride; }
  void ClearColorOverride() { _hasOverride = false; }

  bool WorldBounds(Vec3& center, float& radius) const override;

 private:
  friend class RenderModule;
  Ref<Mesh> _mesh;
  Ref<Material> _material;
  Color _override = Color::White();
  bool _hasOverride = false;
};

}  // namespace vd
