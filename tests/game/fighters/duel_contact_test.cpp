// The clash between two generated fighters, by real contacts in the headless runner: the
// enemy's sword kills the player's fighter at its first touch and the body falls apart; the
// player's shield stops the sword, or lets it through, by the records' flags. Plain fighters
// stand in for the player and enemy controllers.
#include "fixtures/fighter_fixture.h"

#include "contentgen/humanoid.h"
#include "contentgen/pose_assets.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "game/data/weapon_config.h"
#include "game/fighters/character_weapon.h"
#include "game/fighters/fighter_layers.h"

#include <gtest/gtest.h>

namespace {

using game::TypeWeapon;

constexpr double kDt = 1.0 / 60.0;

class DuelContactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f.LoadScene("PersistentManagers"));
    auto* floor = vd::CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->GetTransform().SetLocalScale({20, 1, 20});
    floor->AddComponent<vd::BoxCollider>();
  }
  // The player faces +x, the enemy -x, as in the duel.
  void Spawn(float enemyX) {
    player = f.SpawnFighter(game::TypeSkin::Blue, {-0.9f, 0, 0}, vd::math::FromEuler({0, 90, 0}));
    enemy = f.SpawnFighter(game::TypeSkin::Red, {enemyX, 0, 0}, vd::math::FromEuler({0, -90, 0}));
    ASSERT_TRUE(player && enemy);
    f.Runner().Frames(2, kDt);
  }

  // The weapon of a fighter's set that is a T (Sword, Shield).
  template <class T>
  T* Held(game::Character* c, TypeWeapon set) {
    for (auto& hand : c->CurrentSkin()->CharacterWeapon()->Contains()) {
      if (const game::WeaponList* list = hand->Weapons().Find(set)) {
        for (auto& w : list->Weapons)
          if (auto* t = dynamic_cast<T*>(w.Get())) return t;
      }
    }
    return nullptr;
  }
  // Whether any of the weapon's triggers overlaps a cube of the fighter now.
  static bool Touches(game::Weapon* w, game::Character* c) {
    for (auto* box : w->GetObject().GetComponentsInChildren<vd::BoxCollider>()) {
      if (!box->IsTrigger()) continue;
      vd::Transform& t = box->GetTransform();
      const vd::Vec3 centre = t.TransformPoint(box->Center());
      const vd::Vec3 half = box->Size() * t.LossyScale() * 0.5f;
      for (vd::Collider* hit : vd::PhysicsWorld::Current()->OverlapBox(centre, half, t.Rotation(),
                                                                       vd::physics::LayerBit(game::layers::kVoxel))) {
        auto* v = hit->GetObject().GetComponent<game::Voxel>();
        if (v && v->Owner() == c) return true;
      }
    }
    return false;
  }
  static float MeanHeight(game::Character* c) {
    float sum = 0;
    const auto& cubes = c->CurrentSkin()->CharacterVoxel()->Voxels();
    for (auto& v : cubes) sum += v->GetTransform().Position().y;
    return sum / static_cast<float>(cubes.size());
  }

  fixtures::FighterFixture f{false};
  game::Character* player = nullptr;
  game::Character* enemy = nullptr;
};

TEST_F(DuelContactTest, TheEnemysSwordKillsAtTheFirstTouchAndTheBodyFallsApart) {
  Spawn(1.6f);
  enemy->SelectWeapon(TypeWeapon::Sword);
  auto* sword = Held<game::Sword>(enemy, TypeWeapon::Sword);
  ASSERT_TRUE(sword);
  // The enemy walks in until its sword meets the player's body.
  int touchedAt = -1, diedAt = -1;
  for (int frame = 0; frame < 120 && diedAt < 0; ++frame) {
    enemy->GetTransform().SetPosition(enemy->GetTransform().Position() - vd::Vec3(0.02f, 0, 0));
    if (touchedAt < 0 && Touches(sword, player)) touchedAt = frame;
    f.Runner().Frame(kDt);
    if (player->IsDie()) diedAt = frame;
  }
  ASSERT_GE(touchedAt, 0) << "the sword never reached the player";
  ASSERT_GE(diedAt, 0) << "the sword touched the player and nothing happened";
  EXPECT_LE(diedAt - touchedAt, 1) << "dead at the first touch";
  EXPECT_FALSE(enemy->IsDie());
  EXPECT_FALSE(sword->IsBreak());
  // The cubes are handed to physics and fall on the floor.
  for (auto& v : player->CurrentSkin()->CharacterVoxel()->Voxels()) ASSERT_FALSE(v->Body()->IsKinematic());
  const float before = MeanHeight(player);
  f.Runner().AdvanceGameTime(0.6, kDt);
  EXPECT_LT(MeanHeight(player), before - 0.3f) << "the body fell apart";
  for (auto& v : player->CurrentSkin()->CharacterVoxel()->Voxels()) {
    ASSERT_GT(v->GetTransform().Position().y, -0.2f) << "on the floor, not through it";
  }
}

