/*
 * Checks that components are told when their object's renderer comes into view or leaves it, and
 * only when that changes. A camera stands at the origin, a probe beside the renderer records the
 * hooks, and each test moves or switches something, runs a frame and compares the whole record.
 * The frame in between is essential, because visibility is worked out while it runs.
 */
#include "fixtures/engine_fixture.h"

#include "engine/object/type_builder.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/sprite_renderer.h"

#include <gtest/gtest.h>

namespace renderprobes {

// Records the visibility hooks its object receives.
class VisibilityProbe : public vd::Component {
  VD_TYPE(VisibilityProbe, vd::Component)
 public:
  // Keeps the calls in order rather than just the last state, so a repeated hook shows up: {true,
  // true} is not {true}.
  std::vector<bool> seen;
  void OnVisibilityChanged(bool visible) override { seen.push_back(visible); }
};
VD_REGISTER(VisibilityProbe)

}  // namespace renderprobes

namespace {

using renderprobes::VisibilityProbe;

class Visibility : public ::testing::Test {
 protected:
  // The member f is constructed before SetUp runs, so the engine already exists when the camera is
  // created.
  void SetUp() override {
    // The camera at the origin looks along +z.
    auto* cam = vd::CreateObject("camera");
    cam->AddComponent<vd::Camera>();
  }
  // Runs no frame, so the new probe's record is still empty on return. The member probe points to
  // the latest cube's probe, replacing an earlier one.
  vd::SceneObject* Cube(vd::Vec3 at) {
    auto* o = vd::CreateObject("cube");
    o->GetTransform().SetPosition(at);
    o->AddComponent<vd::MeshRenderer>()->SetMesh(vd::Mesh::Builtin("Cube"));
    probe = o->AddComponent<VisibilityProbe>();
    return o;
  }
  fixtures::EngineFixture f;
  VisibilityProbe* probe = nullptr;
};

TEST_F(Visibility, HooksFollowTheRendererInAndOutOfView) {
  vd::SceneObject* cube = Cube({0, 0, 5});
  auto* renderer = cube->GetComponent<vd::MeshRenderer>();
  struct Step {
    const char* what;
    vd::Vec3 position;
    std::vector<bool> seen;  // all hooks so far
  };
  // One cube goes through all rows in order, so each list builds on the row before. Moving from
  // behind the camera to the side and then beyond the far plane adds nothing: it stays out of
  // view, whatever the reason.
  const Step steps[] = {
      {"in front", {0, 0, 5}, {true}},
      {"still in front: no new hook", {0.5f, 0, 8}, {true}},
      {"behind the camera", {0, 0, -5}, {true, false}},
      {"far to the side", {100, 0, 5}, {true, false}},
      {"beyond the far plane", {0, 0, 5000}, {true, false}},
      {"back in view", {0, 1, 10}, {true, false, true}},
      {"just past the near plane, half inside", {0, 0, 0.4f}, {true, false, true}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    cube->GetTransform().SetPosition(s.position);
    f.Frames(1);
    EXPECT_EQ(probe->seen, s.seen);
    // back() needs a non-empty list, so every row must expect at least one hook.
    EXPECT_EQ(renderer->IsVisible(), s.seen.back());
  }
}

TEST_F(Visibility, ADisabledRendererBecomesInvisible) {
  vd::SceneObject* cube = Cube({0, 0, 5});
  f.Frames(1);
  ASSERT_EQ(probe->seen, std::vector<bool>{true});
  cube->GetComponent<vd::MeshRenderer>()->SetEnabled(false);
  f.Frames(1);
  // The extra parentheses keep the macro from taking the comma in the list as an argument
  // separator.
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
  cube->GetComponent<vd::MeshRenderer>()->SetEnabled(true);
  f.Frames(1);
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, false, true}));
}

TEST_F(Visibility, NoActiveCameraSeesNothing) {
  Cube({0, 0, 5});
  // The cube must first be seen; otherwise losing the camera would be no change and send no hook.
  f.Frames(1);
  vd::Camera::Active()->SetEnabled(false);
  f.Frames(1);
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
}

TEST_F(Visibility, SpritesAreTestedToo) {
  auto* o = vd::CreateObject("sprite");
  // Starts behind the camera: an object that was never in view gets no initial false, so the
  // record stays empty.
  o->GetTransform().SetPosition({0, 0, -3});
  o->AddComponent<vd::SpriteRenderer>()->SetSprite(vd::Texture::White()->WholeSprite());
  auto* p = o->AddComponent<VisibilityProbe>();
  f.Frames(1);
  EXPECT_TRUE(p->seen.empty());
  o->GetTransform().SetPosition({0, 0, 3});
  f.Frames(1);
  EXPECT_EQ(p->seen, std::vector<bool>{true});
}

// Drawing only the frames that take a screenshot skips the GPU work, nothing else: the hooks
// still follow the view on the frames in between.
TEST_F(Visibility, FramesThatAreNotDrawnStillTellWhatCameIntoView) {
  auto* render = f.GetEngine().Module<vd::RenderModule>();
  ASSERT_TRUE(render);
  render->SetDrawOnlyForScreenshots(true);
  vd::SceneObject* cube = Cube({0, 0, 5});
  f.Frames(1);
  // Asked after Frames(1), this tells about the frame just run.
  EXPECT_FALSE(render->DrawsThisFrame());
  EXPECT_EQ(probe->seen, std::vector<bool>{true});
  cube->GetTransform().SetPosition({0, 0, -5});
  f.Frames(1);
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
  // A frame asked for a picture is drawn (here by the null back end, which then fails it).
  bool answered = false, ok = true;
  render->RequestScreenshot(f.GetEngine().Config().dataDir / "shot.png", [&](bool result, const std::string&) {
    answered = true;
    ok = result;
  });
  f.Frames(1);
  EXPECT_TRUE(render->DrawsThisFrame());
  EXPECT_TRUE(answered);
  EXPECT_FALSE(ok);
  // The request counts for one frame; the next is again not drawn.
  f.Frames(1);
  EXPECT_FALSE(render->DrawsThisFrame());
  render->SetDrawOnlyForScreenshots(false);
  f.Frames(1);
  EXPECT_TRUE(render->DrawsThisFrame());
}

}  // namespace
