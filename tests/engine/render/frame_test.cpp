/*
 * Runs small scenes through an engine fixture and reads back what the render module gathered for
 * the last frame: instanced mesh batches, sprite vertices in separate lists, and debug line
 * vertices. Particle systems, the overlay pass and a refused screenshot are checked through their
 * own counters and callbacks. Each test builds its fixture before any object, since
 * vd::CreateObject is given no engine and has to find a current one. Frame data is filled by
 * running a frame, so it is fetched again after each step.
 */
#include "fixtures/engine_fixture.h"

#include "engine/core/log.h"
#include "engine/object/type_builder.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overlay_module.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_module.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include "render_probes.h"

namespace {

// The module belongs to the engine inside the fixture, so the reference must not outlive f.
const vd::RenderModule& Render(fixtures::EngineFixture& f) { return *f.GetEngine().Module<vd::RenderModule>(); }

TEST(RenderFrame, CubesShareOneInstancedBatchPerMeshAndShader) {
  fixtures::EngineFixture f;
  auto* cam = vd::CreateObject("cam");
  cam->GetTransform().SetPosition({0, 0, -30});
  cam->AddComponent<vd::Camera>();
  // 25 columns by 20 rows, 0.2 apart: x runs from -2.5 to 2.3 and y from -2 to 1.8, all in view of
  // a camera 30 units back.
  for (int i = 0; i < 500; ++i) {
    auto* o = vd::CreateObject("voxel");
    o->GetTransform().SetPosition({static_cast<float>(i % 25) * 0.2f - 2.5f, static_cast<float>(i / 25) * 0.2f - 2, 0});
    auto* r = o->AddComponent<vd::MeshRenderer>();
    r->SetMesh(vd::Mesh::Builtin("Cube"));
    // Red alternates with i, so neighbours differ in colour; splitting batches by colour would
    // break the count of two below.
    r->SetColor({static_cast<float>(i % 2), 0.5f, 0.25f, 1});
  }
  auto* ball = vd::CreateObject("ball")->AddComponent<vd::MeshRenderer>();
  ball->SetMesh(vd::Mesh::Builtin("Sphere"));
  f.Frames(1);
  const vd::FrameData& frame = Render(f).LastFrame();
  // Ends the test on failure, since the lines below index both batches.
  ASSERT_EQ(frame.batches.size(), 2u);
  EXPECT_EQ(frame.batches[0].mesh, vd::Mesh::Builtin("Cube"));
  EXPECT_EQ(frame.batches[0].instanceCount, 500u);
  EXPECT_EQ(frame.batches[1].instanceCount, 1u);
  EXPECT_EQ(frame.instanceCount, 501u);
  // Each instance carries its own colour and position.
  const vd::MeshInstance* cubes = frame.batches[0].instances;
  EXPECT_EQ(cubes[0].color, vd::PackColor({0, 0.5f, 0.25f, 1}));
  EXPECT_EQ(cubes[1].color, vd::PackColor({1, 0.5f, 0.25f, 1}));
  // Column 3 of row 0 is the x translation: for i = 1 that is 1 * 0.2 - 2.5 = -2.3.
  EXPECT_FLOAT_EQ(cubes[1].rows[0][3], 0.2f - 2.5f);
}

TEST(RenderFrame, TheSampleSceneLoadsCleanly) {
  fixtures::EngineFixture f;
  vd::LogCapture log;
  ASSERT_NE(f.LoadScene("RenderSample"), nullptr);
  f.Frames(3);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(vd::LogLevel::Error), 0);
  const auto& render = Render(f);
  EXPECT_GE(render.GetStats().instances, 300);
  // Bounds, not exact counts: the scene may gain instances, but a third batch fails.
  EXPECT_LE(render.GetStats().batches, 2);
  EXPECT_FALSE(render.LastFrame().world.Empty()) << "sprite, label and particles";
  EXPECT_FALSE(render.LastFrame().screen.Empty()) << "the canvas";
}

