// The daily reward on the project's calendar and records: when a claim is due over a table of
// stored dates and days, what each claim pays (plain, doubled after an advertisement that is
// watched or closed early, the skin and weapon days with and without something left to
// unlock), and that the save file and the preferences hold what the screen shows.
#include "meta_fixture.h"

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "game/data/date_text.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"
#include "game/ui/panel_daily_reward.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace metatest {
namespace {

using game::PanelDailyReward;
using game::TypeSkin;
using game::TypeWeapon;

// Noon on the first of a month, so that the day before lies in another month and a claim can be
// dated earlier the same day.
const vd::DateTime kToday{2024, 5, 1, 12, 0, 0, 0};
// Coins by day index, 0 to 6. The journey below adds them up; the claim table writes its amounts
// out itself.
const int kCoins[] = {100, 200, 300, 400, 500, 750, 1500};

struct Stored {
  std::string claim;  // empty: none
  int day = -1;       // -1: none
};

// Preferences are written first, then more runs, so a test's own changes come last. The hook holds
// copies, since it outlives this call.
MetaOptions DailyScene(vd::DateTime now, Stored stored, std::function<void(game::DataManager&)> more = {}) {
  MetaOptions o;
  o.now = now;
  o.canvasObjects = {Instance("daily", "prefabs/panels/PanelDailyReward.json")};
  o.before = [stored, more](game::DataManager& d) {
    auto& prefs = vd::Engine::Current().Prefs();
    if (!stored.claim.empty()) prefs.SetString(PanelDailyReward::kKeyClaimDay, stored.claim);
    if (stored.day >= 0) prefs.SetInt(PanelDailyReward::kKeyRewardDay, stored.day);
    if (more) more(d);
  };
  return o;
}

PanelDailyReward* Panel(MetaRun& run) { return run.UI().Get<PanelDailyReward>(); }

void Open(MetaRun& run) {
  run.UI().Show<PanelDailyReward>();
  run.Seconds(0.6);
}

struct DueCase {
  const char* name;
  Stored stored;
  bool due;
  // Index of the next day to claim, which is also the number of cells marked received.
  int rewardDay;
  // Index of the cell marked as current, or -1 for none. After a claim today it is the day just
  // claimed, so it lags rewardDay by one.
  int today;
};

void PrintTo(const DueCase& c, std::ostream* os) { *os << c.name; }

class DailyDue : public ::testing::TestWithParam<DueCase> {};

TEST_P(DailyDue, TheStoredClaimDecidesTheDayAndTheMarks) {
  const DueCase c = GetParam();
  // Starts before the run so that a warning logged while the scene loads is counted too.
  vd::LogCapture log;
  MetaRun run(DailyScene(kToday, c.stored));
  ASSERT_TRUE(run.Loaded());
  EXPECT_EQ(PanelDailyReward::IsCanShow(), c.due);
  Open(run);
  PanelDailyReward* panel = Panel(run);
  EXPECT_EQ(panel->CurrentRewardDay(), c.rewardDay);
  EXPECT_EQ(panel->CurrentDay(), c.today);
  for (int i = 0; i < panel->DayCount(); ++i) {
    EXPECT_EQ(panel->Cell(i)->IsReceived(), i < c.rewardDay) << "day " << i;
    EXPECT_EQ(panel->Cell(i)->IsCurrentDay(), i == c.today) << "day " << i;
  }
  EXPECT_EQ(run.Find("ClaimX2")->ActiveSelf(), c.due);
  EXPECT_FALSE(run.Find("Claim")->ActiveSelf()) << "the plain claim waits";
  // With the 0.6 s from Open this passes the plain claim's wait; when nothing is due, neither
  // button may appear even now.
  run.Seconds(3);
  EXPECT_EQ(run.Find("Claim")->ActiveSelf(), c.due);
  // Compares two truths, so it also fails when a readable date logs the warning.
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "is not a date") > 0, c.stored.claim == "garbage");
}

