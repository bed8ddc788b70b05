// The boards and the coin flight on the project's records: the flight pays exactly once
// (it ends; its screen closes mid-flight; a second flight starts while one is pending), the
// coin counter counts 64-bit totals, and the level board and level progress read the saved
// level against the real play list.
#include "meta_fixture.h"

#include "engine/render/sprite.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "game/data/level_config.h"
#include "game/data/map_config.h"
#include "game/ui/collection_system.h"
#include "game/ui/sprite_of.h"
#include "game/ui/ui_level_progress.h"
#include "game/ui/ui_money_board.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace metatest {
namespace {

using game::CollectionSystem;

// A money board, a level board, a level progress row and a coin flight aimed at the board's
// coin, the flight inside a screen of its own ("Screen") that a test can close.
MetaOptions BoardsScene(std::function<void(game::DataManager&)> before = {}) {
  MetaOptions o;
  o.canvasObjects = {
      Instance("money", "prefabs/boards/MoneyBoard.json"), Instance("level", "prefabs/boards/LevelBoard.json"),
      Instance("progress", "prefabs/boards/LevelProgress.json"),
      R"({"id": "screen", "name": "Screen", "transform": {"type": "RectTransform"}, "children": [)" +
          Instance(
              "flight", "prefabs/boards/CoinFlight.json",
              R"("overrides": {"flight": {"components": {"CollectionSystem": {"_pointTarget": "money/board/coin"}}}})") +
          "]}"};
  o.before = std::move(before);
  return o;
}

class CoinFlight : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(run.Loaded()); }
  CollectionSystem* Flight() { return run.Get<CollectionSystem>("CoinFlight"); }
  int ActiveCoins() {
    int n = 0;
    for (auto& c : Flight()->Items()) n += c && c->GetObject().ActiveInHierarchy();
    return n;
  }
  MetaRun run{BoardsScene()};
  int paid = 0;
};

TEST_F(CoinFlight, PaysOnceWhenTheCoinsArriveAfterTheBurstAndTheFlight) {
  CollectionSystem* flight = Flight();
  ASSERT_NE(flight, nullptr);
  ASSERT_FLOAT_EQ(flight->Duration(), 1.0f);
  flight->ShowEffect([&] { ++paid; });
  EXPECT_EQ(paid, 0) << "never inside the call";
  EXPECT_EQ(ActiveCoins(), 8);
  run.Seconds(0.95);
  EXPECT_EQ(paid, 0);
  // Mid-flight the coins are on their way to the counter's coin.
  vd::Vec3 target = flight->PointTarget()->Position();
  vd::Vec3 coin = flight->Items()[0]->Position();
  vd::Vec3 spawn = flight->GetTransform().Position();
  EXPECT_LT(glm::length(vd::Vec2(coin - target)), glm::length(vd::Vec2(spawn - target)));
  run.Seconds(0.1);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(ActiveCoins(), 0);
  EXPECT_FALSE(flight->IsFlying());
  run.Seconds(2);
  EXPECT_EQ(paid, 1);
}

// The screen that holds the flight closes before the coins arrive: the payment is made then,
// once, and opening the screen again neither pays again nor shows stray coins.
TEST_F(CoinFlight, AScreenClosedMidFlightPaysAtOnceAndOnlyOnce) {
  Flight()->ShowEffect([&] { ++paid; });
  run.Seconds(0.6);
  ASSERT_EQ(paid, 0);
  run.Find("Screen")->SetActive(false);
  EXPECT_EQ(paid, 1);
  run.Seconds(2);
  run.Find("Screen")->SetActive(true);
  run.Seconds(2);
  run.Find("Screen")->SetActive(false);
  EXPECT_EQ(paid, 1);
  run.Find("Screen")->SetActive(true);
  EXPECT_EQ(ActiveCoins(), 0);
}

