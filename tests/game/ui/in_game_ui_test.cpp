// The in-game panel's widgets as the scene authors them (the panel prefab under a canvas):
// the wave progress for every wave count, the one badge of a weapon card, the deal of the
// three cards, and the bonus gauge's power.
#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/scene/world.h"
#include "engine/ui/horizontal_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "fixtures/engine_fixture.h"
#include "game/data/data_manager.h"
#include "game/data/weapon_config.h"
#include "game/ui/panel_in_game.h"
#include "game/ui/ui_bonus_level.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <limits>

namespace {

// Loads the panel prefab under a canvas beside a DataManager, whose saved level the tests set
// directly. The scene declares no weapon catalog, so the badge tests hand a record to a card
// instead of dealing one. A fatal assertion in SetUp makes the test body be skipped, so tests use
// panel without checking it again.
class InGamePanel : public ::testing::Test {
 protected:
  void SetUp() override {
    f.WriteScene("Panel", R"({"objects": [
      {"id": "data", "components": [{"type": "DataManager"}]},
      {"id": "canvas", "transform": {"type": "RectTransform"},
       "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "scaleMode": "Expand"}],
       "children": [{"id": "panel", "prefab": "prefabs/screens/PanelInGame.json"}]}]})");
    ASSERT_NE(f.LoadScene("Panel"), nullptr);
    panel = vd::FindByType<game::PanelInGame>();
    ASSERT_NE(panel, nullptr);
  }
  fixtures::EngineFixture f;
  game::PanelInGame* panel = nullptr;
};

// One row of the wave progress. current is a zero-based wave index that may equal total, which
// means every wave is won. fill is current / total, and the padding in these rows is 12 for each
// dot short of six: three waves give (6 - 3) * 12 = 36 on either side.
struct ProgressCase {
  const char* name;
  int total, current;
  float fill;
  float padding;
};
// GoogleTest finds this overload through the argument's namespace and prints the row's name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one InGamePanel already has.
class WaveProgress : public InGamePanel, public ::testing::WithParamInterface<ProgressCase> {};

// The saved level is a zero-based index, so level 6 reads "7" on the current label and "8" on the
// next.
TEST_P(WaveProgress, ShowsTheLevelsTheBarTheDotsAndPadsTheRow) {
  const auto& c = GetParam();
  game::DataManager::I()->SaveData().Level = 6;
  game::UIWaveProgress* p = panel->UIWaveProgress();
  p->InitUI(c.total, c.current);
  EXPECT_EQ(p->CurrentLevelText()->GetText(), "7");
  EXPECT_EQ(p->NextLevelText()->GetText(), "8");
  EXPECT_FLOAT_EQ(p->Fill()->FillAmount(), c.fill);
  for (int i = 0; i < static_cast<int>(p->Dots().size()); ++i) {
    vd::Image* dot = p->Dots()[static_cast<size_t>(i)].Get();
    // The prefab has a fixed set of dots, and those from total onwards must be switched off. This
    // assertion is fatal because the sprite check below makes sense only for a dot in the right
    // state.
    ASSERT_EQ(dot->GetObject().ActiveSelf(), i < c.total) << "dot " << i;
    if (i >= c.total) continue;
    // Sprite 0 marks a won wave, 1 the current one and 2 a wave still to come. With total 6 and
    // current 2, dots 0 and 1 take sprite 0, dot 2 takes sprite 1 and dots 3 to 5 take sprite 2.
    // With current equal to total no dot takes sprite 1.
    const size_t sprite = i < c.current ? 0 : i == c.current ? 1 : 2;
    EXPECT_EQ(dot->GetSprite(), p->WaveSprites()[sprite].Get()) << "dot " << i;
  }
  EXPECT_FLOAT_EQ(p->Layout()->padding.left, c.padding);
  EXPECT_FLOAT_EQ(p->Layout()->padding.right, c.padding);
}

