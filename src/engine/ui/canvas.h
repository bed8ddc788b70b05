// Canvas: the root of a screen UI. It scales its rectangle from a reference resolution to the
// screen (matching the width, the height, or a blend of both in log space; or, in Expand mode,
// the largest scale at which the whole reference fits, so the canvas grows taller on a 9:21
// phone and wider on a tablet and nothing is cut) and places it over the whole screen, so
// that everything below it is laid out in reference units and drawn in pixels. Canvases draw
// after the 3D scene, in sorting order (higher on top, and hit first).
//
//   {"id": "canvas", "transform": {"type": "RectTransform"},
//    "components": [{"type": "Canvas", "referenceResolution": [1080, 1920],
//                    "scaleMode": "MatchWidthOrHeight", "matchWidthOrHeight": 0.5,
//                    "sortingOrder": 0}]}
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace vd {

class RectTransform;

VD_ENUM(CanvasScaleMode, int, MatchWidthOrHeight, Expand)

class Canvas : public Component {
  VD_TYPE(Canvas, Component)
 public:
  static void Describe(TypeBuilder<Canvas>& t);

  Vec2 ReferenceResolution() const { return _referenceResolution; }
  void SetReferenceResolution(Vec2 r) { _referenceResolution = r; }
  CanvasScaleMode ScaleMode() const { return _scaleMode; }
  void SetScaleMode(CanvasScaleMode m) { _scaleMode = m; }
  float MatchWidthOrHeight() const { return _match; }
  void SetMatchWidthOrHeight(float m) { _match = math::Clamp01(m); }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int o) { _sortingOrder = o; }

  // Screen pixels per reference unit for a screen size.
  float ScaleFor(int screenWidth, int screenHeight) const;
  float ScaleFactor() const { return _scale; }
  // Covers a screen of this size (the UI does it each frame).
  void Fit(int screenWidth, int screenHeight);
  RectTransform* GetRectTransform() const;
  uint64_t Stamp() const { return _stamp; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec2 _referenceResolution{1080, 1920};
  CanvasScaleMode _scaleMode = CanvasScaleMode::MatchWidthOrHeight;
  float _match = 0.5f;
  int _sortingOrder = 0;
  float _scale = 1;
  uint64_t _stamp = 0;
  bool _warned = false;
};

}  // namespace vd