TEST_F(CoinFlight, ASecondFlightFirstPaysTheOneStillUnderWay) {
  int second = 0;
  Flight()->ShowEffect([&] { ++paid; });
  run.Seconds(0.3);
  Flight()->ShowEffect([&] { ++second; });
  EXPECT_EQ(paid, 1);
  run.Seconds(0.9);
  EXPECT_EQ(second, 0) << "the second flight runs its whole length";
  run.Seconds(0.2);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(paid, 1);
}

TEST_F(CoinFlight, AFlightThatCannotRunPaysAtOnce) {
  run.Find("Screen")->SetActive(false);
  Flight()->ShowEffect([&] { ++paid; });
  EXPECT_EQ(paid, 1);
}

TEST_F(CoinFlight, ASlowedGameClockSlowsTheFlight) {
  vd::Time::SetScale(0.5f);
  Flight()->ShowEffect([&] { ++paid; });
  run.Seconds(1.5);
  EXPECT_EQ(paid, 0);
  run.Seconds(0.6);
  EXPECT_EQ(paid, 1);
  vd::Time::SetScale(1);
}

class MoneyBoard : public ::testing::Test {
 protected:
  MetaRun run{BoardsScene([](game::DataManager& d) { d.SaveData().Coin = 1200; })};
  std::string Label() { return run.TextOf("MoneyBoard/Label"); }
  game::UIMoneyBoard* Board() { return run.Get<game::UIMoneyBoard>("MoneyBoard"); }
};

TEST_F(MoneyBoard, TwoChangesWithinASecondPulseEachTimeAndEndOnTheLatestTotal) {
  ASSERT_TRUE(run.Loaded());
  EXPECT_EQ(Label(), "1,200");
  vd::Transform* coin = Board()->CoinObject();
  run.Data().COIN(run.Data().COIN() + 200);
  run.Seconds(0.1);
  EXPECT_GT(coin->LocalScale().x, 1.01f) << "the coin swells";
  run.Seconds(0.4);
  std::string halfway = Label();
  EXPECT_NE(halfway, "1,200");
  EXPECT_NE(halfway, "1,400");
  run.Data().COIN(run.Data().COIN() + 600);
  run.Seconds(0.1);
  EXPECT_GT(coin->LocalScale().x, 1.01f) << "and swells again";
  run.Seconds(1.2);
  EXPECT_EQ(Label(), "2,000");
  EXPECT_FLOAT_EQ(coin->LocalScale().x, 1.0f);
  EXPECT_EQ(Board()->OldCoin(), 2000);
  EXPECT_EQ(run.Stored()->Coin, 2000) << "every change is saved at once";
}

// Totals past 2^31 count in 64 bits, on the way and at the end.
TEST_F(MoneyBoard, TotalsPastTwoBillionCountRight) {
  const int64_t big = 3'000'000'000LL;
  run.Data().COIN(big);
  run.Seconds(1.1);
  EXPECT_EQ(Label(), "3,000,000,000");
  run.Data().COIN(big + 500);
  run.Seconds(0.3);
  std::string mid = Label();
  EXPECT_EQ(mid.substr(0, 10), "3,000,000,") << mid;
  run.Seconds(0.8);
  EXPECT_EQ(Label(), "3,000,000,500");
}

