/*
 * Builds a camera's view and projection matrices from its transform and lens fields, and converts
 * points between screen pixels and the world. Enabling a camera stamps it and adds it to the
 * current render module, which supplies the active one; without a module there is no active
 * camera. The screen-to-world conversions redo the projection by hand from the tangent of half the
 * field of view, so a change to ProjectionFor must be matched there.
 */
#include "engine/render/camera.h"

#include "engine/core/context.h"
#include "engine/input/input.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/render/render_module.h"

#include <glm/gtc/matrix_transform.hpp>

namespace vd {

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::_fieldOfView);
  t.Field("nearClip", &Camera::_nearClip);
  t.Field("farClip", &Camera::_farClip);
  t.Field("clearColor", &Camera::_clearColor);
  t.Field("clear", &Camera::_clear);
  t.Field("depth", &Camera::_depth);
  t.Field("blendTime", &Camera::_blendTime);
}

VD_REGISTER(Camera)

Camera* Camera::Active() {
  RenderModule* m = RenderModule::Current();
  return m ? m->ActiveCamera() : nullptr;
}

void Camera::MakeActive() {
  if (RenderModule* m = RenderModule::Current()) _stamp = m->NextStamp();
}

void Camera::OnEnable() {
  if (RenderModule* m = RenderModule::Current()) {
    // Stamped before it is added, so AddCamera already sees the new stamp.
    _stamp = m->NextStamp();
    m->AddCamera(this);
  }
}

void Camera::OnDisable() {
  if (RenderModule* m = RenderModule::Current()) m->RemoveCamera(this);
}

float Camera::Aspect() const {
  if (!HasCurrentContext()) return 9.0f / 16.0f;
  const Input& in = *CurrentContext("Camera::Aspect").input;
  return in.ScreenHeight() > 0 ? static_cast<float>(in.ScreenWidth()) / static_cast<float>(in.ScreenHeight()) : 1.0f;
}

Mat4 Camera::ViewFrom(Vec3 position, Quat rotation) {
  // The inverse of the camera's rigid pose.
  Mat4 r = glm::mat4_cast(glm::conjugate(glm::normalize(rotation)));
  // The translation is undone first, then the rotation; the conjugate is the inverse only because
  // the quaternion was normalized.
  return r * glm::translate(Mat4(1), -position);
}

Mat4 Camera::ProjectionFor(float fov, float aspect, float nearClip, float farClip) {
  // Keeps the depth range positive: clips of 0 and 0 become 0.0001 and 0.0011.
  nearClip = std::max(nearClip, 1e-4f);
  farClip = std::max(farClip, nearClip + 1e-3f);
  return glm::perspectiveLH_NO(fov * math::kDeg2Rad, std::max(aspect, 1e-4f), nearClip, farClip);
}

Mat4 Camera::ViewMatrix() const { return ViewFrom(GetTransform().Position(), GetTransform().Rotation()); }

Mat4 Camera::ProjectionMatrix() const { return ProjectionFor(_fieldOfView, Aspect(), _nearClip, _farClip); }

namespace {
Vec2 ScreenSize() {
  if (!HasCurrentContext()) return {1, 1};
  const Input& in = *CurrentContext("Camera").input;
  return {std::max(1, in.ScreenWidth()), std::max(1, in.ScreenHeight())};
}
}  // namespace

// The ray starts on the near plane, not at the eye, so distances along it count from there. The
// screen centre has ndc (0, 0) and gives the forward axis.
ViewRay Camera::ScreenPointToRay(Vec2 screen) const {
  Vec2 size = ScreenSize();
  Vec2 ndc = screen / size * 2.0f - 1.0f;
  float tanHalf = std::tan(_fieldOfView * 0.5f * math::kDeg2Rad);
  Vec3 local(ndc.x * tanHalf * Aspect(), ndc.y * tanHalf, 1.0f);
  const Transform& t = GetTransform();
  ViewRay ray;
  ray.origin = t.Position() + t.Rotation() * (local * _nearClip);
  ray.direction = glm::normalize(t.Rotation() * local);
  return ray;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec2 size = ScreenSize();
  Vec2 ndc = Vec2(screen) / size * 2.0f - 1.0f;
  float tanHalf = std::tan(_fieldOfView * 0.5f * math::kDeg2Rad);
  Vec3 local(ndc.x * tanHalf * Aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z);
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec4 clip = ProjectionMatrix() * ViewMatrix() * Vec4(world, 1);
  Vec2 size = ScreenSize();
  Vec3 viewPos = Vec3(ViewMatrix() * Vec4(world, 1));
  // clip.w is the depth along the view axis, so a point in the camera's own plane has no screen
  // position. Points behind still get x and y; a negative z tells them apart.
  if (std::abs(clip.w) < 1e-9f) return {0, 0, viewPos.z};
  Vec2 ndc = Vec2(clip) / clip.w;
  return {(ndc.x + 1) * 0.5f * size.x, (ndc.y + 1) * 0.5f * size.y, viewPos.z};
}

}  // namespace vd
