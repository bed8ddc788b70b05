// The stage objects on the real stage scenes: the cliffs of jump-path waves and of the winter
// map, the traps a wave shows, the run paths taken once, and a trap that kills the player's
// fighter (only it, and only once) when its cubes run into it, by real trigger contacts.
#include "fixtures/fighter_fixture.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "game/core/tag.h"
#include "game/fighters/voxel.h"
#include "game/gameflow/map_controller.h"
#include "game/gameflow/path_controller.h"
#include "game/fighters/player_fighter.h"
#include "game/gameflow/snow_editor.h"
#include "game/gameflow/stage_marks.h"
#include "game/gameflow/trap_controller.h"
#include "game/gameflow/visible_detect.h"

#include <gtest/gtest.h>

#include <optional>

namespace stageprobes {

// Takes its one skin directly (it has no skin switch) and counts its deaths.
class CountingFighter : public game::Character {
  VD_TYPE(CountingFighter, game::Character)
 public:
  int deaths = 0;
  void Init() override { _currentSkin = vd::Ref<game::CharacterSkin>(GetComponentInChildren<game::CharacterSkin>()); }
  void Die() override {
    ++deaths;
    Character::Die();
  }
};
VD_REGISTER(CountingFighter)

// Stands in for the player's controller: the same fighter, marked as the player's.
class StandInPlayer : public CountingFighter, public game::PlayerFighter {
  VD_TYPE(StandInPlayer, CountingFighter)
};
VD_REGISTER(StandInPlayer)

}  // namespace stageprobes

namespace {

using game::TypeMap;
using stageprobes::CountingFighter;
using stageprobes::StandInPlayer;
namespace marks = game::marks;

std::string Name(TypeMap m) { return vd::EnumName(m); }

class StageScene : public ::testing::Test {
 protected:
  // A duel level, so that the voxel bodies follow their fighters.
  StageScene() : f(false) {}

  vd::Scene* Load(TypeMap map) { return f.LoadScene(Name(map)); }

  template <class T>
  T* Spawn(float x, float yaw, game::TypeSkin skin = game::TypeSkin::Blue) {
    vd::Prefab* prefab = f.LoadPrefab(fixtures::FighterSkinPrefab(skin));
    if (!prefab) return nullptr;
    vd::SceneObject* root = vd::CreateObject("Fighter");
    root->GetTransform().SetPositionAndRotation({x, 0, 0}, vd::math::FromEuler({0, yaw, 0}));
    vd::SceneObject* wrap = vd::Instantiate(*prefab, &root->GetTransform());
    if (!wrap || wrap->GetTransform().ChildCount() == 0) return nullptr;
    wrap->GetTransform().Child(0)->GetObject().SetActive(true);
    return root->AddComponent<T>();
  }

  // Walks the fighter along x to `to` in steps of 0.1 (less than a trap is thick), two frames
  // a step so that its cubes are placed at every one, as a run would;
  // where it stood when it died, if it did.
  std::optional<float> WalkTo(game::Character* fighter, float to) {
    vd::Transform& t = fighter->GetTransform();
    const float from = t.Position().x;
    const int steps = std::max(1, static_cast<int>(std::abs(to - from) / 0.1f));
    std::optional<float> diedAt;
    for (int i = 1; i <= steps; ++i) {
      t.SetPosition({from + (to - from) * i / steps, t.Position().y, 0});
      f.Frames(2);
      if (!diedAt && fighter->IsDie()) diedAt = t.Position().x;
    }
    return diedAt;
  }

