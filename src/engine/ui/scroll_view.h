// ScrollView: a viewport (its own rectangle, clipped like a RectMask) over a larger content
// rectangle that a finger drags. A drag starts once the finger has moved `dragThreshold`
// canvas units; from then on the press of any button below is cancelled, so scrolling a grid
// never clicks a cell. After release the content glides on and slows down (inertia), and
// content pulled past an end springs back. Content shorter than the viewport rests at the
// top (or the left).
//
//   {"type": "ScrollView", "content": "grid", "vertical": true, "horizontal": false,
//    "inertia": true, "decelerationRate": 0.135, "elasticity": 0.1, "dragThreshold": 16}
//
// The content is a direct child, neither rotated nor scaled; a GridLayout with fitHeight on
// it sizes it to its cells.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/handle.h"

namespace vd {

class RectTransform;

class ScrollView : public Component {
  VD_TYPE(ScrollView, Component)
 public:
  static void Describe(TypeBuilder<ScrollView>& t);

  RectTransform* Content() const { return _content.Get(); }
  void SetContent(RectTransform* c) { _content = Ref<RectTransform>(c); }
  float DragThreshold() const { return _dragThreshold; }
  bool IsDragging() const { return _dragging; }
  Vec2 Velocity() const { return _velocity; }

  // How far the content may travel on each axis (0 when it fits), in the viewport's units.
  Vec2 ScrollRange() const;
  // Position along the range: 1 at the top (or left end), 0 at the bottom (or right end).
  float VerticalPosition() const;
  void SetVerticalPosition(float t);
  // Offset that brings the content back inside its bounds (zero when it is inside).
  Vec2 BoundsOffset() const;

  // --- for the UI's pointer routing: screen (world) positions ---
  void BeginDrag(Vec2 screen);
  void Drag(Vec2 screen, float realDelta);
  void EndDrag();

 protected:
  void OnFrame() override;
  void OnDisable() override;

 private:
  RectTransform* Viewport() const;
  Vec2 ToViewport(Vec2 screen) const;
  Vec2 BoundsOffsetAt(Vec2 contentPosition) const;
  void SetContentPosition(Vec2 p);
  Vec2 ContentPosition() const;

  Ref<RectTransform> _content;
  bool _vertical = true;
  bool _horizontal = false;
  bool _inertia = true;
  float _decelerationRate = 0.135f;  // velocity kept after one second
  float _elasticity = 0.1f;          // seconds to spring most of the way back
  float _dragThreshold = 16;
  bool _dragging = false;
  Vec2 _dragStartPointer{0}, _dragStartContent{0}, _lastContent{0};
  Vec2 _velocity{0};
};

}  // namespace vd