// A sprite on top is drawn after the whole world, apart from the other world items; one that
// faces the camera is turned to the view about its origin, keeping its object's scale.
TEST(RenderFrame, SpritesOnTopDrawApartAndThoseFacingTheCameraTurnToIt) {
  fixtures::EngineFixture f;
  auto* cam = vd::CreateObject("cam");
  cam->GetTransform().SetPosition({3, 1, -4});
  // The tilt gives the checks below their force: with an unrotated camera, a quad that was never
  // turned would pass them too.
  cam->GetTransform().SetRotation(vd::math::FromEuler({10, -35, 0}));
  cam->AddComponent<vd::Camera>();
  auto sprite = [](const char* name, vd::Vec3 at) {
    auto* o = vd::CreateObject(name);
    o->GetTransform().SetPosition(at);
    o->GetTransform().SetLocalScale(vd::Vec3(2));
    auto* r = o->AddComponent<vd::SpriteRenderer>();
    r->SetSprite(vd::Texture::White()->WholeSprite());
    return r;
  };
  sprite("plain", {0, 0, 0});
  vd::SpriteRenderer* marker = sprite("marker", {0.5f, 0.5f, 0});
  marker->SetOnTop(true);
  marker->SetFacesCamera(true);
  f.Frames(1);
  const vd::FrameData& frame = Render(f).LastFrame();
  ASSERT_EQ(frame.world.vertices.size(), 4u) << "the plain sprite";
  ASSERT_EQ(frame.onTop.vertices.size(), 4u) << "the marker";
  const vd::Quat view = cam->GetTransform().Rotation();
  const vd::Vec3 right = view * vd::Vec3(1, 0, 0), up = view * vd::Vec3(0, 1, 0);
  const auto& v = frame.onTop.vertices;
  // The edge from v[0] to v[1] runs along the view's right and the one from v[0] to v[3] along its
  // up, so each has no part along the other axis.
  EXPECT_NEAR(glm::dot(v[1].position - v[0].position, up), 0, 1e-4f);
  EXPECT_NEAR(glm::dot(v[3].position - v[0].position, right), 0, 1e-4f);
  // One pixel of the white texture at 100 pixels a unit, scaled by 2.
  EXPECT_NEAR(glm::length(v[1].position - v[0].position), 0.02f, 1e-5f);
  // v[0] and v[2] are opposite corners, so half their sum is the centre; the dot product adds its
  // coordinates, 0.5 + 0.5 + 0 = 1 for the marker's position.
  EXPECT_NEAR(glm::dot(v[0].position + v[2].position, vd::Vec3(1)) * 0.5f, 1.0f, 1e-4f) << "about its origin";
}

TEST(RenderFrame, DebugLinesLastOneFrameOrTheirDuration) {
  fixtures::EngineFixture f;
  vd::CreateObject("cam")->AddComponent<vd::Camera>();
  vd::DebugDraw::Line({0, 0, 1}, {1, 0, 1}, vd::Color::White());
  // A line is two vertices, so both together give 4 and the ray alone 2. Its 0.05 s must outlast
  // two fixture frames and be over by the fifth.
  vd::DebugDraw::Ray({0, 0, 1}, {0, 1, 0}, vd::Color::Black(), 0.05f);
  f.Frames(1);
  EXPECT_EQ(Render(f).LastFrame().lines.size(), 4u);
  f.Frames(1);
  EXPECT_EQ(Render(f).LastFrame().lines.size(), 2u) << "the timed ray is still there";
  f.Frames(3);
  EXPECT_TRUE(Render(f).LastFrame().lines.empty());
}