  fixtures::FighterFixture f;
};

// --- cliffs ---------------------------------------------------------------------------------

TEST_F(StageScene, CliffsStandOnJumpPathWavesAndTheWinterCliffsOnEveryWinterWave) {
  struct Case {
    TypeMap map;
    bool jumpPath;
  };
  const Case cases[] = {{TypeMap::Forest_Summer, false}, {TypeMap::Forest_Summer, true},
                        {TypeMap::Forest_Winter, false}, {TypeMap::Forest_Winter, true},
                        {TypeMap::Desert, false},        {TypeMap::Desert, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.map) + (c.jumpPath ? ", jump path" : ", straight run"));
    vd::Scene* stage = Load(c.map);
    ASSERT_TRUE(stage);
    game::MapController* map = game::MapController::I();
    ASSERT_TRUE(map && map->Cliffs());
    EXPECT_FALSE(map->Cliffs()->ActiveSelf()) << "authored hidden";
    map->Init(c.jumpPath, c.map);
    EXPECT_EQ(map->Cliffs()->ActiveSelf(), c.jumpPath);
    EXPECT_EQ(map->CliffWinters().empty(), c.map != TypeMap::Forest_Winter);
    for (auto& cliff : map->CliffWinters()) {
      ASSERT_TRUE(cliff);
      EXPECT_TRUE(cliff->ActiveSelf());
    }
    auto unload = f.GetEngine().Scenes().UnloadAsync(stage);
    f.Runner().RunUntil([&] { return unload->IsDone(); }, 10);
    EXPECT_FALSE(game::MapController::I()) << "the stage's managers go with it";
  }
}

TEST_F(StageScene, OtherMapsLeaveTheWinterCliffsAsAuthored) {
  f.WriteScene("Cliffs", R"({"objects": [
    {"id": "map", "components": [{"type": "MapController", "m_IsNeedDestroy": true, "_cliffs": "jump",
      "_goCliffWinters": ["winter"]}]},
    {"id": "jump"}, {"id": "winter", "active": false}]})");
  ASSERT_TRUE(f.LoadScene("Cliffs"));
  game::MapController* map = game::MapController::I();
  map->Init(true, TypeMap::Desert);
  EXPECT_TRUE(map->Cliffs()->ActiveSelf());
  EXPECT_FALSE(map->CliffWinters()[0]->ActiveSelf());
  map->Init(false, TypeMap::Forest_Summer);
  EXPECT_FALSE(map->Cliffs()->ActiveSelf());
  EXPECT_FALSE(map->CliffWinters()[0]->ActiveSelf());
}

// --- traps ----------------------------------------------------------------------------------

TEST_F(StageScene, AWaveShowsOnlyTheTrapsItAsksFor) {
  struct Case {
    bool up, down;
  };
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(std::string(c.up ? "up " : "") + (c.down ? "down" : ""));
    vd::Scene* stage = Load(TypeMap::Desert);
    ASSERT_TRUE(stage);
    game::TrapController* traps = game::TrapController::I();
    ASSERT_TRUE(traps && traps->TrapUp() && traps->TrapDown());
    if (c.up) traps->ShowTrapUp();
    if (c.down) traps->ShowTrapDown();
    EXPECT_EQ(traps->TrapUp()->ActiveSelf(), c.up);
    EXPECT_EQ(traps->TrapDown()->ActiveSelf(), c.down);
    auto unload = f.GetEngine().Scenes().UnloadAsync(stage);
    f.Runner().RunUntil([&] { return unload->IsDone(); }, 10);
  }
}

