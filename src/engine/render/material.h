// Material: how a mesh is shaded. A data asset:
//
//   {"type": "Material", "shader": "Lit", "_BaseColor": [0.8, 0.2, 0.2, 1], "doubleSided": false}
//
// Shaders: "Lit" (one directional light, lambert plus ambient) and "Unlit". An unknown shader
// warns, naming it, and draws magenta. Colour properties are addressed by name; the one that
// exists is "_BaseColor".
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/math.h"

#include <string>
#include <string_view>

namespace vd {

enum class ShaderKind { Lit, Unlit, Placeholder };

inline constexpr const char* kBaseColor = "_BaseColor";

class Material : public DataAsset {
  VD_TYPE(Material, DataAsset)
 public:
  static void Describe(TypeBuilder<Material>& t);

  const std::string& ShaderName() const { return _shader; }
  void SetShader(std::string name);
  ShaderKind Shader() const { return _kind; }

  Color BaseColor() const { return _baseColor; }
  void SetBaseColor(Color c) { _baseColor = c; }
  // By property name; unknown names warn and read white.
  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, Color c);

  bool DoubleSided() const { return _doubleSided; }
  void SetDoubleSided(bool d) { _doubleSided = d; }

  void OnAfterLoad() override;

  // White, lit: for renderers that name no material.
  static Material* Default();

 private:
  void ResolveShader();
  std::string _shader = "Lit";
  Color _baseColor = Color::White();
  bool _doubleSided = false;
  ShaderKind _kind = ShaderKind::Lit;
};

}  // namespace vd
