// Graphic: the base of what a canvas draws (images, text). It has a colour, may be a pointer
// target (it blocks the pointer and takes presses for the button above it), and builds its
// triangles in its rectangle's local space; the UI maps them to the screen.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/render/draw_list.h"

#include <vector>

namespace vd {

class RectTransform;
class Texture;

// Triangles of one graphic in its local space, all with one texture, in parts drawn one
// after the other with their own distance-field edge (a text's shadow, outline and fill).
struct UiGeometry {
  struct Part {
    uint32_t firstIndex = 0;
    float edge = 0.5f;
    float softness = 0.0f;
  };
  const Texture* texture = nullptr;
  DrawMode mode = DrawMode::Texture;
  std::vector<DrawVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Part> parts;  // none: one part at the glyphs' own edge

  void Clear() {
    vertices.clear();
    indices.clear();
    parts.clear();
  }
  // Triangles added from now on belong to a new part.
  void BeginPart(float edge, float softness = 0.0f) {
    parts.push_back({static_cast<uint32_t>(indices.size()), edge, softness});
  }
  void Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, uint32_t color);
  // Convex polygon as a fan from its first vertex.
  void Fan(const std::vector<DrawVertex>& polygon);
  // Area covered (for checks and tests).
  float Area() const;
};

class Graphic : public Component {
  VD_TYPE(Graphic, Component)
 public:
  static void Describe(TypeBuilder<Graphic>& t);

  Color GetColor() const { return _color; }
  void SetColor(Color c) { _color = c; }
  float Alpha() const { return _color.a; }
  void SetAlpha(float a) { _color.a = a; }
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool r) { _raycastTarget = r; }

  // Multiplies the colour when drawn (a button's press or disabled tint).
  Color Tint() const { return _tint; }
  void SetTint(Color c) { _tint = c; }

  RectTransform* GetRectTransform() const;
  // Its triangles for a final colour (colour x tint x group alpha).
  virtual void Build(UiGeometry& out, Color color) = 0;
  // Whether a world (screen) point hits it.
  virtual bool HitTest(Vec2 world) const;

 protected:
  Color _color = Color::White();
  bool _raycastTarget = true;
  Color _tint = Color::White();
};

}  // namespace vd