// With its traps up, the player's fighter stands on its marks unharmed, then runs its
// straight run into them and dies at the first touch, once, however many of its cubes touch
// after: the upper trap takes a standing fighter's head, the lower one its feet.
TEST_F(StageScene, ATrapKillsThePlayersFighterOnceOnItsRun) {
  struct Case {
    TypeMap map;
    bool up, down;
  };
  for (const Case c : {Case{TypeMap::Forest_Summer, true, false}, Case{TypeMap::Forest_Winter, false, true},
                       Case{TypeMap::Desert, true, true}}) {
    SCOPED_TRACE(Name(c.map) + (c.up ? " up" : "") + (c.down ? " down" : ""));
    vd::Scene* stage = Load(c.map);
    ASSERT_TRUE(stage);
    if (c.up) game::TrapController::I()->ShowTrapUp();
    if (c.down) game::TrapController::I()->ShowTrapDown();
    auto* player = Spawn<StandInPlayer>(marks::kHomeX, 90);
    ASSERT_TRUE(player);
    f.Frames(4);
    EXPECT_EQ(player->deaths, 0) << "at home";
    WalkTo(player, marks::kStartX);
    f.Frames(4);
    EXPECT_EQ(player->deaths, 0) << "at the start mark";
    const auto diedAt = WalkTo(player, marks::kFightX);
    EXPECT_EQ(player->deaths, 1);
    ASSERT_TRUE(diedAt);
    // Its front (a hand's reach ahead of its root) met the traps.
    const float trapX = game::TrapController::I()->TrapDown()->GetTransform().Position().x;
    EXPECT_GT(*diedAt, trapX - 0.6f);
    EXPECT_LT(*diedAt, trapX + 0.2f);
    // Its loose cubes fall through the traps and land; nothing dies again.
    f.Frames(30);
    EXPECT_EQ(player->deaths, 1);
    vd::DestroyImmediately(&player->GetObject());
    auto unload = f.GetEngine().Scenes().UnloadAsync(stage);
    f.Runner().RunUntil([&] { return unload->IsDone(); }, 10);
  }
}

TEST_F(StageScene, ATrapLetsEverythingButTheLivingPlayerPass) {
  ASSERT_TRUE(Load(TypeMap::Forest_Summer));
  game::TrapController::I()->ShowTrapUp();
  game::TrapController::I()->ShowTrapDown();
  const float trapX = game::TrapController::I()->TrapDown()->GetTransform().Position().x;

  // The enemy, run right through both traps.
  auto* enemy = Spawn<CountingFighter>(-marks::kStartX, -90, game::TypeSkin::Red);
  ASSERT_TRUE(enemy);
  f.Frames(2);
  WalkTo(enemy, trapX - 1.0f);
  EXPECT_EQ(enemy->deaths, 0) << "the enemy's cubes";

  // A player's fighter that has won already (it walks to the origin through the traps).
  auto* winner = Spawn<StandInPlayer>(marks::kStartX, 90);
  ASSERT_TRUE(winner);
  f.Frames(2);
  winner->Win();
  vd::tween::KillTarget(&winner->GetTransform());
  WalkTo(winner, trapX);
  f.Frames(4);
  EXPECT_EQ(winner->deaths, 0) << "a winner";
  EXPECT_FALSE(winner->IsDie());

  // A cube tagged as a voxel without an owner, and a weapon-like trigger.
  for (const char* tag : {game::Tag::Voxel, game::Tag::Weapon}) {
    vd::SceneObject* thing = vd::CreateObject("Thing");
    thing->SetTag(tag);
    thing->GetTransform().SetPosition({trapX, 0.1f, 0});
    thing->AddComponent<vd::BoxCollider>()->SetSize(vd::Vec3(0.1f));
    auto* body = thing->AddComponent<vd::RigidBody>();
    body->SetKinematic(true);
    if (std::string(tag) == game::Tag::Voxel) thing->AddComponent<game::Voxel>();
  }
  f.Frames(4);
  EXPECT_EQ(enemy->deaths + winner->deaths, 0);
}

TEST_F(StageScene, HiddenTrapsKillNobody) {
  ASSERT_TRUE(Load(TypeMap::Forest_Winter));
  auto* player = Spawn<StandInPlayer>(marks::kStartX, 90);
  ASSERT_TRUE(player);
  f.Frames(2);
  WalkTo(player, marks::kFightX);
  EXPECT_EQ(player->deaths, 0);
}

// --- paths ----------------------------------------------------------------------------------