// The enemy's sword is brought level into the edge of the player's shield and on through it.
TEST_F(DuelContactTest, AShieldStopsASwordByTheRecordsFlags) {
  struct Case {
    const char* what;
    bool breakShield, fullyTrigger;
    bool shieldBreaks, swordBreaks, playerDies;
  } cases[] = {
      {"a plain sword breaks on the shield", false, false, false, true, false},
      {"IsBreakShield: both break", true, false, true, true, false},
      {"IsFullyTriggerShield: through the shield into the body", false, true, false, false, true},
      {"both flags: the shield breaks and the sword goes on", true, true, true, false, true},
  };
  // Hold the player's shield arm out in front, its animator off.
  const contentgen::Rig& rig = contentgen::HumanoidRig();
  const auto pose = contentgen::ReadPoseFile(
      rig, (vd::EngineConfig::DefaultContentDirs()[0] / "assets/poses/ShieldWall.json").string());
  ASSERT_TRUE(pose);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spawn(3);
    game::Character* p = player;
    game::Character* e = enemy;
    game::CharacterSkin* skin = p->CurrentSkin();
    skin->Animator()->SetEnabled(false);
    for (size_t b = 0; b < rig.bones.size(); ++b) {
      skin->GetTransform()
          .FindDeep(rig.bones[b].name)
          ->SetLocalPositionAndRotation(pose->position[b], pose->rotation[b]);
    }
    p->SelectWeapon(TypeWeapon::Sword_Shield_1);
    e->SelectWeapon(TypeWeapon::Sword);
    game::WeaponInfoSO* record = game::WeaponConfig::I()->Get(TypeWeapon::Sword);
    record->IsBreakShield = c.breakShield;
    record->IsFullyTriggerShield = c.fullyTrigger;
    record->IsBreakOtherWeapon = false;
    f.Runner().Frames(2, kDt);
    auto* shield = Held<game::Shield>(p, TypeWeapon::Sword_Shield_1);
    auto* sword = Held<game::Sword>(e, TypeWeapon::Sword);
    ASSERT_TRUE(shield && sword);
    auto* box = shield->GetComponent<vd::BoxCollider>();
    const vd::Vec3 centre = shield->GetTransform().TransformPoint(box->Center());
    // The blade level along -x, its tip starting well in front of the shield.
    const vd::Quat level = vd::math::FromEuler({0, 0, 90});
    const float tip = 0.95f;
    bool swordBroke = false;
    for (float d = 1.0f; d > -0.4f && !p->IsDie(); d -= 0.02f) {
      if (!sword->IsBreak()) sword->GetTransform().SetPositionAndRotation(centre + vd::Vec3(d + tip, 0, 0), level);
      f.Runner().Frame(kDt);
      swordBroke |= sword->IsBreak();
    }
    EXPECT_EQ(shield->IsBreak(), c.shieldBreaks);
    EXPECT_EQ(swordBroke, c.swordBreaks);
    EXPECT_EQ(p->IsDie(), c.playerDies);
    vd::DestroyImmediately(&p->GetObject());
    vd::DestroyImmediately(&e->GetObject());
    if (shield->IsBreak()) vd::DestroyImmediately(&shield->GetObject());
    if (sword->IsBreak()) vd::DestroyImmediately(&sword->GetObject());
    f.Runner().Frames(1, kDt);
  }
}

}  // namespace
