/*
 * Converts between anchored and local positions through a cached reference point, and derives
 * sizes, corners and hits from the parent chain. The cache is filled lazily, even by const
 * readers, which may thereby move a rectangle that was never placed. Setters that change anchors,
 * pivot or size pass the change down, so that descendants shift with their parent's rectangle.
 */
#include "engine/ui/ui_cast.h"
#include "engine/ui/rect_transform.h"

#include "engine/core/context.h"
#include "engine/object/object_system.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/scene/scene.h"

namespace vd {

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.Property("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin);
  t.Property("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax);
  t.Property("pivot", &RectTransform::Pivot, &RectTransform::SetPivot);
  t.Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta);
  t.Property("anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition);
}

VD_REGISTER(RectTransform)

RectTransform* RectTransform::RectParent() const { return TypeCast<RectTransform>(Parent()); }

// The pivot picks the point between the two anchors. In a 1080 x 1920 parent with a centred pivot,
// anchors and pivot of (0.5, 0) give (0, -960), so an anchored position of (0, 120) is a local (0,
// -840). Without a rectangle as parent it is zero.
Vec2 RectTransform::ComputeReference() const {
  RectTransform* p = RectParent();
  if (!p) return Vec2(0);
  Rect pr = p->LocalRect();
  Vec2 anchor = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
  return Vec2(pr.x, pr.y) + Vec2(pr.width, pr.height) * anchor;
}

void RectTransform::EnsureReference() const {
  if (_referenceValid && _referenceParent == Parent()) return;
  bool first = !_referenceValid;
  _reference = ComputeReference();
  _referenceParent = Parent();
  _referenceValid = true;
  // A new rectangle starts at anchored position zero, whatever order its fields are read in;
  // after a re-parenting the local position (kept by it) is the truth.
  Vec3 p = LocalPosition();
  // Only the first pass treats a local x and y of exactly zero as unplaced; any other position set
  // earlier is kept.
  if (first && p.x == 0 && p.y == 0 && _reference != Vec2(0)) {
    const_cast<RectTransform*>(this)->SetLocalPosition({_reference.x, _reference.y, p.z});
  }
}

void RectTransform::Refresh() {
  // Makes sure there is an old reference to compare with; the difference between old and new is
  // what moves the local position.
  EnsureReference();
  Vec2 now = ComputeReference();
  if (now != _reference) {
    Vec3 p = LocalPosition();
    SetLocalPosition({p.x + now.x - _reference.x, p.y + now.y - _reference.y, p.z});
    _reference = now;
  }
  // Runs even if this reference did not move, since the size or pivot the children depend on may
  // have changed.
  RefreshChildren();
}

void RectTransform::RefreshChildren() {
  for (Transform* c : Children()) {
    // A child with a plain transform ends the walk: rectangles below it are not refreshed from
    // here.
    if (auto* r = TypeCast<RectTransform>(c)) r->Refresh();
  }
}

Vec2 RectTransform::AnchoredPosition() const {
  EnsureReference();
  return Vec2(LocalPosition()) - _reference;
}

void RectTransform::SetAnchoredPosition(Vec2 a) {
  EnsureReference();
  SetLocalPosition({_reference.x + a.x, _reference.y + a.y, LocalPosition().z});
}

Vec3 RectTransform::AnchoredPosition3D() const {
  Vec2 a = AnchoredPosition();
  return {a.x, a.y, LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vec3 a) {
  EnsureReference();
  SetLocalPosition({_reference.x + a.x, _reference.y + a.y, a.z});
}

void RectTransform::SetAnchorMin(Vec2 v) {
  // Must be read before the anchor changes, while the cached reference still matches the local
  // position. The reference is then recomputed by hand, because EnsureReference sees the same
  // parent and would keep the old one.
  Vec2 a = AnchoredPosition();
  _anchorMin = v;
  _reference = ComputeReference();
  SetAnchoredPosition(a);
  RefreshChildren();
}

void RectTransform::SetAnchorMax(Vec2 v) {
  Vec2 a = AnchoredPosition();
  _anchorMax = v;
  _reference = ComputeReference();
  SetAnchoredPosition(a);
  RefreshChildren();
}

void RectTransform::SetPivot(Vec2 v) {
  Vec2 a = AnchoredPosition();
  _pivot = v;
  _reference = ComputeReference();
  SetAnchoredPosition(a);
  RefreshChildren();
}

// The own reference does not depend on the own size, so only the children need refreshing.
void RectTransform::SetSizeDelta(Vec2 v) {
  if (v == _sizeDelta) return;
  _sizeDelta = v;
  RefreshChildren();
}

// Computed up the parent chain on each call, not cached. Anchors 0 to 1 in a 1080 wide parent with
// a size delta of -40 give 1040; equal anchors give the size delta alone.
Vec2 RectTransform::Size() const {
  RectTransform* p = RectParent();
  Vec2 parentSize = p ? p->Size() : Vec2(0);
  return parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
}

// Solves for the parent's present size only: with stretched anchors the result still changes when
// the parent does.
void RectTransform::SetSize(Vec2 size) {
  RectTransform* p = RectParent();
  Vec2 parentSize = p ? p->Size() : Vec2(0);
  SetSizeDelta(size - parentSize * (_anchorMax - _anchorMin));
}

Rect RectTransform::LocalRect() const {
  Vec2 s = Size();
  return {-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  // Comes before the matrix is read, as it may still move the rectangle.
  EnsureReference();
  Rect r = LocalRect();
  const Mat4& m = LocalToWorld();
  out[0] = Vec3(m * Vec4(r.x, r.y, 0, 1));
  out[1] = Vec3(m * Vec4(r.x + r.width, r.y, 0, 1));
  out[2] = Vec3(m * Vec4(r.x + r.width, r.y + r.height, 0, 1));
  out[3] = Vec3(m * Vec4(r.x, r.y + r.height, 0, 1));
}

Vec2 RectTransform::WorldToLocalPoint(Vec2 world) const {
  // The UI is flat: solve the x-y part of the affine map.
  EnsureReference();
  const Mat4& m = LocalToWorld();
  float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  float det = a * d - b * c;
  // A scale of zero flattens the rectangle and leaves no inverse; infinity then fails the upper
  // bounds in ContainsWorldPoint, so it is never hit.
  if (std::abs(det) < 1e-12f) return Vec2(std::numeric_limits<float>::infinity());
  Vec2 q = world - Vec2(m[3][0], m[3][1]);
  return {(d * q.x - b * q.y) / det, (-c * q.x + a * q.y) / det};
}

bool RectTransform::ContainsWorldPoint(Vec2 world) const {
  Vec2 p = WorldToLocalPoint(world);
  Rect r = LocalRect();
  // Edges count as inside, so a point on a border shared by two rectangles hits both; a negative
  // width or height hits nothing.
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

SceneObject* CreateUIObject(std::string_view name, Transform* parent) {
  EngineContext& e = CurrentContext("CreateUIObject");
  return e.objects->Create(name, e.scenes->ActiveScene(), parent, &RectTransform::StaticType());
}

}  // namespace vd
