// SpriteRenderer: a sprite drawn in the world on its object's x-y plane (seen from -z), sized
// by the sprite's pixels per unit and placed by its pivot. Sprites draw after the meshes, by
// sorting order and then from far to near.
//
//   {"type": "SpriteRenderer", "sprite": "sprites/handle.png", "color": [1, 1, 1, 1],
//    "flipX": false, "flipY": false, "sortingOrder": 0}
#pragma once

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace vd {

class SpriteRenderer : public Renderer {
  VD_TYPE(SpriteRenderer, Renderer)
 public:
  static void Describe(TypeBuilder<SpriteRenderer>& t);
  SpriteRenderer() : Renderer(RendererKind::Sprite) {}

  Sprite* GetSprite() const { return _sprite.Get(); }
  void SetSprite(Sprite* s) { _sprite = Ref<Sprite>(s); }
  Color GetColor() const { return _color; }
  void SetColor(Color c) { _color = c; }
  bool FlipX() const { return _flipX; }
  void SetFlipX(bool f) { _flipX = f; }
  bool FlipY() const { return _flipY; }
  void SetFlipY(bool f) { _flipY = f; }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int o) { _sortingOrder = o; }

  // Corners in world space (lower left, lower right, upper right, upper left); false when
  // there is no sprite.
  bool WorldCorners(Vec3 out[4]) const;
  bool WorldBounds(Vec3& center, float& radius) const override;

 private:
  Ref<Sprite> _sprite;
  Color _color = Color::White();
  bool _flipX = false, _flipY = false;
  int _sortingOrder = 0;
};

}  // namespace vd
