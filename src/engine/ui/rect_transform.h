// RectTransform: the transform of a UI element, a rectangle placed in its parent's rectangle by
// anchors (fractions of the parent, min and max), a pivot (fraction of itself), an anchored
// position (of the pivot from the anchors' reference point) and a size delta (its size minus
// the anchors' span). Rotation about z and scale come from the transform. The canvas maps its
// root to the screen, so world space of the UI is screen pixels with y up.
//
//   "transform": {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
//                 "pivot": [0.5, 0], "anchoredPosition": [0, 120], "sizeDelta": [600, 180],
//                 "rotation": [0, 0, 15], "scale": [1, 1, 1]}
//
// The local position stays the truth (tweens of world or local position keep working); the
// anchored position is read from it against the anchors' reference point, which is kept up to
// date when anchors, pivot or the parent's rectangle change, so anchored positions hold.
#pragma once

#include "engine/core/math.h"
#include "engine/object/transform.h"

#include <string_view>

namespace vd {

class SceneObject;

class RectTransform : public Transform {
  VD_TYPE(RectTransform, Transform)
 public:
  static void Describe(TypeBuilder<RectTransform>& t);

  Vec2 AnchorMin() const { return _anchorMin; }
  void SetAnchorMin(Vec2 v);
  Vec2 AnchorMax() const { return _anchorMax; }
  void SetAnchorMax(Vec2 v);
  Vec2 Pivot() const { return _pivot; }
  void SetPivot(Vec2 v);
  Vec2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vec2 v);

  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  Vec3 AnchoredPosition3D() const;
  void SetAnchoredPosition3D(Vec3 p);

  // Size of the rectangle in its own units.
  Vec2 Size() const;
  // Sets the size delta that gives this size with the current anchors.
  void SetSize(Vec2 size);
  // The rectangle in local space, relative to the pivot.
  Rect LocalRect() const;
  // Lower left, lower right, upper right, upper left, in world space.
  void GetWorldCorners(Vec3 out[4]) const;
  // A world (screen) point in the rectangle's local space, on its plane.
  Vec2 WorldToLocalPoint(Vec2 world) const;
  bool ContainsWorldPoint(Vec2 world) const;

  // Brings the anchors' reference point up to date here and below (keeping anchored
  // positions); setters call it for what they change.
  void Refresh();
  // Places a rectangle that was never placed on its anchors (anchored position zero); the UI
  // calls it for every rectangle each frame, so new ones sit right before they are drawn.
  void Settle() const { EnsureReference(); }

 private:
  RectTransform* RectParent() const;
  Vec2 ComputeReference() const;
  void EnsureReference() const;
  void RefreshChildren();

  Vec2 _anchorMin{0.5f, 0.5f};
  Vec2 _anchorMax{0.5f, 0.5f};
  Vec2 _pivot{0.5f, 0.5f};
  Vec2 _sizeDelta{100, 100};
  mutable Vec2 _reference{0};
  mutable const Transform* _referenceParent = nullptr;
  mutable bool _referenceValid = false;
};

// A new UI object (with a RectTransform) under `parent`, or at the root of the active scene.
SceneObject* CreateUIObject(std::string_view name, Transform* parent = nullptr);

}  // namespace vd