TEST_F(StageScene, RunPathsAreTakenAtTheFirstFrameAndKeptThrough) {
  ASSERT_TRUE(Load(TypeMap::Desert));
  f.Frames(1);
  game::PathController* paths = game::PathController::I();
  ASSERT_TRUE(paths && paths->PathPlayer() && paths->PathEnemy());
  for (game::MyPath* path : {paths->PathPlayer(), paths->PathEnemy()}) {
    const auto& points = path->Points();
    ASSERT_EQ(path->Paths().size(), points.size());
    ASSERT_GE(points.size(), 2u);
    for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(path->Paths()[i], points[i]->Position());
  }
  // Mirrored, the player's from its start mark toward the enemy's.
  const auto& player = paths->PathPlayer()->Paths();
  const auto& enemy = paths->PathEnemy()->Paths();
  for (size_t i = 0; i < player.size(); ++i) EXPECT_EQ(enemy[i], vd::Vec3(-player[i].x, player[i].y, player[i].z));
  EXPECT_GT(player.front().x, marks::kStartX);
  EXPECT_NEAR(player.back().x, marks::kFightX, 1e-4f);
  for (size_t i = 1; i < player.size(); ++i) EXPECT_GT(player[i].x, player[i - 1].x);

  const vd::Vec3 first = player.front();
  paths->PathPlayer()->Points().front()->SetPosition({9, 9, 9});
  f.Frames(2);
  EXPECT_EQ(paths->PathPlayer()->Paths().front(), first) << "the path was taken once";
}

TEST_F(StageScene, APathLeavesOutAPointThatIsNotSet) {
  f.WriteScene("Path", R"({"objects": [
    {"id": "path", "components": [{"type": "MyPath", "_transforms": ["a", null, "c"]}]},
    {"id": "a", "transform": {"position": [1, 2, 0]}}, {"id": "c", "transform": {"position": [3, 1, 0]}}]})");
  vd::LogCapture log;
  ASSERT_TRUE(f.LoadScene("Path"));
  f.Frames(1);
  auto* path = vd::FindByType<game::MyPath>();
  EXPECT_EQ(path->Paths(), (std::vector<vd::Vec3>{{1, 2, 0}, {3, 1, 0}}));
  EXPECT_TRUE(log.Contains("point 1 is not set"));
}

// --- visibility and the snow aid -------------------------------------------------------------

TEST(StageHelpers, VisibleDetectFollowsItsRenderer) {
  fixtures::EngineFixture f;
  vd::CreateObject("Camera")->AddComponent<vd::Camera>();
  vd::SceneObject* cube = vd::CreateObject("Cube");
  cube->GetTransform().SetPosition({0, 0, 5});
  cube->AddComponent<vd::MeshRenderer>()->SetMesh(vd::Mesh::Builtin("Cube"));
  auto* detect = cube->AddComponent<game::VisibleDetect>();
  EXPECT_FALSE(detect->IsVisible());
  f.Frames(1);
  EXPECT_TRUE(detect->IsVisible());
  cube->GetTransform().SetPosition({0, 0, -5});
  f.Frames(1);
  EXPECT_FALSE(detect->IsVisible());
}

TEST(StageHelpers, DisableSnowHidesTheFirstChildOnly) {
  fixtures::EngineFixture f;
  vd::SceneObject* rock = vd::CreateObject("Rock");
  vd::SceneObject* snow = vd::CreateObject("Snow", &rock->GetTransform());
  vd::SceneObject* moss = vd::CreateObject("Moss", &rock->GetTransform());
  auto* editor = rock->AddComponent<game::SnowEditor>();
  f.Frames(5);
  EXPECT_TRUE(snow->ActiveSelf()) << "nothing at run time";
  ASSERT_TRUE(editor->CallByName("DisableSnow"));
  EXPECT_FALSE(snow->ActiveSelf());
  EXPECT_TRUE(moss->ActiveSelf());
  EXPECT_TRUE(rock->ActiveSelf());

  vd::LogCapture log;
  vd::CreateObject("Bare")->AddComponent<game::SnowEditor>()->DisableSnow();
  EXPECT_TRUE(log.Contains("no snow below it"));
}

}  // namespace