TEST(RenderFrame, ParticleBurstsLiveTheirLifetimeAndStop) {
  fixtures::EngineFixture f;
  auto* o = vd::CreateObject("fx");
  auto* p = o->AddComponent<vd::ParticleSystem>();
  // Added at run time with play on enable: it already plays, with no bursts yet.
  p->Stop(true);
  p->bursts = {{}, {}};
  p->bursts[0].time = 0;
  p->bursts[0].count = 30;
  p->bursts[1].time = 0.2f;
  p->bursts[1].count = 10;
  p->startLifetime = {0.5f};
  p->startSpeed = {2};
  p->gravity = 1;
  // Longer than the second burst's 0.2 s, so both fall within the cycle. The frames below end at
  // 0.1, 0.25, 0.55 and 1.05 s: the first burst dies at 0.5 s, the second by 0.75 s.
  p->duration = 0.3f;
  p->Play();
  EXPECT_TRUE(p->IsPlaying());
  f.Runner().Frame(0.1);
  EXPECT_EQ(p->ParticleCount(), 30);
  float vy = p->Particles()[0].velocity.y;
  f.Runner().Frame(0.15);
  EXPECT_EQ(p->ParticleCount(), 40) << "the second burst at 0.2 s";
  EXPECT_LT(p->Particles()[0].velocity.y, vy) << "gravity pulls down";
  f.Runner().Frame(0.3);
  EXPECT_EQ(p->ParticleCount(), 10) << "the first burst's lifetime is over";
  // At 0.55 s the 0.3 s duration is past, but ten live particles keep the system playing.
  EXPECT_TRUE(p->IsPlaying());
  f.Runner().Frame(0.5);
  EXPECT_EQ(p->ParticleCount(), 0);
  EXPECT_FALSE(p->IsPlaying()) << "a non-looping cycle ends when its particles die";

  // Play on enable restarts it.
  p->bursts = {p->bursts[0]};
  // Play() is not called here; switching the object off and on is what starts the new cycle.
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_TRUE(p->IsPlaying());
  f.Runner().Frame(0.05);
  EXPECT_EQ(p->ParticleCount(), 30);
  p->Stop(true);
  EXPECT_FALSE(p->IsPlaying());
  EXPECT_EQ(p->ParticleCount(), 0);
}

// Two runs with one seed draw the same effects; another seed draws others.
TEST(RenderFrame, ParticlesRepeatWithTheRunSeed) {
  struct Run {
    std::vector<vd::Vec3> positions;
  };
  // Each call builds and destroys its own engine, so the seed is the only difference between runs.
  // Positions are copied out because they are compared after the engine is gone.
  auto run = [](unsigned seed) {
    fixtures::EngineOptions o;
    o.seed = seed;
    fixtures::EngineFixture f(o);
    Run r;
    for (int n = 0; n < 2; ++n) {
      auto* p = vd::CreateObject("fx")->AddComponent<vd::ParticleSystem>();
      p->shapeRadius = 1;
      p->startSpeed = {1, 3};
      // Far longer than the two 0.05 s frames, so no particle dies before its position is read.
      p->startLifetime = {5};
      p->Emit(20);
      f.Runner().Frame(0.05);
      for (auto& particle : p->Particles()) r.positions.push_back(particle.position);
    }
    return r;
  };
  const Run first = run(42), again = run(42), other = run(43);
  // Two systems of 20 particles each; without this check two empty runs would compare equal.
  ASSERT_EQ(first.positions.size(), 40u);
  EXPECT_EQ(first.positions, again.positions);
  EXPECT_NE(first.positions, other.positions);
}

TEST(RenderFrame, TheOverlayRunsHeadlessWithoutDrawing) {
  fixtures::EngineFixture f;
  auto* probe = vd::CreateObject("dev")->AddComponent<renderprobes::OverlayProbe>();
  // The probe's hook calls ImGui itself, so even a headless module must have an ImGui frame open
  // around it.
  f.Frames(3);
  EXPECT_EQ(probe->calls, 3);
  EXPECT_FALSE(probe->clicked);
  auto* overlay = f.GetEngine().Module<vd::OverlayModule>();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->IsDrawing());
  EXPECT_EQ(overlay->FrameCount(), 3);
}

TEST(RenderFrame, ScreenshotsNeedAWindow) {
  fixtures::EngineFixture f;
  auto* render = f.GetEngine().Module<vd::RenderModule>();
  vd::LogCapture log;
  // Both start at the opposite of what is expected, so the checks pass only if the callback ran
  // and reported failure. It captures these locals by reference, so it has to be answered before
  // the test ends.
  bool called = false, ok = true;
  render->RequestScreenshot(f.Data().Path() / "shot.png", [&](bool result, const std::string&) {
    called = true;
    ok = result;
  });
  f.Frames(1);
  EXPECT_TRUE(called);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(std::filesystem::exists(f.Data().Path() / "shot.png"));
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "shot.png"), 1);
}

}  // namespace
