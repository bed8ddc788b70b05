// DirectionalLight: the one light of the scene (the one enabled last), shining along its
// object's +z, with lambert shading plus an ambient term so that cubes read as solid.
//
//   {"type": "DirectionalLight", "color": [1, 0.96, 0.9], "intensity": 1,
//    "ambientColor": [0.35, 0.37, 0.42]}
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace vd {

class DirectionalLight : public Component {
  VD_TYPE(DirectionalLight, Component)
 public:
  static void Describe(TypeBuilder<DirectionalLight>& t);

  static DirectionalLight* Active();

  Color GetColor() const { return _color; }
  void SetColor(Color c) { _color = c; }
  float Intensity() const { return _intensity; }
  void SetIntensity(float i) { _intensity = i; }
  Color AmbientColor() const { return _ambient; }
  void SetAmbientColor(Color c) { _ambient = c; }
  Vec3 Direction() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Color _color = Color::White();
  float _intensity = 1;
  Color _ambient{0.35f, 0.37f, 0.42f, 1};
};

}  // namespace vd
