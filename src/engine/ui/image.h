// Image: a sprite (or a plain colour) over its rectangle: simple, 9-sliced by the sprite's
// borders, or filled by an amount horizontally, vertically or radially (a full turn from a
// starting side). A full-screen image that is a pointer target blocks input to what is below.
//
//   {"type": "Image", "sprite": "sprites/panel.json", "color": [1, 1, 1, 1],
//    "raycastTarget": true, "imageType": "Sliced"}       (Simple, Sliced or Filled)
//   {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2,
//    "fillAmount": 0.25, "fillClockwise": true, "preserveAspect": false}
//
// Fill origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom,
// 1 right, 2 top, 3 left. A sliced image with a horizontal or vertical fill amount below 1
// draws its 9-slice shortened from the origin side (a gauge with rounded ends). A sprite's
// outset (its baked shadow) draws outside the rectangle; hits stay inside it.
#pragma once

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace vd {

VD_ENUM(ImageType, int, Simple, Sliced, Filled)
VD_ENUM(FillMethod, int, Horizontal, Vertical, Radial360)

class Image : public Graphic {
  VD_TYPE(Image, Graphic)
 public:
  static void Describe(TypeBuilder<Image>& t);

  Sprite* GetSprite() const { return _sprite.Get(); }
  void SetSprite(Sprite* s) { _sprite = Ref<Sprite>(s); }
  ImageType GetImageType() const { return _type; }
  void SetImageType(ImageType t) { _type = t; }
  FillMethod GetFillMethod() const { return _fillMethod; }
  void SetFillMethod(FillMethod m) { _fillMethod = m; }
  int FillOrigin() const { return _fillOrigin; }
  void SetFillOrigin(int o) { _fillOrigin = o; }
  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float a) { _fillAmount = math::Clamp01(a); }
  bool FillClockwise() const { return _fillClockwise; }
  void SetFillClockwise(bool c) { _fillClockwise = c; }
  bool PreserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool p) { _preserveAspect = p; }

  void Build(UiGeometry& out, Color color) override;

 private:
  void BuildSliced(UiGeometry& out, Vec2 lo, Vec2 hi, Vec2 uv0, Vec2 uv1, uint32_t color) const;
  void BuildFilled(UiGeometry& out, Vec2 lo, Vec2 hi, Vec2 uv0, Vec2 uv1, uint32_t color) const;

  Ref<Sprite> _sprite;
  ImageType _type = ImageType::Simple;
  FillMethod _fillMethod = FillMethod::Horizontal;
  int _fillOrigin = 0;
  float _fillAmount = 1;
  bool _fillClockwise = true;
  bool _preserveAspect = false;
};

}  // namespace vd
