// The voxel body's placement for one fighter of 1,500 cubes: the whole after-frame step (bone
// matrices, the parallel skinning job, writing the cube positions), and each part of it on
// its own, with the same data; and the placement with the physics step that syncs the moved
// kinematic cube bodies.
#include "fixtures/voxel_body_data.h"

#include "engine/app/engine.h"
#include "engine/app/headless.h"
#include "engine/core/log.h"
#include "engine/jobs/job_system.h"
#include "engine/object/object_system.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "game/fighters/character_voxel.h"
#include "game/tools/developer_level.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kCubes = 1500;
constexpr int kBones = 17;

struct Bench {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vd-fighter-bench-" + std::to_string(::getpid()));
  std::unique_ptr<vd::HeadlessRunner> runner;
  game::CharacterVoxel* body = nullptr;
  vd::SceneObject* root = nullptr;

  Bench() {
    vd::Log::SetStderrLevel(vd::LogLevel::Error);
    fixtures::BodySpec spec;
    spec.vertices = spec.cubes = kCubes;
    spec.rendererBones = spec.fakeBones = spec.bindPoses = spec.weightedBones = kBones;
    spec.blended = true;
    std::filesystem::create_directories(dir / "content/assets/meshes");
    std::filesystem::create_directories(dir / "content/prefabs");
    std::ofstream(dir / "content/assets/meshes/Test.json") << fixtures::BodyMesh(spec);
    std::ofstream(dir / "content/prefabs/Body.json") << fixtures::BodyPrefab(spec);
    vd::EngineConfig config;
    config.dataDir = dir / "data";
    config.contentDirs = {dir / "content"};
    config.seed = 1;
    runner = std::make_unique<vd::HeadlessRunner>(config);
    vd::CreateObject("Level")->AddComponent<game::DeveloperLevel>()->SetLevelBonus(true);
    root = vd::Instantiate(*runner->GetEngine().Assets().Load<vd::Prefab>("prefabs/Body.json"));
    root->GetTransform().SetPosition({1, 0, 0});
    body = root->GetComponentInChildren<game::CharacterVoxel>();
    runner->Frames(3);
  }
  ~Bench() {
    runner.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Something moves the bones every frame, as the animator or the handles do.
  void MoveBones(int n) { root->GetTransform().Find("B3")->SetLocalEulerAngles({static_cast<float>(n % 90), 0, 0}); }
};

// The after-frame step of the body: everything the placement does.
void BM_VoxelPlacement(benchmark::State& state) {
  Bench b;
  int n = 0;
  for (auto _ : state) {
    b.MoveBones(++n);
    b.runner->GetEngine().Objects().RunAfterFrameHooks();
  }
  state.counters["cubes"] = kCubes;
}
BENCHMARK(BM_VoxelPlacement)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The placement and then one fixed physics step, which teleports the 1,500 kinematic cube
// bodies that moved (and steps a world with nothing else in it).
void BM_VoxelPlacementAndPhysicsStep(benchmark::State& state) {
  Bench b;
  auto* physics = b.runner->GetEngine().Module<vd::PhysicsWorld>();
  int n = 0;
  for (auto _ : state) {
    b.MoveBones(++n);
    b.runner->GetEngine().Objects().RunAfterFrameHooks();
    physics->OnFixedStep(0.02f);
  }
  state.counters["bodies"] = physics->GetStats().bodies;
  state.counters["pairs"] = physics->GetStats().pairs;
}
BENCHMARK(BM_VoxelPlacementAndPhysicsStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Step 1 of the placement: one matrix per bone, local-to-world times bind pose.
void BM_PlacementBoneMatrices(benchmark::State& state) {
  Bench b;
  auto* skin = b.body->GetComponent<vd::SkinnedMeshRenderer>();
  const auto& binds = skin->SharedMesh()->BindPoses();
  std::vector<vd::Mat4> out(kBones);
  int n = 0;
  for (auto _ : state) {
    b.MoveBones(++n);
    for (int i = 0; i < kBones; ++i) out[i] = skin->Bones()[i]->LocalToWorld() * binds[i];
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlacementBoneMatrices)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Step 2: the skinning job over the vertices on the worker threads, batches of one vertex.
void BM_PlacementSkinningJob(benchmark::State& state) {
  Bench b;
  auto* skin = b.body->GetComponent<vd::SkinnedMeshRenderer>();
  const vd::SkinnedMesh* mesh = skin->SharedMesh();
  std::vector<vd::Mat4> matrices(kBones);
  for (int i = 0; i < kBones; ++i) matrices[i] = skin->Bones()[i]->LocalToWorld() * mesh->BindPoses()[i];
  std::vector<vd::Vec3> vertices;
  for (auto _ : state) {
    vertices = mesh->Vertices();
    const game::HandlePosVertexJob job{mesh->BoneWeights().data(), matrices.data(), kBones, vertices.data()};
    vd::JobSystem::Shared().ParallelFor(kCubes, 1, [job](int i) { job.Execute(i); });
    benchmark::DoNotOptimize(vertices.data());
  }
  state.counters["workers"] = vd::JobSystem::Shared().WorkerCount();
}
BENCHMARK(BM_PlacementSkinningJob)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Step 3: the cube positions written below the body.
void BM_PlacementCubeWrites(benchmark::State& state) {
  Bench b;
  std::vector<vd::Transform*> cubes;
  for (auto& v : b.body->Voxels()) cubes.push_back(v->CachedTransform());
  vd::Transform* parent = cubes.front()->Parent();
  int n = 0;
  for (auto _ : state) {
    const vd::Mat4 toParent = glm::inverse(parent->LocalToWorld());
    const float d = 0.001f * static_cast<float>(++n % 7);
    for (size_t i = 0; i < cubes.size(); ++i) {
      const vd::Vec3 world(0.1f * static_cast<float>(i), 1 + d, 0);
      cubes[i]->SetLocalPosition(vd::Vec3(toParent * vd::Vec4(world, 1)));
    }
  }
}
BENCHMARK(BM_PlacementCubeWrites)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