TEST_F(MoneyBoard, ChangesWhileHiddenShowAtOnceWhenItShowsAgain) {
  run.Find("MoneyBoard")->SetActive(false);
  run.Data().COIN(9'999);
  run.Find("MoneyBoard")->SetActive(true);
  EXPECT_EQ(Label(), "9,999");
  EXPECT_EQ(Board()->OldCoin(), 9999);
}

TEST_F(MoneyBoard, TheCoinCheatNeedsADeveloperRun) {
  Board()->CheatCoin();
  run.Seconds(1.1);
  EXPECT_EQ(run.Data().COIN(), 1200);
}

// --- level board and level progress ----------------------------------------------------------

struct LevelCase {
  const char* name;
  int level;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name << " (level index " << c.level << ")"; }

class LevelBoards : public ::testing::TestWithParam<LevelCase> {};

std::string SpriteName(vd::Image* image) {
  vd::Sprite* s = image ? image->GetSprite() : nullptr;
  return s ? s->ReferencePath() : std::string("<none>");
}

TEST_P(LevelBoards, DotsMarkersAndMapIconsFollowTheSavedLevel) {
  const int L = GetParam().level;
  MetaRun run(BoardsScene([L](game::DataManager& d) { d.SaveData().Level = L; }));
  ASSERT_TRUE(run.Loaded());
  EXPECT_EQ(run.TextOf("LevelBoard/Label"), "Level " + std::to_string(L + 1));

  auto* progress = run.Get<game::UILevelProgress>("Row");
  ASSERT_NE(progress, nullptr);
  ASSERT_EQ(progress->DotCount(), 10);
  const char* dots[] = {"sprites/ui/dot_passed.json", "sprites/ui/dot_current.json", "sprites/ui/dot_coming.json"};
  const char* stars[] = {"sprites/ui/glyph_star.json", "sprites/ui/glyph_star.json", "sprites/ui/glyph_star_grey.json"};
  for (int i = 0; i < 10; ++i) {
    int kind = i > L ? 2 : (i == L ? 1 : 0);
    EXPECT_EQ(SpriteName(progress->Dot(i)), dots[kind]) << "dot " << i;
    EXPECT_EQ(SpriteName(progress->Marker(i)), stars[kind]) << "marker " << i;
    EXPECT_EQ(progress->Marker(i)->GetObject().ActiveSelf(), i == 4 || i == 9) << "marker " << i;
  }

  // The maps as the play list has them: on the bonus level both show the level after it.
  auto* levels = game::LevelConfig::I();
  auto mapOf = [&](int level) { return dynamic_cast<game::LevelInfoNormalSO*>(levels->Get(level)); };
  game::LevelInfoNormalSO* here = mapOf(L);
  game::LevelInfoNormalSO* next = mapOf(L + 1);
  game::TypeMap now = here ? here->TypeMap : next->TypeMap;
  game::TypeMap then = here ? (next ? next->TypeMap : here->TypeMap) : next->TypeMap;
  auto* maps = game::MapConfig::I();
  EXPECT_EQ(progress->CurrentMap()->GetSprite(), game::SpriteOf(maps->GetIcon(now)));
  EXPECT_EQ(progress->NextMap()->GetSprite(), game::SpriteOf(maps->GetIcon(then)));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelBoards,
                         ::testing::Values(LevelCase{"First", 0}, LevelCase{"BonusNext", 3}, LevelCase{"OnTheBonus", 4},
                                           LevelCase{"AfterTheBonus", 5}, LevelCase{"PastTheLastDot", 25}),
                         [](const auto& info) { return std::string(info.param.name); });

// The board counts the level shown in 64 bits: a record set to the 32-bit maximum in memory
// (a loaded one is at the highest level at most) shows the next number, not a negative one.
TEST(LevelBoardsRange, TheLevelShownStaysInRangeAtTheHighestIndex) {
  for (int32_t level : {game::kMaxLevel, std::numeric_limits<int32_t>::max()}) {
    SCOPED_TRACE(level);
    MetaRun run(BoardsScene([level](game::DataManager& d) { d.SaveData().Level = level; }));
    ASSERT_TRUE(run.Loaded());
    EXPECT_EQ(run.TextOf("LevelBoard/Label"), "Level " + std::to_string(int64_t{level} + 1));
  }
}

// The play list puts the bonus at index 4 and a normal level after it, which the two cases
// above lean on.
TEST(LevelBoardsContent, ThePlayListHasTheBonusAtIndexFourBetweenNormalLevels) {
  MetaRun run(BoardsScene());
  ASSERT_TRUE(run.Loaded());
  auto* levels = game::LevelConfig::I();
  EXPECT_NE(dynamic_cast<game::LevelInfoBonusSO*>(levels->Get(4)), nullptr);
  EXPECT_NE(dynamic_cast<game::LevelInfoNormalSO*>(levels->Get(3)), nullptr);
  EXPECT_NE(dynamic_cast<game::LevelInfoNormalSO*>(levels->Get(5)), nullptr);
}

}  // namespace
}  // namespace metatest
