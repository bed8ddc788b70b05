// Bows and guns at the clash: they shoot after their delays in game time, and their bullets
// fly straight, meet what they touch by the contact rule, stop when broken and go out when
// they touch nothing. Driven by frames in the headless runner with real trigger contacts.
#include "fixtures/weapon_rig.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"
#include "game/core/event_manager.h"

#include <gtest/gtest.h>

namespace {

using fixtures::WeaponPrefab;
using game::TypeWeapon;

constexpr double kDt = 1.0 / 60.0;

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Ready());
    shooter = rig.Fighter("Shooter");
    target = rig.Fighter("Target");
  }
  // The time scale is global state, so a test that fails inside a slow-motion case would otherwise
  // hand its 0.125 to the next test.
  void TearDown() override { vd::Time::SetScale(1); }

  // A launcher at the origin that shoots along -z (its negated forward axis).
  game::Bullet* Launcher(WeaponPrefab kind, TypeWeapon type = TypeWeapon::Bow) {
    vd::SceneObject* o = rig.Make(kind, vd::Vec3(0), shooter, type);
    if (kind == WeaponPrefab::Bow) return o->GetComponent<game::Bow>()->GetBullet();
    return o->GetComponent<game::Gun>()->GetBullet();
  }

  // Must stay declared before rig, which is constructed from it: members are built in declaration
  // order and destroyed in reverse.
  fixtures::EngineFixture f;
  fixtures::WeaponRig rig{f};
  fixtures::ProbeFighter* shooter = nullptr;
  fixtures::ProbeFighter* target = nullptr;
};

