/*
 * Moves a limb handle, keeps its marker in view and supplies the plane geometry for turning bones.
 * _isControl decides who moves the handle: MoveToPoint sets it and steps toward the given point,
 * and FollowStep then does nothing until StopControl clears it. Both step through MoveToward.
 * After the frame the marker is placed anew from the handle's position, and content faults are
 * logged rather than thrown.
 */
#include "game/fighters/dummy_point.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/time/time.h"

#include <cmath>
#include <limits>

namespace game {

void DummyPoint::Describe(vd::TypeBuilder<DummyPoint>& t) {
  t.Field("_sprRenders", &DummyPoint::_sprRenders);
  t.Field("_speedPoint2Mouse", &DummyPoint::_speedPoint2Mouse);
  t.Field("_speedPoint2IK", &DummyPoint::_speedPoint2IK);
  t.Field("_speedIK2Point", &DummyPoint::_speedIK2Point);
}
VD_REGISTER(DummyPoint)

void DummyPoint::OnCreate() {
  _render = vd::Ref<vd::SpriteRenderer>(GetComponentInChildren<vd::SpriteRenderer>());
  _camera = vd::Ref<vd::Camera>(vd::Camera::Active());
}

void DummyPoint::OnAfterFrame() { UpdateRenderPosition(); }

void DummyPoint::MoveToPoint(vd::Vec3 target) {
  _isControl = true;
  MoveToward(target, _speedPoint2Mouse);
  ShowSprite(1);
}

void DummyPoint::StopControl() {
  _isControl = false;
  ShowSprite(0);
}

void DummyPoint::MoveToward(vd::Vec3 target, float speed) {
  vd::Transform& t = GetTransform();
  vd::Vec3 p = t.Position();
  // The clamp keeps a long frame from overshooting: at speed 15 a frame of 0.02 s covers 0.3 of
  // the remaining gap, while one of 0.1 s gives 1.5, cut to 1, and lands on the target.
  t.SetPosition(p + (target - p) * vd::math::Clamp01(vd::Time::Delta() * speed));
}

void DummyPoint::FollowStep(const vd::Ref<vd::Transform>& ik) {
  if (_isControl) return;
  if (!ik) {
    WarnOnce(kFaultIk, "has nothing to follow (_ik is not set)");
    return;
  }
  MoveToward(ik->Position(), _speedPoint2IK);
}

void DummyPoint::ShowSprite(int index) {
  vd::SpriteRenderer* r = _render.Get();
  if (!r) {
    WarnOnce(kFaultMarker, "has no sprite renderer on its object or below it");
    return;
  }
  // The size is checked against the index asked for, so a list of one sprite still shows idle and
  // warns only when held.
  if (static_cast<int>(_sprRenders.size()) <= index) {
    WarnOnce(kFaultSprites, "needs two sprites in _sprRenders (idle, held)");
    return;
  }
  r->SetSprite(_sprRenders[static_cast<size_t>(index)].Get());
}

void DummyPoint::UpdateRenderPosition() {
  vd::SpriteRenderer* r = _render.Get();
  if (!r) return;
  vd::Transform& marker = r->GetTransform();
  vd::Transform& self = GetTransform();
  // The marker is the handle's own transform when the renderer sits on the handle object;
  // writing a handle-relative position there would throw the handle itself away.
  if (&marker == &self) {
    WarnOnce(kFaultMarker, "keeps its sprite renderer on the handle object itself; the marker is not offset");
    return;
  }
  // The view that shows the fighter now: the wave switches views after the handles wake.
  if (vd::Camera* active = vd::Camera::Active()) _camera = vd::Ref<vd::Camera>(active);
  vd::Camera* cam = _camera.Get();
  if (!cam) {
    WarnOnce(kFaultCamera, "has no camera; the marker is not offset");
    return;
  }
  vd::Vec3 p = self.Position();
  vd::Vec3 v = vd::math::SafeNormalize(cam->GetTransform().Position() - p, 1e-5f);
  // A local position is read in the parent's space, so the world point is converted to the
  // handle's space first; this fits a marker that is a direct child of the handle.
  marker.SetLocalPosition(self.InverseTransformPoint(p + kMarkerOffset * v));
}

int DummyPoint::FindCircleCircleIntersections(vd::Vec2 c0, float r0, vd::Vec3 c1, float r1, vd::Vec3& intersection1,
                                              vd::Vec3& intersection2) {
  const float dx = c0.x - c1.x;
  const float dy = c0.y - c1.y;
  const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  const float sum = r0 + r1;

  if (std::abs(d - static_cast<double>(sum)) < 1e-5) {
    // Touching; two zero radii would divide 0 by 0.
    const float t = sum > 0 ? vd::math::Clamp01(r0 / sum) : 0.0f;
    intersection1 = vd::Vec3(c0.x + (c1.x - c0.x) * t, c0.y + (c1.y - c0.y) * t, 0);
    intersection2 = intersection1;
    return 1;
  }
  // Too far apart, one inside the other, or identical circles with endless common points. A d of
  // zero also ends here, which the divisions below rely on. Test the returned count before using
  // the NaN outputs.
  if (d > sum || d < std::abs(r0 - r1) || (r0 == r1 && d == 0)) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    intersection1 = intersection2 = vd::Vec3(nan, nan, 0);
    return 0;
  }
  // a runs from c0 along the centre line to the chord, h from there to either point. Centres (0,0)
  // and (6,0) with radii 5 give a = 36 / 12 = 3 and h = 4, so the outputs are (3,-4) and (3,4).
  const double a = (d * d + static_cast<double>(r0 * r0 - r1 * r1)) / (2 * d);
  // Near internal tangency rounding can take the square below zero.
  const double h = std::sqrt(std::max(0.0, static_cast<double>(r0) * r0 - a * a));
  const float ux = c1.x - c0.x;
  const float uy = c1.y - c0.y;
  const double px = c0.x + a * ux / d;
  const double py = c0.y + a * uy / d;
  intersection1 = vd::Vec3(static_cast<float>(px + h * uy / d), static_cast<float>(py - h * ux / d), 0);
  intersection2 = vd::Vec3(static_cast<float>(px - h * uy / d), static_cast<float>(py + h * ux / d), 0);
  return 2;
}

vd::Quat DummyPoint::CreateLookXAxis(vd::Vec3 dir, vd::Vec3 up, float offset) {
  vd::Vec3 f = vd::math::SafeNormalize(vd::Vec3(dir.x, dir.y, 0), 1e-5f);
  vd::Quat look = vd::math::LookRotation(f, up);
  return look * glm::angleAxis(offset * vd::math::kDeg2Rad, vd::Vec3(1, 0, 0));
}

float DummyPoint::AngleBetween(vd::Vec3 d, vd::Vec3 u) {
  const float root = std::sqrt(glm::dot(d, d) * glm::dot(u, u));
  if (root < 1e-15f) return 0;
  // Rounding can push the quotient just past 1, where acos returns NaN.
  return std::acos(std::clamp(glm::dot(d, u) / root, -1.0f, 1.0f)) * vd::math::kRad2Deg;
}

void DummyPoint::WarnOnce(Fault fault, std::string_view message) {
  // The bit alone decides, not the message: both kFaultMarker warnings share one, so the first
  // silences the other.
  if (_reported & fault) return;
  _reported |= fault;
  vd::Log::Warning("{} '{}' {}", TypeName(), GetObject().Name(), message);
}

}  // namespace game
