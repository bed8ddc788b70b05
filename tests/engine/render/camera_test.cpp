/*
 * Checks the camera's conversions between screen and world, the choice of the active camera among
 * several, and the glide from one view to the next. The active camera is found through a static
 * call, while the blended view is read from the render module's last frame, so the blend test has
 * to run frames between its steps.
 */
#include "fixtures/engine_fixture.h"

#include "engine/render/camera.h"
#include "engine/render/render_module.h"

#include <gtest/gtest.h>

namespace {

// The depth is set after the camera has been added, so a camera made with -1 exists briefly at its
// default depth. The choice of the active one must follow the later change.
vd::Camera* MakeCamera(const char* name, vd::Vec3 at, int depth = 0) {
  auto* o = vd::CreateObject(name);
  o->GetTransform().SetPosition(at);
  auto* c = o->AddComponent<vd::Camera>();
  c->SetDepth(depth);
  return c;
}

TEST(CameraTest, ScreenAndWorldPointsRoundTrip) {
  fixtures::EngineFixture f;  // 540 x 960
  vd::Camera* cam = MakeCamera("cam", {1, 2, -10});
  cam->GetTransform().SetEulerAngles({20, 30, 0});
  const vd::Vec2 points[] = {{270, 480}, {0, 0}, {540, 960}, {100, 700}};
  for (vd::Vec2 p : points) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    vd::Vec3 world = cam->ScreenToWorldPoint({p.x, p.y, 7});
    vd::Vec3 back = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, p.x, 1e-2f);
    EXPECT_NEAR(back.y, p.y, 1e-2f);
    EXPECT_NEAR(back.z, 7, 1e-3f);
    vd::ViewRay ray = cam->ScreenPointToRay(p);
    // Projects the point onto the ray; if the result is the point itself, the ray passes through
    // it. This holds only for a direction of unit length.
    vd::Vec3 onRay = ray.origin + ray.direction * glm::dot(world - ray.origin, ray.direction);
    EXPECT_NEAR(glm::length(onRay - world), 0, 1e-3f) << "the ray passes through the point";
  }
  vd::ViewRay centre = cam->ScreenPointToRay({270, 480});
  EXPECT_NEAR(glm::dot(centre.direction, cam->GetTransform().Forward()), 1, 1e-5f);
  // Up on the screen is up in the world (y up, left-handed, looking along +z).
  vd::Vec3 top = cam->WorldToScreenPoint(cam->GetTransform().Position() + cam->GetTransform().Forward() * 5.0f +
                                         cam->GetTransform().Up());
  EXPECT_GT(top.y, 480);
  vd::Vec3 right = cam->WorldToScreenPoint(cam->GetTransform().Position() + cam->GetTransform().Forward() * 5.0f +
                                           cam->GetTransform().Right());
  EXPECT_GT(right.x, 270);
}

TEST(CameraTest, TheActiveCameraIsTheDeepestThenTheLatest) {
  fixtures::EngineFixture f;
  vd::Camera* a = MakeCamera("a", {0, 0, 0});
  EXPECT_EQ(vd::Camera::Active(), a);
  vd::Camera* b = MakeCamera("b", {0, 0, 0});
  EXPECT_EQ(vd::Camera::Active(), b) << "enabled last";
  // a and b have equal depth, so MakeActive has to make a count as the latest.
  a->MakeActive();
  EXPECT_EQ(vd::Camera::Active(), a);
  vd::Camera* c = MakeCamera("c", {0, 0, 0}, -1);
  EXPECT_EQ(vd::Camera::Active(), a) << "a lower depth does not take over";
  a->GetObject().SetActive(false);
  EXPECT_EQ(vd::Camera::Active(), b);
  b->GetObject().SetActive(false);
  EXPECT_EQ(vd::Camera::Active(), c);
  b->GetObject().SetActive(true);
  EXPECT_EQ(vd::Camera::Active(), b) << "a view object made active again takes over";
}

TEST(CameraTest, ABlendTimeGlidesFromThePreviousView) {
  fixtures::EngineFixture f;
  MakeCamera("a", {0, 0, 0});
  // This frame gives the blend a previous view to start from.
  f.Frames(1);
  vd::Camera* b = MakeCamera("b", {10, 0, 0});
  b->SetBlendTime(1.0f);
  auto& render = *f.GetEngine().Module<vd::RenderModule>();
  f.Runner().Frame(0.5);
  // Half of the blend time has passed. The wide bounds accept an eased curve as well as a straight
  // one.
  float midway = render.LastFrame().view.position.x;
  EXPECT_GT(midway, 1.0f);
  EXPECT_LT(midway, 9.0f);
  // 0.5 + 0.6 is 1.1 s, past the blend time of 1 s, so the view must sit exactly on b.
  f.Runner().Frame(0.6);
  EXPECT_FLOAT_EQ(render.LastFrame().view.position.x, 10.0f);
  // Without a blend time the view cuts.
  vd::Camera* c = MakeCamera("c", {-5, 0, 0});
  f.Frames(1);
  EXPECT_FLOAT_EQ(render.LastFrame().view.position.x, -5.0f);
  (void)c;
}

}  // namespace