TEST_F(LauncherTest, BowsAndGunsShootAfterTheirDelaysInGameTime) {
  struct Case {
    const char* what;
    WeaponPrefab kind;
    float delay;  // game seconds
    float scale;
  } cases[] = {
      {"a bow at full speed", WeaponPrefab::Bow, 0.75f, 1.0f},
      {"a gun at full speed", WeaponPrefab::Gun, 0.5f, 1.0f},
      {"a bow in the clash's slow motion", WeaponPrefab::Bow, 0.75f, 0.125f},
      {"a gun in the clash's slow motion", WeaponPrefab::Gun, 0.5f, 0.125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::Bullet* bullet = Launcher(c.kind);
    // Fetched while the bullet is still a child of its launcher. The shot detaches the bullet, and
    // from then on Parent() gives null.
    vd::SceneObject* launcher = &bullet->GetTransform().Parent()->GetObject();
    f.Runner().Frames(1, kDt);
    // Slowed before the fight event, so the whole delay runs at the case's scale.
    vd::Time::SetScale(c.scale);
    f.Runner().Frames(1, kDt);
    game::EventManager::OnFight.Invoke();
    // Real seconds until the shot: the game-time delay stretched by the slow motion.
    const double real = c.delay / c.scale;
    // Stops two frames short of the shot. For the slowed bow, 0.75 / 0.125 is 6 real seconds, or
    // 360 frames, so 358 run here and the 4 below end at 362. The two frames on either side absorb
    // rounding of the frame count.
    const int before = static_cast<int>(real / kDt) - 2;
    f.Runner().Frames(before, kDt);
    EXPECT_FALSE(bullet->GetObject().ActiveSelf()) << "not before its delay";
    EXPECT_FALSE(bullet->IsActive());
    f.Runner().Frames(4, kDt);
    EXPECT_TRUE(bullet->GetObject().ActiveSelf()) << "shot once its delay has passed";
    EXPECT_TRUE(bullet->IsActive());
    EXPECT_EQ(bullet->Owner(), shooter) << "the launcher's owner";
    // Bow is right for the gun cases too: the type comes from Launcher's default argument, not
    // from the prefab kind.
    EXPECT_EQ(bullet->TypeWeapon(), TypeWeapon::Bow) << "and its set";
    if (c.kind == WeaponPrefab::Gun) {
      EXPECT_TRUE(launcher->GetComponent<game::Gun>()->ShotEffect()->IsPlaying()) << "the muzzle flash";
    }
    vd::Time::SetScale(1);
    vd::DestroyImmediately(launcher);
    // A bullet in flight has no parent, so destroying the launcher does not take it along. Both go
    // before the next case builds its own pair at the origin.
    vd::DestroyImmediately(&bullet->GetObject());
    f.Runner().Frames(1, kDt);
  }
}

TEST_F(LauncherTest, AHiddenLauncherDoesNotShoot) {
  game::Bullet* bullet = Launcher(WeaponPrefab::Bow);
  bullet->GetTransform().Parent()->GetObject().SetActive(false);
  game::EventManager::OnFight.Invoke();
  // Twice the bow's delay of 0.75, so a shot that was merely late would still show up.
  f.Runner().AdvanceGameTime(1.5, kDt);
  EXPECT_FALSE(bullet->IsActive());
  EXPECT_FALSE(bullet->GetObject().ActiveInHierarchy());
}

TEST_F(LauncherTest, TheBulletFliesStraightAlongTheLauncherAsItPointedAtTheShot) {
  game::Bullet* bullet = Launcher(WeaponPrefab::Gun);
  vd::Transform* launcher = bullet->GetTransform().Parent();
  launcher->SetEulerAngles({0, 90, 0});  // -z now points along -x
  f.Runner().Frames(1, kDt);
  const vd::Vec3 start = bullet->GetTransform().Position();
  game::EventManager::OnFight.Invoke();
  // Exactly the gun's delay, so the bullet has just left and is still within about two frames of
  // flight from the muzzle. The distance checks below allow 0.03 s of flight for that.
  f.Runner().AdvanceGameTime(0.5, kDt);
  ASSERT_TRUE(bullet->IsActive());
  const vd::Vec3 shotAt = bullet->GetTransform().Position();
  EXPECT_NEAR(glm::length(bullet->DirShot() - vd::Vec3(-1, 0, 0)), 0, 1e-5f);
  EXPECT_EQ(bullet->GetTransform().Parent(), nullptr) << "it flies on its own";
  // The bullet must keep the direction taken at the shot. If it read the launcher's axis while
  // flying, this turn would give it movement along z.
  launcher->SetEulerAngles({0, -30, 0});  // turning the gun afterwards changes nothing
  f.Runner().AdvanceGameTime(0.2, kDt);
  const vd::Vec3 moved = bullet->GetTransform().Position() - shotAt;
  EXPECT_NEAR(moved.y, 0, 1e-4f);
  EXPECT_NEAR(moved.z, 0, 1e-4f);
  EXPECT_NEAR(moved.x, -bullet->Speed() * 0.2f, bullet->Speed() * 0.03f) << "at its speed";
  EXPECT_NEAR(glm::length(shotAt - start), 0, bullet->Speed() * 0.03f) << "from the muzzle";
}

TEST_F(LauncherTest, BulletsKillByTheContactRule) {
  rig.Record(TypeWeapon::Bow);
  game::Bullet* bullet = Launcher(WeaponPrefab::Bow);
  // The shooter's own cube is in the way first, then the target's.
  rig.Cube(shooter, {0, 0, -1});
  // Both cubes lie on the line of flight, the shooter's nearer. After 0.15 s of flight the shooter
  // must be unharmed, and after 0.3 s the target must have died once.
  rig.Cube(target, {0, 0, -2});
  f.Runner().Frames(1, kDt);
  game::EventManager::OnFight.Invoke();
  f.Runner().AdvanceGameTime(0.75 + 0.15, kDt);
  EXPECT_EQ(shooter->deaths, 0) << "its own fighter's cube does nothing";
  f.Runner().AdvanceGameTime(0.15, kDt);
  EXPECT_EQ(target->deaths, 1);
  EXPECT_TRUE(bullet->IsActive()) << "a kill does not stop it";
}

TEST_F(LauncherTest, AShieldStopsABulletUnlessItsLauncherPassesShields) {
  for (bool fullyTrigger : {false, true}) {
    SCOPED_TRACE(fullyTrigger ? "IsFullyTriggerShield" : "a plain bow");
    // The last flag is the one that varies between the passes, and the record is written before
    // the launcher is made.
    rig.Record(TypeWeapon::Bow, false, false, fullyTrigger);
    game::Bullet* bullet = Launcher(WeaponPrefab::Bow);
    auto* shield =
        rig.MakeWeapon<game::Shield>(WeaponPrefab::Shield, {0, -0.3f, -1.2f}, target, TypeWeapon::Axe_Shield);
    f.Runner().Frames(1, kDt);
    game::EventManager::OnFight.Invoke();
    f.Runner().AdvanceGameTime(0.75 + 0.3, kDt);
    EXPECT_EQ(bullet->IsBreak(), !fullyTrigger);
    EXPECT_EQ(bullet->IsActive(), fullyTrigger) << "a broken bullet stops";
    EXPECT_FALSE(shield->IsBreak()) << "the bow's record does not break shields";
    if (!fullyTrigger) {
      const vd::Vec3 stopped = bullet->GetTransform().Position();
      f.Runner().AdvanceGameTime(0.3, kDt);
      // Compared exactly, since a stopped bullet must not move at all, not even by a rounding
      // error.
      EXPECT_EQ(bullet->GetTransform().Position(), stopped);
      EXPECT_TRUE(bullet->BreakRender()->ActiveSelf()) << "its pieces show";
    } else {
      // The shield stands at z = -1.2, so a z below -1.5 is behind it.
      EXPECT_LT(bullet->GetTransform().Position().z, -1.5f) << "through the shield";
    }
    // Removed at once, because the next pass puts a new shield in the same place and a leftover
    // one could be hit instead.
    vd::DestroyImmediately(&shield->GetObject());
    vd::DestroyImmediately(&bullet->GetObject());
  }
}

TEST_F(LauncherTest, ABulletThatTouchesNothingGoesOut) {
  game::Bullet* bullet = Launcher(WeaponPrefab::Gun);
  game::EventManager::OnFight.Invoke();
  f.Runner().AdvanceGameTime(0.5 + 0.1, kDt);
  ASSERT_TRUE(bullet->IsActive());
  // The bullet has already flown 0.1 s, so this brings its age to its lifetime minus 0.1 s. The
  // next step takes it to 0.1 s past the end, which leaves six frames of margin on both sides.
  f.Runner().AdvanceGameTime(bullet->LifeTime() - 0.2, kDt);
  EXPECT_TRUE(bullet->IsActive()) << "still within its life";
  f.Runner().AdvanceGameTime(0.2, kDt);
  EXPECT_FALSE(bullet->IsActive());
  EXPECT_FALSE(bullet->GetObject().ActiveSelf());
  // The launcher stands at the origin, so the length of the position is the distance flown. The
  // tolerance is 0.05 s of flight, or three frames.
  const float flown = glm::length(bullet->GetTransform().Position());
  EXPECT_NEAR(flown, bullet->Speed() * bullet->LifeTime(), bullet->Speed() * 0.05f);
}

}  // namespace