// The rows cover the start of a level, a finished level, a row of six that needs no padding, and a
// single wave, which gets the widest padding.
INSTANTIATE_TEST_SUITE_P(Rows, WaveProgress,
                         ::testing::Values(ProgressCase{"ThreeWavesFirst", 3, 0, 0.0f, 36},
                                           ProgressCase{"FiveWavesAllWon", 5, 5, 1.0f, 12},
                                           ProgressCase{"SixWavesThird", 6, 2, 2.0f / 6.0f, 0},
                                           ProgressCase{"OneWave", 1, 0, 0.0f, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// The labels add 1 and 2 to the saved index. At 2147483647 either sum is past the range of a
// 32-bit int, so the addition has to be done in a wider type.
TEST_F(InGamePanel, TheLevelLabelsOfTheHighestLevelIndexDoNotWrap) {
  game::DataManager::I()->SaveData().Level = std::numeric_limits<int32_t>::max();
  panel->UIWaveProgress()->InitUI(1, 0);
  EXPECT_EQ(panel->UIWaveProgress()->CurrentLevelText()->GetText(), "2147483648");
  EXPECT_EQ(panel->UIWaveProgress()->NextLevelText()->GetText(), "2147483649");
}

struct BadgeCase {
  const char* name;
  bool vip, breakWeapon, breakShield;
  const char* shown;  // "vip", "weapon", "shield" or ""
};
void PrintTo(const BadgeCase& c, std::ostream* os) { *os << c.name; }

class CardBadge : public InGamePanel, public ::testing::WithParamInterface<BadgeCase> {};

// The badges exclude one another and have an order: VIP first, then weapon breaking, then shield
// breaking. A record with all three flags shows the VIP badge alone.
TEST_P(CardBadge, ShowsTheFirstBadgeThatApplies) {
  const auto& c = GetParam();
  auto* record = f.GetEngine().Assets().Create<game::WeaponInfoSO>("test-weapon");
  record->IsVip = c.vip;
  record->IsBreakOtherWeapon = c.breakWeapon;
  record->IsBreakShield = c.breakShield;
  record->TypeWeaponTier = game::TypeWeaponTier::Purple;
  game::UIItemWeaponSelect* card = panel->UIWeaponSelect()->Items()[1].Get();
  card->Init(record, 1);
  // As a std::string the comparisons below are by content; comparing the const char* with a
  // literal would compare addresses.
  const std::string shown = c.shown;
  EXPECT_EQ(card->Vip()->ActiveSelf(), shown == "vip");
  EXPECT_EQ(card->BreakWeapon()->ActiveSelf(), shown == "weapon");
  EXPECT_EQ(card->BreakShield()->ActiveSelf(), shown == "shield");
  EXPECT_EQ(card->Info(), record);
  EXPECT_EQ(card->Id(), 1);
}

// The three rows with more than one flag fix the order of precedence; the other two check a plain
// card and the badge that comes last.
INSTANTIATE_TEST_SUITE_P(Rows, CardBadge,
                         ::testing::Values(BadgeCase{"None", false, false, false, ""},
                                           BadgeCase{"VipBeforeShield", true, false, true, "vip"},
                                           BadgeCase{"VipBeforeWeapon", true, true, true, "vip"},
                                           BadgeCase{"WeaponBeforeShield", false, true, true, "weapon"},
                                           BadgeCase{"Shield", false, false, true, "shield"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The deal needs the weapon catalog: the project's, or one of a few records.
class WeaponDeal : public ::testing::Test {
 protected:
  // weapons is pasted unchanged into the JSON array, so it must be a comma-separated list of
  // quoted asset paths. Each test calls this itself, because the catalog has to be in the scene
  // before the panel deals from it.
  void Load(const std::string& weapons) {
    f.WriteScene("Deal", R"({"objects": [
      {"id": "weapons", "components": [{"type": "WeaponConfig", "m_IsNeedDestroy": true, "_weaponInfoSOs": [)" +
                             weapons + R"(]}]},
      {"id": "data", "components": [{"type": "DataManager"}]},
      {"id": "canvas", "transform": {"type": "RectTransform"},
       "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "scaleMode": "Expand"}],
       "children": [{"id": "panel", "prefab": "prefabs/screens/PanelInGame.json"}]}]})");
    ASSERT_NE(f.LoadScene("Deal"), nullptr);
    f.Frames(2);
    panel = vd::FindByType<game::PanelInGame>();
    ASSERT_NE(panel, nullptr);
  }
  fixtures::EngineFixture f;
  game::PanelInGame* panel = nullptr;
};

// The first card holds Sword, the weapon in use with a fresh save. The deal is repeated 40 times
// because a single one could differ from Sword by chance.
TEST_F(WeaponDeal, TheSecondCardIsNeverTheFirstAndTheThirdIsVip) {
  Load(R"("assets/weapons/Sword.json", "assets/weapons/Axe.json", "assets/weapons/Katana.json",
          "assets/weapons/Spair.json", "assets/weapons/Jedi.json")");
  game::UIWeaponSelect* row = panel->UIWeaponSelect();
  for (int deal = 0; deal < 40; ++deal) {
    row->Show();
    const auto& cards = row->Items();
    ASSERT_EQ(cards[0]->Info()->TypeWeapon, game::TypeWeapon::Sword);
    ASSERT_NE(cards[1]->Info(), nullptr);
    ASSERT_NE(cards[1]->Info()->TypeWeapon, game::TypeWeapon::Sword) << "deal " << deal;
    ASSERT_TRUE(cards[2]->Info()->IsVip);
    ASSERT_TRUE(cards[2]->GetObject().ActiveSelf());
  }
}

// A deal that redrew the second card until it differed from the first would never end with one
// weapon in the catalog. The second card must therefore fall back to repeating Sword, and the
// third, with no VIP weapon to show, must hold no record and be hidden.
TEST_F(WeaponDeal, WithTheSelectedWeaponAloneToPlayTheDealEndsAndWithoutVipTheThirdCardHides) {
  // Sword is the only normal weapon that can be offered; no VIP weapon at all.
  Load(R"("assets/weapons/Sword.json")");
  game::UIWeaponSelect* row = panel->UIWeaponSelect();
  row->Show();
  const auto& cards = row->Items();
  EXPECT_EQ(cards[0]->Info()->TypeWeapon, game::TypeWeapon::Sword);
  ASSERT_NE(cards[1]->Info(), nullptr);
  EXPECT_EQ(cards[1]->Info()->TypeWeapon, game::TypeWeapon::Sword) << "the only one there is";
  EXPECT_EQ(cards[2]->Info(), nullptr);
  EXPECT_FALSE(cards[2]->GetObject().ActiveSelf());
}

// The expected power is (arrow - from) / (to - from), held between 0 and 1. An arrow at 420 on
// -300 to 300 gives 720 / 600 = 1.2, which becomes 1.
struct PowerCase {
  const char* name;
  float from, to, arrow, power;
};
void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.name; }

class GaugePower : public ::testing::TestWithParam<PowerCase> {};

// CurrentPower is read while the gauge swings, and CurPower after Force has launched it. The range
// is written into the scene as JSON numbers, so each row goes through the component's own loading.
TEST_P(GaugePower, IsTheArrowsPlaceBetweenTheEnds) {
  const auto& c = GetParam();
  fixtures::EngineFixture f;
  f.WriteScene("Gauge", std::string(R"({"objects": [
      {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
        {"id": "gauge", "transform": {"type": "RectTransform"},
         "components": [{"type": "UIBonusLevel", "_arrow": "arrow", "_range": [)") +
                            std::to_string(c.from) + ", " + std::to_string(c.to) + R"(], "_time": 1}],
         "children": [{"id": "arrow", "transform": {"type": "RectTransform"}}]}]}]})");
  ASSERT_NE(f.LoadScene("Gauge"), nullptr);
  auto* gauge = vd::FindByType<game::UIBonusLevel>();
  ASSERT_NE(gauge, nullptr);
  EXPECT_LT(gauge->CurrentPower(), 0.05f) << "the swing starts at power 0";
  // Stop the swing where the case puts the arrow.
  vd::tween::KillAll();
  // The arrow is placed only after the tweens are killed, since a running swing could move it
  // again before Force reads it.
  gauge->Arrow()->SetAnchoredPosition({c.arrow, 0});
  gauge->Force();
  EXPECT_NEAR(gauge->CurPower(), c.power, 1e-6f);
  EXPECT_FALSE(gauge->GetObject().ActiveSelf()) << "the gauge goes once it has launched";
}

// EqualEnds would divide 0 by 0 and must give 0 instead. ReversedRange runs from right to left:
// (-150 - 300) / (-300 - 300) = 0.75, so the sign of the range must be kept.
INSTANTIATE_TEST_SUITE_P(Rows, GaugePower,
                         ::testing::Values(PowerCase{"Middle", -300, 300, 0, 0.5f},
                                           PowerCase{"AtTheStart", -300, 300, -300, 0.0f},
                                           PowerCase{"PastTheFarEnd", -300, 300, 420, 1.0f},
                                           PowerCase{"BeforeTheStart", -300, 300, -500, 0.0f},
                                           PowerCase{"EqualEnds", 100, 100, 100, 0.0f},
                                           PowerCase{"ReversedRange", 300, -300, -150, 0.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

// _time is the length of one sweep, so a full swing there and back takes 1 s. One frame of 1/64 s
// moves the power by (1/64) / 0.5 = 0.03125, and the tolerance of 0.04 allows for being one frame
// off.
TEST(GaugeSwing, SweepsFromEndToEndInItsTimeAndBack) {
  fixtures::EngineFixture f;
  f.WriteScene("Gauge", R"({"objects": [
      {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
        {"id": "gauge", "transform": {"type": "RectTransform"},
         "components": [{"type": "UIBonusLevel", "_arrow": "arrow", "_range": [-300, 300], "_time": 0.5}],
         "children": [{"id": "arrow", "transform": {"type": "RectTransform"}}]}]}]})");
  ASSERT_NE(f.LoadScene("Gauge"), nullptr);
  auto* gauge = vd::FindByType<game::UIBonusLevel>();
  f.Runner().AdvanceGameTime(0.25, 1.0 / 64);
  EXPECT_NEAR(gauge->CurrentPower(), 0.5f, 0.04f);
  f.Runner().AdvanceGameTime(0.25, 1.0 / 64);
  EXPECT_NEAR(gauge->CurrentPower(), 1.0f, 0.04f);
  f.Runner().AdvanceGameTime(0.5, 1.0 / 64);
  EXPECT_NEAR(gauge->CurrentPower(), 0.0f, 0.04f) << "and back";
}

}  // namespace
