/*
 * Moves a content rectangle behind a viewport, by drags and, between them, by glide and spring.
 * BeginDrag, Drag and EndDrag are called in that order; Drag leaves a smoothed velocity that
 * OnFrame then uses up. Both get the way back into bounds from BoundsOffsetAt and write through
 * SetContentPosition, which holds a switched-off axis still. Pointer positions are first converted
 * to the viewport's local units.
 */
#include "engine/ui/scroll_view.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_cast.h"

#include <cmath>

namespace vd {

void ScrollView::Describe(TypeBuilder<ScrollView>& t) {
  t.Field("content", &ScrollView::_content);
  t.Field("vertical", &ScrollView::_vertical);
  t.Field("horizontal", &ScrollView::_horizontal);
  t.Field("inertia", &ScrollView::_inertia);
  t.Field("decelerationRate", &ScrollView::_decelerationRate);
  t.Field("elasticity", &ScrollView::_elasticity);
  t.Field("dragThreshold", &ScrollView::_dragThreshold);
}

VD_REGISTER(ScrollView)

RectTransform* ScrollView::Viewport() const { return TypeCast<RectTransform>(&GetTransform()); }

Vec2 ScrollView::ToViewport(Vec2 screen) const {
  RectTransform* v = Viewport();
  return v ? v->WorldToLocalPoint(screen) : screen;
}

Vec2 ScrollView::ContentPosition() const {
  RectTransform* c = _content.Get();
  return c ? Vec2(c->LocalPosition()) : Vec2(0);
}

void ScrollView::SetContentPosition(Vec2 p) {
  RectTransform* c = _content.Get();
  if (!c) return;
  Vec3 lp = c->LocalPosition();
  Vec3 want(_horizontal ? p.x : lp.x, _vertical ? p.y : lp.y, lp.z);
  if (want != lp) c->SetLocalPosition(want);
}

// Adding the content's local rectangle to a candidate position gives its place in the viewport
// without moving it, which relies on the content being an unrotated, unscaled direct child.
Vec2 ScrollView::BoundsOffsetAt(Vec2 p) const {
  RectTransform* v = Viewport();
  RectTransform* c = _content.Get();
  if (!v || !c) return Vec2(0);
  Rect view = v->LocalRect();
  Rect lr = c->LocalRect();
  Rect r{p.x + lr.x, p.y + lr.y, lr.width, lr.height};
  Vec2 d(0);
  if (_vertical) {
    float viewTop = view.y + view.height, top = r.y + r.height;
    // With a view top at 200 and a content top at 170 the offset is +30. Content that fits is
    // pinned to the top from either side.
    if (r.height <= view.height || top < viewTop) {
      d.y = viewTop - top;
    } else if (r.y > view.y) {
      d.y = view.y - r.y;
    }
  }
  if (_horizontal) {
    float viewRight = view.x + view.width, right = r.x + r.width;
    if (r.width <= view.width || r.x > view.x) {
      d.x = view.x - r.x;
    } else if (right < viewRight) {
      d.x = viewRight - right;
    }
  }
  return d;
}

Vec2 ScrollView::BoundsOffset() const { return BoundsOffsetAt(ContentPosition()); }

Vec2 ScrollView::ScrollRange() const {
  RectTransform* v = Viewport();
  RectTransform* c = _content.Get();
  if (!v || !c) return Vec2(0);
  Vec2 vs = v->Size(), cs = c->Size();
  return {_horizontal ? std::max(0.0f, cs.x - vs.x) : 0.0f, _vertical ? std::max(0.0f, cs.y - vs.y) : 0.0f};
}

float ScrollView::VerticalPosition() const {
  RectTransform* v = Viewport();
  RectTransform* c = _content.Get();
  float range = ScrollRange().y;
  if (!v || !c || range <= 0) return 1;
  Rect view = v->LocalRect(), lr = c->LocalRect();
  float top = ContentPosition().y + lr.y + lr.height;
  // With a range of 600 and the content's top 150 above the viewport's, this is 1 - 150 / 600 =
  // 0.75.
  return math::Clamp01(1.0f - (top - (view.y + view.height)) / range);
}

void ScrollView::SetVerticalPosition(float t) {
  RectTransform* v = Viewport();
  RectTransform* c = _content.Get();
  if (!v || !c) return;
  float range = ScrollRange().y;
  Rect view = v->LocalRect(), lr = c->LocalRect();
  // The content's top stands `range x (1 - t)` above the viewport's top.
  float top = view.y + view.height + range * (1.0f - math::Clamp01(t));
  Vec2 p = ContentPosition();
  p.y = top - lr.y - lr.height;
  SetContentPosition(p);
  _velocity = Vec2(0);
}

void ScrollView::BeginDrag(Vec2 screen) {
  _dragging = true;
  _dragStartPointer = ToViewport(screen);
  _dragStartContent = _lastContent = ContentPosition();
  _velocity = Vec2(0);
}

void ScrollView::Drag(Vec2 screen, float dt) {
  if (!_dragging) return;
  // Measured from the press, not from the last move, so the rubber band is applied once to the
  // full pull and does not build up.
  Vec2 delta = ToViewport(screen) - _dragStartPointer;
  if (!_horizontal) delta.x = 0;
  if (!_vertical) delta.y = 0;
  Vec2 raw = _dragStartContent + delta;
  // Past an end the content follows the finger less and less (a rubber band).
  Vec2 back = BoundsOffsetAt(raw);
  RectTransform* v = Viewport();
  Vec2 view = v ? v->Size() : Vec2(1);
  auto rubber = [](float over, float size) {
    if (size <= 0 || over == 0) return 0.0f;
    // Pulled 100 past the end of a 400 view, the content shows about 48 past it; the result nears
    // the view's size without reaching it.
    return (1.0f - 1.0f / (std::abs(over) * 0.55f / size + 1.0f)) * size * (over < 0 ? -1.0f : 1.0f);
  };
  Vec2 p = raw + back - Vec2(rubber(back.x, view.x), rubber(back.y, view.y));
  SetContentPosition(p);
  if (dt > 0) _velocity = glm::mix(_velocity, (p - _lastContent) / dt, 0.6f);
  _lastContent = p;
}

void ScrollView::EndDrag() {
  _dragging = false;
  if (!_inertia) _velocity = Vec2(0);
}

void ScrollView::OnDisable() {
  _dragging = false;
  _velocity = Vec2(0);
}

void ScrollView::OnFrame() {
  if (_dragging || !_content) return;
  float dt = Time::UnscaledDelta();
  if (dt <= 0) return;
  Vec2 p = ContentPosition();
  if (_inertia && glm::length(_velocity) > 1.0f) {
    p += _velocity * dt;
    // Raising the rate to dt makes the slowdown independent of frame rate: two half seconds keep
    // the same 0.135 as one whole.
    _velocity *= std::pow(std::clamp(_decelerationRate, 0.0f, 1.0f), dt);
  } else {
    _velocity = Vec2(0);
  }
  Vec2 back = BoundsOffsetAt(p);
  // With elasticity 0.1, 1 - exp(-3) or about 95% of the way back is covered in 0.1 seconds.
  float k = _elasticity > 0 ? 1.0f - std::exp(-dt * 3.0f / _elasticity) : 1.0f;
  for (int axis = 0; axis < 2; ++axis) {
    if (back[axis] == 0) continue;
    // Glide on this axis stops, or it would push against the spring; the last half unit is closed
    // at once so the spring ends.
    _velocity[axis] = 0;
    p[axis] += std::abs(back[axis]) < 0.5f ? back[axis] : back[axis] * k;
  }
  SetContentPosition(p);
}

}  // namespace vd
