// Developer-only content and the developer scene: a DeveloperOnly prefab exists only in
// developer runs; the DevTools scene loads cleanly and runs its testers and tools.
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene.h"
#include "fixtures/engine_fixture.h"
#include "game/core/particle_pool.h"
#include "game/tools/coppy_ragdoll_helper.h"
#include "game/tools/dev_tools_lab.h"
#include "game/tools/developer_only.h"
#include "game/tools/fps_display.h"
#include "game/tools/pool_tester.h"

#include <gtest/gtest.h>

namespace {

// A small scene is written into the fixture's content, with one object whose component names a
// prefab holding the frame-rate overlay. It is loaded with the developer flag off and on, and the
// overlay's presence has to follow the flag. The second test loads the finished tool scene
// instead, lets it run ten frames, and then reads the pools and joint links through the lab's
// static helpers.
void WriteDeveloperScene(const fixtures::EngineFixture& f) {
  f.WriteContent("prefabs/test/Dev.json", R"({"root": {"id": "r", "name": "DevStuff",
      "components": [{"type": "FPSDisplay", "m_showDebug": true}]}})");
  f.WriteScene("WithDev", R"({"objects": [
      {"id": "d", "name": "DeveloperTools", "components": [{"type": "DeveloperOnly", "_prefab": "prefabs/test/Dev.json"}]}]})");
}

TEST(DeveloperOnly, ThePrefabExistsOnlyInDeveloperRuns) {
  // Each pass builds its own engine, because the flag is handed over in the options at
  // construction; the content therefore has to be written again before each load.
  for (bool developer : {false, true}) {
    fixtures::EngineOptions options;
    options.developer = developer;
    fixtures::EngineFixture f(options);
    WriteDeveloperScene(f);
    vd::Scene* scene = f.LoadScene("WithDev");
    ASSERT_NE(scene, nullptr);
    f.Frames(1);
    auto* spawner = vd::FindByType<game::DeveloperOnly>();
    // The spawning component is there in both runs; only the prefab's instance depends on the
    // flag.
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(vd::FindByType<game::FPSDisplay>() != nullptr, developer) << developer;
    EXPECT_EQ(spawner->Instance() != nullptr, developer);
    // Without the flag the instance is null, and the checks below dereference it.
    if (!developer) continue;
    EXPECT_EQ(spawner->Instance()->GetTransform().Parent(), &spawner->GetTransform());
    EXPECT_EQ(spawner->Instance()->GetScene(), scene) << "it goes with its scene";
  }
}

TEST(DevToolsScene, LoadsCleanlyAndRunsItsTesters) {
  fixtures::EngineFixture f;
  // Listening starts before the load, so a warning or error logged while the scene is being built
  // fails the test as well.
  vd::LogCapture log;
  ASSERT_NE(f.LoadScene("DevTools"), nullptr);
  f.Frames(10);
  for (auto& l : log.Lines()) EXPECT_EQ(l.level, vd::LogLevel::Info) << l.text;

  auto* lab = vd::FindByType<game::DevToolsLab>();
  auto* tester = vd::FindByType<game::PoolTester>();
  auto* local = vd::FindByType<game::LocalPoolTester>();
  ASSERT_TRUE(lab && tester && local);
  ASSERT_NE(tester->Pool(), nullptr);
  EXPECT_EQ(game::DevToolsLab::StateOf(tester->Pool()).inUse, game::PoolTester::kRequested);
  const auto localState = game::DevToolsLab::StateOf(local->Pool());
  EXPECT_EQ(localState.inUse, game::LocalPoolTester::kRequested);
  EXPECT_EQ(localState.rootParent, "LocalPoolTester");

  // The rag-doll tool's commands, as the desk's buttons run them.
  game::CoppyRagdollHelper* tool = lab->Ragdoll();
  ASSERT_TRUE(tool && tool->From() && tool->To());
  auto* anchorBody = tool->GetTransform().Parent()->GetObject().GetComponent<vd::RigidBody>();
  int total = 0;
  // This call also fills total with the number of joints, which the check after the relink needs.
  EXPECT_EQ(game::DevToolsLab::JointsLinkedTo(tool->To(), anchorBody, &total), 0);
  tool->RelinkJoin();
  EXPECT_EQ(game::DevToolsLab::JointsLinkedTo(tool->To(), anchorBody), total);
  // With no joints at all the comparison above would hold as 0 == 0, so the count has to be
  // positive.
  EXPECT_GT(total, 0);
  EXPECT_EQ(game::DevToolsLab::JointsLinkedTo(tool->From(), anchorBody), 0);
}

}  // namespace
