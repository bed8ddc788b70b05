// Cost of posing: one two-bone solve of a dragged hand, and one hip drag step that moves the
// body and holds both feet and both hands (four solves at fraction 1).
#include "engine/app/headless.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "fixtures/engine_fixture.h"
#include "fixtures/humanoid_rig.h"

#include <benchmark/benchmark.h>

namespace {

struct Bench {
  Bench() {
    vd::SceneObject* cam = vd::CreateObject("Camera");
    cam->GetTransform().SetPosition({0, 1, -5});
    cam->AddComponent<vd::Camera>();
    skeleton = fixtures::BuildHumanoidSkeleton();
    handles = fixtures::BuildHandleSet(skeleton);
    handles.dummyPoint->SetActive(true);
    runner.Frame();
  }
  // The fixture must stay declared before the runner reference, which is bound from it, and before
  // the constructor body, which creates objects in its engine.
  fixtures::EngineFixture fixture;
  vd::HeadlessRunner& runner = fixture.Runner();
  fixtures::HumanoidSkeleton skeleton;
  fixtures::HumanoidHandles handles;
};

void BM_HandSolve(benchmark::State& state) {
  Bench b;
  game::DummyPointHand* hand = b.handles.handLeft;
  const vd::Vec3 start = hand->GetTransform().Position();
  int i = 0;
  for (auto _ : state) {
    // Targets are offsets from the fixed start, so they never drift: x steps through 0.1, 0.15,
    // 0.2 and 0.25, then wraps, and no two calls in a row get the same target.
    hand->MoveToPoint(start + vd::Vec3(0.1f + 0.05f * static_cast<float>(i & 3), -0.15f, 0));
    ++i;
    // This read is inside the loop, so its cost is part of the measured time.
    benchmark::DoNotOptimize(b.skeleton[contentgen::Bone::LeftLowerArm].Rotation());
  }
}
BENCHMARK(BM_HandSolve);

void BM_HipDragStep(benchmark::State& state) {
  Bench b;
  game::DummyPointHip* hip = b.handles.hip;
  // The casts give the list one element type, which its deduction needs.
  for (auto* limb : {static_cast<game::DummyPointHandLeg*>(b.handles.handLeft),
                     static_cast<game::DummyPointHandLeg*>(b.handles.handRight),
                     static_cast<game::DummyPointHandLeg*>(b.handles.legLeft),
                     static_cast<game::DummyPointHandLeg*>(b.handles.legRight)}) {
    limb->GetTransform().SetPosition(limb->_ik->Position() + vd::Vec3(0, 0.05f, 0));
  }
  const vd::Vec3 start = hip->GetTransform().Position();
  int i = 0;
  for (auto _ : state) {
    // The hip cycles through 0, 0.02, 0.04 and 0.06 below its start, then jumps back up.
    hip->MoveToPoint(start + vd::Vec3(0, -0.02f * static_cast<float>(i & 3), 0));
    ++i;
    benchmark::DoNotOptimize(b.skeleton[contentgen::Bone::Hips].Position());
  }
}
BENCHMARK(BM_HipDragStep);

}  // namespace

BENCHMARK_MAIN();
