// The bonus lab scene: the generated bonus stage with a fighter thrown down the lane as a rag
// doll. The body must fly, stay between the rails and come to rest on the lane the way the
// bonus level's win needs it (root lower than 1, slower than 1).
#include "fixtures/engine_fixture.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/fighters/character.h"
#include "game/fighters/coin_bonus.h"
#include "game/fighters/weapon_bonus.h"
#include "game/tools/ragdoll_launcher.h"

#include <gtest/gtest.h>

namespace {

TEST(BonusLabScene, TheThrownBodyFliesDownTheLaneAndComesToRest) {
  fixtures::EngineFixture f;
  vd::LogCapture log;
  ASSERT_TRUE(f.LoadScene("BonusLab"));
  auto* launcher = vd::FindByType<game::RagdollLauncher>();
  auto* fighter = vd::FindByType<game::Character>();
  ASSERT_TRUE(launcher && fighter);
  f.Frames(2);
  ASSERT_TRUE(fighter->CurrentSkin());
  vd::RigidBody* root = fighter->CurrentSkin()->RagdollController()->RootIK();
  ASSERT_TRUE(root);
  // The weapon pick-up offers something on a fresh profile.
  auto* pickup = vd::FindByType<game::WeaponBonus>();
  ASSERT_TRUE(pickup);
  EXPECT_TRUE(pickup->Offered());
  const int coins = static_cast<int>(vd::FindAllByType<game::CoinBonus>().size());

  f.Runner().AdvanceGameTime(1.0);
  ASSERT_TRUE(launcher->Launched());
  float highest = 0;
  bool resting = false;
  for (int i = 0; i < 60 * 8 && !resting; ++i) {
    f.Frames(1);
    const vd::Vec3 at = root->Position();
    highest = std::max(highest, at.y);
    ASSERT_LT(std::abs(at.x), 2.5f) << "between the rails";
    resting = i > 60 && at.y < 1 && glm::length(root->Velocity()) < 1;
  }
  EXPECT_TRUE(resting) << "the body never came to rest";
  EXPECT_GT(highest, 1.5f) << "it flew";
  EXPECT_GT(root->Position().z, 5) << "down the lane";
  EXPECT_LT(static_cast<int>(vd::FindAllByType<game::CoinBonus>().size()), coins)
      << "and picked something up on the way";
  EXPECT_EQ(log.Count(vd::LogLevel::Error), 0);
}

}  // namespace