// The rows fix how days are compared. ClaimedYesterday lies 12 hours and a second back, so the
// calendar date decides and not 24 hours gone by. The same day of another month or year must not
// count as today. A stored 7 is past the last index, 6, and reads as 0; when the seventh day was
// claimed today, no cell is current.
INSTANTIATE_TEST_SUITE_P(Dates, DailyDue,
                         ::testing::Values(DueCase{"FirstRun", {}, true, 0, 0},
                                           DueCase{"ClaimedToday", {"2024-05-01 08:30:00", 1}, false, 1, 0},
                                           DueCase{"ClaimedYesterday", {"2024-04-30 23:59:59", 1}, true, 1, 1},
                                           DueCase{"SameDayLastMonth", {"2024-04-01 12:00:00", 3}, true, 3, 3},
                                           DueCase{"SameDayLastYear", {"2023-05-01 12:00:00", 5}, true, 5, 5},
                                           DueCase{"GarbageDate", {"garbage", 2}, true, 2, 2},
                                           DueCase{"CycleDoneYesterday", {"2024-04-30 10:00:00", 7}, true, 0, 0},
                                           DueCase{"CycleDoneToday", {"2024-05-01 10:00:00", 7}, false, 0, -1},
                                           DueCase{"DayBelowZero", {"2024-04-30 10:00:00", -3}, true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- claims ---------------------------------------------------------------------------------

enum class How { Plain, AdWatched, AdClosed };

struct ClaimCase {
  const char* name;
  int day;
  How how;
  // Owned before: all skins, the bow, all normal weapons.
  bool allSkins = false, bow = false, allWeapons = false;
  // Paid on top of the starting 50, with any doubling included: 2 x 200 gives 400.
  int64_t coins;  // paid
  std::optional<TypeSkin> skin;
  bool weapon = false;  // a weapon became owned
};

void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }

class DailyClaim : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(DailyClaim, AClaimPaysItsDayOnceAndTheSaveHoldsIt) {
  const ClaimCase c = GetParam();
  // The case c is declared before run and outlives it, so the reference holds. Yesterday's date
  // makes a claim due on day c.day.
  MetaRun run(DailyScene(kToday, {"2024-04-30 09:00:00", c.day}, [&c](game::DataManager& d) {
    auto& save = d.SaveData();
    if (c.allSkins) {
      for (auto& s : game::SkinConfig::I()->SkinInfoSOs()) s->Unlock();
    }
    if (c.bow) game::WeaponConfig::I()->Get(TypeWeapon::Bow)->Unlock();
    if (c.allWeapons) {
      for (auto& w : game::WeaponConfig::I()->Normals()) w->Unlock();
    }
    // Not zero, so a claim that replaced the total instead of adding to it would show.
    save.Coin = 50;
    // Puts the same state in the file, which is compared with memory below even when the
    // advertisement is closed early and no claim is made.
    d.Save();
  }));
  ASSERT_TRUE(run.Loaded());
  // Copies, not references: the record itself changes with the claim.
  const auto skinsBefore = run.Data().SaveData().DataSkins;
  const auto weaponsBefore = run.Data().SaveData().DataWeapons;
  Open(run);
  PanelDailyReward* panel = Panel(run);
  ASSERT_EQ(panel->CurrentRewardDay(), c.day);
  // An item day with everything owned falls back to its coins, 300 for day 2 and 500 for day 4.
  const bool offersSkin = c.day == 2 && !c.allSkins;
  const bool offersWeapon = c.day == 4 && !c.allWeapons;
  EXPECT_EQ(panel->Cell(c.day)->ShowsItem(), offersSkin || offersWeapon);
  if (offersSkin) {
    EXPECT_EQ(panel->SkinOffer()->TypeSkin, TypeSkin::Naruto);
  }
  if (offersWeapon && !c.bow) {
    EXPECT_EQ(panel->WeaponOffer()->TypeWeapon, TypeWeapon::Bow);
  }
  // An item day names its item where a coin day shows its amount.
  EXPECT_EQ(panel->Cell(c.day)->ShownItemName(), offersSkin     ? vd::EnumName(panel->SkinOffer()->TypeSkin)
                                                 : offersWeapon ? panel->WeaponOffer()->Name
                                                                : std::string());

  if (c.how == How::Plain) {
    run.Seconds(3);
    ASSERT_TRUE(run.Tap("Claim"));
  } else {
    ASSERT_TRUE(run.WaitForRewarded());
    run.NextRewarded(c.how == How::AdWatched);
    ASSERT_TRUE(run.Tap("ClaimX2"));
    run.Seconds(1);
  }
  run.Seconds(2.5);

  const auto& save = run.Data().SaveData();
  auto stored = run.Stored();
  ASSERT_TRUE(stored);
  const bool claimed = c.how != How::AdClosed;
  EXPECT_EQ(save.Coin, 50 + c.coins);
  EXPECT_EQ(stored->Coin, save.Coin);
  EXPECT_EQ(run.TextOf("MoneyBoard/Label"), vd::FormatThousands(save.Coin)) << "the counter shows the stored total";
  if (c.skin) {
    // Exactly one, so a doubled claim that added the skin twice would fail.
    EXPECT_EQ(std::count(save.DataSkins.begin(), save.DataSkins.end(), *c.skin), 1);
  } else {
    EXPECT_EQ(save.DataSkins, skinsBefore);
  }
  // Compares sizes, because with the bow already owned the test leaves open which weapon is given.
  EXPECT_EQ(save.DataWeapons.size(), weaponsBefore.size() + (c.weapon ? 1 : 0));
  EXPECT_EQ(stored->DataSkins, save.DataSkins) << "an item is saved with its claim";
  EXPECT_EQ(stored->DataWeapons, save.DataWeapons);

  // The last day stores 7, not 0: the wrap happens when the value is read.
  EXPECT_EQ(run.Prefs().GetInt(PanelDailyReward::kKeyRewardDay), claimed ? c.day + 1 : c.day);
  // Matches to the second although the run has played several seconds: the date stays at kToday
  // while Seconds advances.
  EXPECT_EQ(run.Prefs().GetString(PanelDailyReward::kKeyClaimDay),
            claimed ? game::DateText::Format(kToday) : std::string("2024-04-30 09:00:00"));
  EXPECT_EQ(run.Events("Reward_DailyBonus"), c.how == How::AdWatched ? 1 : 0);
  // An advertisement closed early counts as shown here, though it logs no reward event.
  EXPECT_EQ(run.RewardedShown(), c.how == How::Plain ? 0 : 1);
  EXPECT_EQ(panel->Cell(c.day)->IsReceived(), claimed);
  EXPECT_EQ(run.Find("PanelDailyReward")->ActiveSelf(), !claimed) << "a claim closes the screen 1.5 s later";
  if (!claimed) {
    EXPECT_TRUE(run.Find("ClaimX2")->ActiveSelf()) << "without the reward both buttons stay";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Claims, DailyClaim,
    ::testing::Values(ClaimCase{"CoinsPlain", 0, How::Plain, false, false, false, 100, {}, false},
                      ClaimCase{"CoinsDoubled", 1, How::AdWatched, false, false, false, 400, {}, false},
                      ClaimCase{"AdClosedEarly", 0, How::AdClosed, false, false, false, 0, {}, false},
                      ClaimCase{"SkinDay", 2, How::Plain, false, false, false, 0, TypeSkin::Naruto, false},
                      ClaimCase{"SkinDayDoubledIsTheSkin", 2, How::AdWatched, false, false, false, 0, TypeSkin::Naruto,
                                false},
                      ClaimCase{"SkinDayAllSkinsOwned", 2, How::Plain, true, false, false, 300, {}, false},
                      ClaimCase{"WeaponDayBow", 4, How::Plain, false, false, false, 0, {}, true},
                      ClaimCase{"WeaponDayBowOwned", 4, How::Plain, false, true, false, 0, {}, true},
                      ClaimCase{"WeaponDayAllOwned", 4, How::Plain, false, false, true, 500, {}, false},
                      ClaimCase{"LastDay", 6, How::Plain, false, false, false, 1500, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A claim, the next day's claim, and the day after the last day wrapping to the first, as a
// player coming back each day sees it.
TEST(DailyJourney, TodayTomorrowAndTheWeekRoundTheCalendar) {
  // Outlives each run in the loop, so that the save file and preferences carry over from day to
  // day.
  fixtures::TempDir data("daily-journey");
  vd::DateTime day = kToday;
  int64_t coins = 0;
  // Eight days: the seven of the calendar and the wrap to the first.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    MetaOptions o = DailyScene(day, {});
    o.data = data.Path();
    // Replaces the hook DailyScene set, so no preferences are written here: the claim date and day
    // come from the run before.
    o.before = [](game::DataManager& d) {
      // Every item is owned: each day pays its coins.
      for (auto& s : game::SkinConfig::I()->SkinInfoSOs()) s->Unlock();
      for (auto& w : game::WeaponConfig::I()->Normals()) w->Unlock();
      d.Save();
    };
    MetaRun run(o);
    ASSERT_TRUE(run.Loaded());
    ASSERT_TRUE(PanelDailyReward::IsCanShow());
    Open(run);
    EXPECT_EQ(Panel(run)->CurrentDay(), i % 7);
    run.Seconds(3);
    ASSERT_TRUE(run.Tap("Claim"));
    run.Seconds(2);
    // After the eighth run the total is 3750 for the week plus 100, so 3850.
    coins += kCoins[i % 7];
    EXPECT_EQ(run.Stored()->Coin, coins);
    EXPECT_EQ(run.Prefs().GetInt(PanelDailyReward::kKeyRewardDay), i % 7 + 1);
    EXPECT_FALSE(PanelDailyReward::IsCanShow());
    // Opened again the same day: nothing to claim.
    Open(run);
    EXPECT_FALSE(run.Find("ClaimX2")->ActiveSelf());
    run.Seconds(3);
    EXPECT_FALSE(run.Find("Claim")->ActiveSelf());
    day = day.AddSeconds(24 * 3600);
  }
}

// The claim's coins and its mark are stored together at the press; the screen closing before
// the coins arrive (the close button right after the claim) pays nothing more.
TEST(DailyCutShort, ClosingMidFlightPaysAndStoresOnce) {
  MetaRun run(DailyScene(kToday, {}));
  ASSERT_TRUE(run.Loaded());
  Open(run);
  run.Seconds(3);
  ASSERT_TRUE(run.Tap("Claim"));
  // Read with no time run since the press, so the saving has to happen inside it.
  EXPECT_EQ(run.Stored()->Coin, 100) << "granted and saved at the press; the flight shows them";
  EXPECT_EQ(run.Prefs().GetString(PanelDailyReward::kKeyClaimDay), "2024-05-01 12:00:00") << "with the claim's mark";
  EXPECT_TRUE(run.Stored()->PendingPrefs.empty()) << "which is in the preferences file already";
  run.UI().Hide<PanelDailyReward>();
  run.Seconds(0.3);
  EXPECT_EQ(run.Data().COIN(), 100);
  EXPECT_EQ(run.Stored()->Coin, 100);
  EXPECT_EQ(run.Prefs().GetInt(PanelDailyReward::kKeyRewardDay), 1);
  // Longer than a coin flight; a late second payment would show as 200.
  run.Seconds(3);
  EXPECT_EQ(run.Data().COIN(), 100);
}

}  // namespace
}  // namespace metatest
