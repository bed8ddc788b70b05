// The bonus stage's pick-ups, collected by real contacts of body cubes: coins of 50 add to the
// level's bonus coins, the multiplier coin raises the bonus to five times, the weapon pick-up
// (the generated one) offers a locked normal weapon; each is collected once. And the weapon
// preview stand shows the set it is asked for.
#include "fixtures/weapon_rig.h"

#include "contentgen/weapon_assets.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "game/core/static.h"
#include "game/data/data_manager.h"
#include "game/fighters/coin_bonus.h"
#include "game/fighters/weapon_bonus.h"
#include "game/fighters/weapon_preview.h"
#include "game/tools/developer_level.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::Static;
using game::TypeWeapon;

// Each test gets a level that counts bonus coins and a thrown body whose cubes do the touching.
// The bonus type lives in Static, which outlives the fixture, so it is reset both before and after
// a test.
class PickupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::Static::ResetForNewRun();
    ASSERT_TRUE(rig.Ready());
    level = vd::CreateObject("Level")->AddComponent<game::DeveloperLevel>();
    body = rig.Fighter("Thrown");
  }
  void TearDown() override { game::Static::ResetForNewRun(); }

  // Writes a prefab named after its value and instantiates it. Coins of equal value share the path
  // and the text, so writing it again changes nothing. The trigger is a box with 0.4 sides.
  vd::SceneObject* Coin(int value, vd::Vec3 at) {
    const std::string path = "prefabs/test/Coin" + std::to_string(value) + ".json";
    f.WriteContent(path, R"({"root": {"name": "Coin", "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [0.4, 0.4, 0.4]},
      {"type": "CoinBonus", "_coin": )" +
                             std::to_string(value) + "}]}}");
    return vd::Instantiate(*f.GetEngine().Assets().Load<vd::Prefab>(path), at, vd::Quat(1, 0, 0, 0));
  }
  vd::SceneObject* WeaponPickup(vd::Vec3 at) {
    auto* prefab = f.GetEngine().Assets().Load<vd::Prefab>(contentgen::kWeaponPickupPrefab);
    return prefab ? vd::Instantiate(*prefab, at, vd::Quat(1, 0, 0, 0)) : nullptr;
  }
  // A cube of the thrown body flies through the pick-up.
  void Touch(vd::SceneObject* pickup) {
    auto* trigger = pickup->GetComponent<vd::BoxCollider>();
    // The trigger's centre is local to the pick-up, so it is taken to world space before the cube
    // is aimed at it.
    const vd::Vec3 centre = pickup->GetTransform().TransformPoint(trigger->Center());
    // Starts 3 units off along z, outside the trigger, so that the contact begins during the move.
    game::Voxel* cube = rig.Cube(body, centre + vd::Vec3(0, 0, -3));
    rig.Settle();
    rig.MoveTo(&cube->GetObject(), centre);
    // Removed at once, so it cannot touch a pick-up handled later.
    vd::DestroyImmediately(&cube->GetObject());
  }

  fixtures::EngineFixture f;
  fixtures::WeaponRig rig{f};
  game::DeveloperLevel* level = nullptr;
  fixtures::ProbeFighter* body = nullptr;
};

