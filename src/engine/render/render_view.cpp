/*
 * Works out the frame's view and keeps track of which renderers are inside it. `BuildView` turns
 * the active camera, or a blend towards it, into matrices and six planes; the collectors then test
 * spheres with `InView` and record changes through `SetVisible`. `DispatchVisibility` finally
 * passes the queued changes to the components. Queuing keeps hooks from altering the renderer
 * lists while they are being walked.
 */
#include "engine/render/render_module.h"

#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace vd {

// The active camera's view, blended from the previous one when it asks, and its volume; which
// renderers entered or left it, told to their objects after the frame is drawn.

void RenderModule::BuildView(float realDelta) {
  Camera* cam = ActiveCamera();
  FrameView& v = _frame.view;
  if (!cam) {
    v.hasCamera = false;
    v.clearColorBuffer = true;
    v.clearColor = Color::Black();
    _lastCamera.Reset();
    _hadView = false;
    for (auto& p : _planes) p = Vec4(0, 0, 0, -1);  // nothing is in view
    return;
  }
  const Transform& t = cam->GetTransform();
  ViewPose pose{t.Position(), t.Rotation(), cam->FieldOfView()};
  if (_lastCamera.Get() != cam) {
    if (_hadView && cam->BlendTime() > 0) {
      // `_lastPose` is the pose last shown, already blended, so a camera switch in the middle of a
      // blend continues from there without a jump.
      _blendFrom = _lastPose;
      _blendElapsed = 0;
      _blendDuration = cam->BlendTime();
    } else {
      _blendDuration = 0;
    }
    _lastCamera = Ref<Camera>(cam);
  }
  if (_blendDuration > 0) {
    _blendElapsed += realDelta;
    float k = math::Clamp01(_blendElapsed / _blendDuration);
    // Eases in and out: a quarter of the way through, k = 0.25 gives s = 0.0625 * 2.5, about
    // 0.156.
    float s = k * k * (3 - 2 * k);
    pose.position = glm::mix(_blendFrom.position, pose.position, s);
    pose.rotation = math::Slerp(_blendFrom.rotation, pose.rotation, s);
    pose.fov = math::Lerp(_blendFrom.fov, pose.fov, s);
    if (k >= 1) _blendDuration = 0;
  }
  _lastPose = pose;
  _hadView = true;

  // A height of 0 would divide by zero, so the aspect falls back to 1.
  float aspect = _frame.height > 0 ? static_cast<float>(_frame.width) / static_cast<float>(_frame.height) : 1.0f;
  v.hasCamera = true;
  v.position = pose.position;
  v.view = Camera::ViewFrom(pose.position, pose.rotation);
  v.projection = Camera::ProjectionFor(pose.fov, aspect, cam->NearClip(), cam->FarClip());
  v.viewProjection = v.projection * v.view;
  v.clearColor = cam->ClearColor();
  v.clearColorBuffer = cam->Clear() == CameraClear::Color;
  _viewRotation = pose.rotation;

  // Planes of the view volume from the rows of the matrix, pointing inwards.
  const Mat4& m = v.viewProjection;
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // In clip space a visible point has -w <= x <= w, so r3 + r0 is the plane x >= -w and r3 - r0 is
  // x <= w; y and z follow the same pattern.
  Vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(Vec3(planes[i]));
    // Unit normals make the plane test a distance in world units, comparable with a radius.
    _planes[i] = len > 0 ? planes[i] / len : planes[i];
  }
}

bool RenderModule::InView(const Vec3& c, float radius) const {
  for (const Vec4& p : _planes) {
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
  }
  return true;
}

void RenderModule::SetVisible(Renderer& r, bool visible) {
  if (r._visible == visible) return;
  r._visible = visible;
  _visibilityChanges.emplace_back(&r, visible);
}

void RenderModule::DispatchVisibility() {
  if (_visibilityChanges.empty() && _leftView.empty()) return;
  // Hooks may enable, disable or destroy renderers: work on copies, through handles.
  auto changes = std::move(_visibilityChanges);
  auto left = std::move(_leftView);
  _visibilityChanges.clear();
  _leftView.clear();
  auto tell = [](SceneObject& o, bool visible) {
    if (o.IsDestroyRequested()) return;
    // Handles are gathered first, because a hook may change the object's component list; each is
    // checked again before its call, since an earlier hook may have disabled or destroyed it.
    std::vector<Ref<Component>> targets;
    for (auto& c : o.Components()) {
      if (c->IsActiveAndEnabled()) targets.emplace_back(c.get());
    }
    for (auto& t : targets) {
      if (Component* c = t.Get(); c && c->IsActiveAndEnabled()) c->OnVisibilityChanged(visible);
    }
  };
  // Departures are told first, so an object whose renderer was disabled and then seen again ends
  // on true.
  for (auto& o : left) {
    if (SceneObject* obj = o.Get()) tell(*obj, false);
  }
  for (auto& [r, visible] : changes) {
    // An earlier hook may have disabled this renderer, which clears its `_visible`; the outdated
    // change is then skipped, and the departure waits in `_leftView` for the next dispatch.
    if (Renderer* rr = r.Get(); rr && rr->_visible == visible) tell(rr->GetObject(), visible);
  }
}

}  // namespace vd
