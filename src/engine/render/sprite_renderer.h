// SpriteRenderer: a sprite drawn in the world on its object's x-y plane (seen from -z), sized
// by the sprite's pixels per unit and placed by its pivot. Sprites draw after the meshes, by
// sorting order and then from far to near. A sprite on top draws over everything of the world
// (after it, without the depth test: markers that must never hide behind a body); a sprite
// that faces the camera is turned to the view, about its pivot.
//
//   {"type": "SpriteRenderer", "sprite": "sprites/handle.png", "color": [1, 1, 1, 1],
//    "flipX": false, "flipY": false, "sortingOrder": 0, "onTop": false, "faceCamera": false}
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
  bool OnTop() const { return _onTop; }
  void SetOnTop(bool b) { _onTop = b; }
  bool FacesCamera() const { return _faceCamera; }
  void SetFacesCamera(bool b) { _faceCamera = b; }

  // Corners in world space (lower left, lower right, upper right, upper left); false when
  // there is no sprite.
  bool WorldCorners(Vec3 out[4]) const;
  // The corners as drawn in a view whose right and up axes are given: WorldCorners, or turned
  // to the view when the sprite faces the camera.
  bool DrawnCorners(Vec3 viewRight, Vec3 viewUp, Vec3 out[4]) const;
  bool WorldBounds(Vec3& center, float& radius) const override;

 private:
  Ref<Sprite> _sprite;
  Color _color = Color::White();
  bool _flipX = false, _flipY = false;
  int _sortingOrder = 0;
  bool _onTop = false, _faceCamera = false;
  // Lower left and upper right in the sprite's own units, flips applied.
  bool LocalRect(Vec2& lo, Vec2& hi) const;
};

}  // namespace vd