TEST_F(PickupTest, CoinsAndTheMultiplierInAnyOrder) {
  struct Case {
    const char* what;
    std::vector<int> coins;  // values, touched in this order
    // The coin of 100 adds nothing here: 50 + 50 + 100 leaves 100 bonus coins and turns the type
    // from 1 to 2.
    int coinBonus;
    int typeBonus;
  } cases[] = {
      {"two coins then the multiplier", {50, 50, 100}, 100, 2},
      {"the multiplier then two coins", {100, 50, 50}, 100, 2},
      {"one coin", {50}, 50, 1},
      {"a coin of 40 changes nothing", {40}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both totals carry over between cases, so each case starts them again.
    Static::TypeBonus = 1;
    level->SetCoinBonus(0);
    std::vector<vd::SceneObject*> coins;
    // Placed at x = 0, 2, 4, well beyond the 0.4 box, so a cube flown through one coin misses the
    // next.
    for (size_t i = 0; i < c.coins.size(); ++i) coins.push_back(Coin(c.coins[i], {static_cast<float>(i) * 2, 1, 0}));
    rig.Settle();
    for (vd::SceneObject* coin : coins) {
      Touch(coin);
      EXPECT_FALSE(coin->ActiveSelf()) << "collected once, whatever it was worth";
    }
    EXPECT_EQ(level->CoinBonus(), c.coinBonus);
    EXPECT_EQ(Static::TypeBonus, c.typeBonus);
    // The next case puts its coins in the same places.
    for (vd::SceneObject* coin : coins) vd::DestroyImmediately(coin);
  }
}

TEST_F(PickupTest, ACoinTouchedByManyCubesInOneStepCountsOnce) {
  vd::SceneObject* coin = Coin(50, {0, 1, 0});
  std::vector<game::Voxel*> cubes;
  // Five columns by four rows, 0.08 apart: x runs from -3 to -2.68 and y from 1 to 1.24, clear of
  // the coin.
  for (int i = 0; i < 20; ++i) cubes.push_back(rig.Cube(body, {-3 + (i % 5) * 0.08f, 1 + (i / 5) * 0.08f, 0}));
  rig.Settle();
  // Moves all the cubes together by (2.84, -0.12), so they span x from -0.16 to 0.16 and y from
  // 0.88 to 1.12, inside the coin's box around (0, 1). Counting every contact would give 1000
  // instead of 50.
  for (auto* c : cubes) c->GetTransform().SetPosition(c->GetTransform().Position() + vd::Vec3(3 - 0.16f, -0.12f, 0));
  rig.Settle();
  EXPECT_EQ(level->CoinBonus(), 50);
  EXPECT_FALSE(coin->ActiveSelf());
}

TEST_F(PickupTest, TheWeaponPickupOffersALockedNormalWeaponAndOutranksTheMultiplier) {
  for (bool weaponFirst : {true, false}) {
    SCOPED_TRACE(weaponFirst ? "the weapon, then the multiplier" : "the multiplier, then the weapon");
    // Set back for each order, since the first round leaves 3 behind.
    Static::TypeBonus = 1;
    vd::SceneObject* pickup = WeaponPickup({0, 1, 0});
    ASSERT_TRUE(pickup);
    vd::SceneObject* multiplier = Coin(100, {3, 1, 0});
    rig.Settle();
    auto* bonus = pickup->GetComponent<game::WeaponBonus>();
    game::WeaponInfoSO* offered = bonus->Offered();
    ASSERT_TRUE(offered);
    EXPECT_FALSE(offered->IsVip);
    EXPECT_FALSE(offered->IsUnlocked());
    // Only the offered set's models show.
    for (auto& [type, list] : bonus->Models())
      for (auto& m : list.Weapons)
        EXPECT_EQ(m->GetObject().ActiveSelf(), type == offered->TypeWeapon) << vd::EnumName(type);
    if (weaponFirst) Touch(pickup);
    Touch(multiplier);
    if (!weaponFirst) Touch(pickup);
    // The weapon's 3 must hold in both orders: the multiplier neither lowers it afterwards nor
    // blocks it beforehand.
    EXPECT_EQ(Static::TypeBonus, 3);
    EXPECT_EQ(Static::TypeWeaponBonus, offered->TypeWeapon);
    EXPECT_FALSE(pickup->ActiveSelf());
    EXPECT_FALSE(offered->IsUnlocked()) << "offered by the result screen, not owned yet";
    vd::DestroyImmediately(pickup);
    vd::DestroyImmediately(multiplier);
  }
}

TEST_F(PickupTest, WithEveryNormalWeaponOwnedThePickupShowsNothingAndCannotBeCollected) {
  // Done before the pick-up is created, so that it finds no locked normal weapon to offer.
  for (auto& w : game::WeaponConfig::I()->Normals()) w->Unlock();
  vd::SceneObject* pickup = WeaponPickup({0, 1, 0});
  rig.Settle();
  auto* bonus = pickup->GetComponent<game::WeaponBonus>();
  EXPECT_FALSE(bonus->Offered());
  for (auto& [type, list] : bonus->Models())
    for (auto& m : list.Weapons) EXPECT_FALSE(m->GetObject().ActiveSelf());
  EXPECT_FALSE(bonus->Trigger()->Enabled());
  // The cube still flies through the place; with the trigger disabled nothing may come of it.
  Touch(pickup);
  EXPECT_TRUE(pickup->ActiveSelf());
  EXPECT_EQ(Static::TypeBonus, 1);
}

TEST_F(PickupTest, ThePreviewStandShowsTheSetItIsAskedFor) {
  auto* prefab = f.GetEngine().Assets().Load<vd::Prefab>(contentgen::kWeaponPreviewPrefab);
  ASSERT_TRUE(prefab);
  vd::Instantiate(*prefab);
  rig.Settle();
  game::WeaponPreview* preview = game::WeaponPreview::I();
  ASSERT_TRUE(preview && preview->Stand());
  // One stand serves all three calls, so each Show must also hide the set shown before.
  for (TypeWeapon t : {TypeWeapon::Bow, TypeWeapon::Sword_Shield_2, TypeWeapon::Double_Gun}) {
    preview->Show(t);
    int shown = 0;
    for (auto& [type, list] : preview->Stand()->Models())
      for (auto& m : list.Weapons) {
        EXPECT_EQ(m->GetObject().ActiveSelf(), type == t) << vd::EnumName(type);
        // Adds 0 or 1 for each model. The total of 2 keeps the loop from passing when a set has no
        // models at all.
        shown += m->GetObject().ActiveSelf();
      }
    EXPECT_EQ(shown, 2) << vd::EnumName(t) << ": both of its models";
  }
}

}  // namespace
