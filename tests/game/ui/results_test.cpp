// The result screens, tapped as a finger would, on the project's records: each choice of each
// screen as one table (the plain choice, the advertisement watched, closed early or failing):
// the coins paid when the flight lands and saved, the bonus weapon unlocked and saved, when the
// reload comes (1.5 s after the choice, at once, or not at all), the best deal instead every
// sixth level, the events, the bonus kind on the way out. Then the milestones toward the best
// deal, one choice per opening, and the flight paying once when its screen closes mid-flight.
#include "screens_fixture.h"

#include "engine/render/sprite.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "game/core/static.h"
#include "game/data/weapon_config.h"
#include "game/fighters/weapon_bonus.h"
#include "game/ui/collection_system.h"
#include "game/ui/panel_best_deal.h"
#include "game/ui/panel_done_wave.h"
#include "game/ui/panel_game_win.h"
#include "game/ui/panel_game_win_bonus.h"
#include "game/ui/result_screen.h"
#include "game/ui/ui_money_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace screenstest {
namespace {

using game::TypeWeapon;
using vd::sdk::ShowOutcome;

// Paid amounts are checked as a difference from this balance: a plain wave win must end at 1000 +
// 200 = 1200.
constexpr int64_t kStartCoins = 1000;
// Reaches the bonus screen through the coinBonus hook. The plain choice pays it as it is; the
// advertised one pays 150 * 3 = 450 or 150 * 5 = 750.
constexpr int kCoinBonus = 150;

enum class Screen { DoneWave, GameWin, Bonus };
// BestDeal stands for no reload at all: the deal panel opens in its place and the in-game screen
// is hidden once. None means that the choice was never made, so neither of the two happens.
enum class Reload { After, AtOnce, None, BestDeal };

struct ResultCase {
  const char* name;
  Screen screen;
  int level;      // the level index after the win
  int bonusKind;  // Static.TypeBonus when the bonus screen opens
  const char* button;
  bool ad;  // the button asks for an advertisement
  ShowOutcome outcome;
  // Added to kStartCoins for every balance check; 0 both for a weapon reward and for an
  // advertisement that earned nothing.
  int64_t paid;
  Reload reload;
  // With nullptr, both reward events must have been logged zero times.
  const char* event;  // logged once, or none
  bool weaponOwned;   // the bonus weapon (Katana) owned and saved afterwards
  int bonusAfter;     // Static.TypeBonus after the choice took effect
  // The default lets the rows of the table leave this last field out.
  bool ownAllNormals = false;
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

// Builds one scene holding all the result panels and the deal, each inactive, so that a test
// decides which one opens and when. The deal has to be there for the rows that end in it.
ScreensOptions ResultsScene(int level, int bonusKind, bool ownAllNormals) {
  ScreensOptions o;
  o.canvasObjects = {Instance("doneWave", "prefabs/panels/PanelDoneWave.json", R"("active": false)"),
                     Instance("gameWin", "prefabs/panels/PanelGameWin.json", R"("active": false)"),
                     Instance("bonus", "prefabs/panels/PanelGameWinBonus.json", R"("active": false)"),
                     Instance("deal", "prefabs/panels/PanelBestDeal.json", R"("active": false)")};
  o.sceneObjects = {kStand};
  o.coinBonus = kCoinBonus;
  // Captures by value, because the function object is kept in the options and runs after this
  // function has returned.
  o.before = [=](game::DataManager& d) {
    d.SaveData().Level = level;
    if (ownAllNormals) {
      for (auto& w : game::WeaponConfig::I()->Normals()) {
        // Adds just the weapons still missing, so the record gets no duplicates.
        if (!w->IsUnlocked()) d.SaveData().DataWeapons.push_back(w->TypeWeapon);
      }
    }
    // Setting the coins also saves the record, so the level and weapon edits must come first to be
    // in the file as well as in memory.
    d.COIN(kStartCoins);
    // These statics belong to the process, not to the scene. A choice changes TypeBonus, so every
    // scene sets both again rather than inherit what the previous test left.
    game::Static::TypeBonus = bonusKind;
    game::Static::TypeWeaponBonus = TypeWeapon::Katana;
  };
  return o;
}

// Gives the root object's name, which the tests put before a slash to reach a button of that
// screen, as in "PanelGameWin/Claim".
std::string PanelName(Screen s) {
  return s == Screen::DoneWave ? "PanelDoneWave" : s == Screen::GameWin ? "PanelGameWin" : "PanelGameWinBonus";
}

// Show takes the panel's class as a template argument, so a screen picked at run time needs a
// branch for each class.
void Open(ScreensRun& run, Screen s) {
  switch (s) {
    case Screen::DoneWave:
      run.UI().Show<game::PanelDoneWave>();
      break;
    case Screen::GameWin:
      run.UI().Show<game::PanelGameWin>();
      break;
    case Screen::Bonus:
      run.UI().Show<game::PanelGameWinBonus>();
      break;
  }
}

// Returns a reference to the panel's own choice, so a caller that polls Made() sees it change.
// Bonus leaves the switch and is served by the last return, which gives every path a value.
const game::ScreenChoice& ChoiceOf(ScreensRun& run, Screen s) {
  switch (s) {
    case Screen::DoneWave:
      return run.UI().Get<game::PanelDoneWave>()->Choice();
    case Screen::GameWin:
      return run.UI().Get<game::PanelGameWin>()->Choice();
    case Screen::Bonus:
      break;
  }
  return run.UI().Get<game::PanelGameWinBonus>()->Choice();
}

bool OwnsKatana(const game::SaveData& d) {
  return std::count(d.DataWeapons.begin(), d.DataWeapons.end(), TypeWeapon::Katana) > 0;
}

class ResultTable : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultTable, EachChoicePaysSavesAndReloadsAsItShould) {
  const ResultCase& c = GetParam();
  ScreensRun run(ResultsScene(c.level, c.bonusKind, c.ownAllNormals));
  ASSERT_TRUE(run.Loaded());
  if (c.ad) {
    ASSERT_TRUE(run.WaitForRewarded());
    // The ending is scripted before the screen opens, so that the show caused by the tap below
    // finds it waiting.
    run.NextRewarded(c.outcome);
  }
  Open(run, c.screen);
  // The plain button is held back for 3 s, and Tap fails on an object that is not shown; 3.1 s is
  // just past that.
  run.Seconds(3.1);
  ASSERT_TRUE(run.Tap(PanelName(c.screen) + "/" + c.button)) << c.button;
  // The choice takes effect at once for a plain button, when the reward is granted for an
  // advertised one.
  const bool takes = !c.ad || c.outcome == ShowOutcome::WatchToEnd;
  // When the advertisement is closed early or fails, the wait has to run out without a choice, so
  // false is the expected result there.
  ASSERT_EQ(run.RunUntil([&] { return ChoiceOf(run, c.screen).Made(); }, 3), takes);
  // Read once the polling has seen the choice, which may be up to a frame after it was made. The
  // checks on the reload time allow 1.5 frames for this.
  const double chosenAt = vd::Time::Now();
  auto* board = run.Get<game::UIMoneyBoard>(PanelName(c.screen) + "/MoneyBoard");
  ASSERT_NE(board, nullptr);
  // Granted and saved at the choice; the board counts them in when the flight lands.
  EXPECT_EQ(run.Stored()->Coin, kStartCoins + c.paid);
  if (c.paid > 0) {
    // At 0.9 s the board must still show the old balance, although the file already holds the new
    // one.
    run.Seconds(0.9);
    EXPECT_EQ(board->OldCoin(), kStartCoins) << "the coins arrive with the flight";
  }
  // Brings the time since the choice to about 3.4 s for a paid row, past both the flight and the
  // reload delay. The panel can still be read then, because the reload hook only counts and does
  // not tear the scene down.
  run.Seconds(2.5);
  EXPECT_EQ(board->OldCoin(), kStartCoins + c.paid);
  EXPECT_EQ(run.Data().COIN(), kStartCoins + c.paid);
  EXPECT_EQ(run.Stored()->Coin, kStartCoins + c.paid);
  // Memory and file are checked apart, so a weapon unlocked without a save would fail on the
  // second line.
  EXPECT_EQ(OwnsKatana(run.Data().SaveData()), c.weaponOwned);
  EXPECT_EQ(OwnsKatana(*run.Stored()), c.weaponOwned) << "unlocked and saved in one step";
  switch (c.reload) {
    case Reload::After:
      ASSERT_EQ(run.reloads, 1);
      EXPECT_NEAR(run.reloadAt - chosenAt, game::result_screen::kReloadDelay, 1.5 * kDt);
      break;
    case Reload::AtOnce:
      ASSERT_EQ(run.reloads, 1);
      EXPECT_NEAR(run.reloadAt - chosenAt, 0, 1.5 * kDt);
      break;
    case Reload::None:
      EXPECT_EQ(run.reloads, 0);
      break;
    case Reload::BestDeal:
      EXPECT_EQ(run.reloads, 0);
      EXPECT_TRUE(run.IsShown("PanelBestDeal"));
      EXPECT_EQ(run.inGameHidden, 1);
      break;
  }
  // Runs for every row, so a deal that opens next to an ordinary reload fails too.
  EXPECT_EQ(run.IsShown("PanelBestDeal"), c.reload == Reload::BestDeal);
  // Both events are counted in each case: a row that names one also proves that the other was not
  // logged, and comparing as std::string matches the text rather than the pointers.
  for (const char* e : {game::result_screen::kRewardWin, game::PanelGameWinBonus::kRewardWeapon}) {
    EXPECT_EQ(run.Logged(e), c.event && std::string(c.event) == e ? 1 : 0) << e;
  }
  // A choice that takes effect leaves 1 behind, whatever the kind was. An advertisement that earns
  // nothing keeps the kind, so bonus_x5_ad_closed_early stays at 2 and bonus_weapon_ad_failed at
  // 3.
  EXPECT_EQ(game::Static::TypeBonus, c.bonusAfter);
}

const char* kWin = game::result_screen::kRewardWin;
const char* kBonusWeapon = game::PanelGameWinBonus::kRewardWeapon;
constexpr auto kWatched = ShowOutcome::WatchToEnd, kClosed = ShowOutcome::CloseEarly,
               kFailed = ShowOutcome::DisplayFail;

// After the button's name a row gives ad, outcome, paid, reload, event, weaponOwned and
// bonusAfter. Rows without an advertisement carry kWatched only to fill the column; it is never
// scripted. Levels 6, 12 and 30 are multiples of six and lead to the deal, while 5, 10 and 15
// reload. The advertised win pays three times the plain one: 3 * 200 = 600.
INSTANTIATE_TEST_SUITE_P(Results, ResultTable,
                         ::testing::Values(ResultCase{"wave_plain", Screen::DoneWave, 2, 1, "NoThanks", false, kWatched,
                                                      200, Reload::After, nullptr, false, 1},
                                           ResultCase{"wave_ad_watched", Screen::DoneWave, 2, 1, "Claim", true,
                                                      kWatched, 600, Reload::After, kWin, false, 1},
                                           ResultCase{"wave_ad_closed_early", Screen::DoneWave, 2, 1, "Claim", true,
                                                      kClosed, 0, Reload::None, nullptr, false, 1},
                                           ResultCase{"wave_ad_failed", Screen::DoneWave, 2, 1, "Claim", true, kFailed,
                                                      0, Reload::None, nullptr, false, 1},
                                           ResultCase{"level_plain", Screen::GameWin, 3, 1, "NoThanks", false, kWatched,
                                                      200, Reload::After, nullptr, false, 1},
                                           ResultCase{"level_ad_watched", Screen::GameWin, 3, 1, "Claim", true,
                                                      kWatched, 600, Reload::After, kWin, false, 1},
                                           ResultCase{"level_ad_closed_early", Screen::GameWin, 3, 1, "Claim", true,
                                                      kClosed, 0, Reload::None, nullptr, false, 1},
                                           ResultCase{"sixth_level_plain_deal", Screen::GameWin, 6, 1, "NoThanks",
                                                      false, kWatched, 200, Reload::BestDeal, nullptr, false, 1},
                                           ResultCase{"sixth_level_ad_deal", Screen::GameWin, 12, 1, "Claim", true,
                                                      kWatched, 600, Reload::BestDeal, kWin, false, 1},
                                           // Every normal weapon owned (the bonus weapon among them): no deal to offer.
                                           ResultCase{"sixth_level_nothing_to_offer", Screen::GameWin, 6, 1, "NoThanks",
                                                      false, kWatched, 200, Reload::After, nullptr, true, 1, true},
                                           ResultCase{"bonus_x3_plain", Screen::Bonus, 5, 1, "NoThanksCoin", false,
                                                      kWatched, 150, Reload::After, nullptr, false, 1},
                                           ResultCase{"bonus_x3_ad_watched", Screen::Bonus, 5, 1, "ClaimCoin", true,
                                                      kWatched, 450, Reload::After, kWin, false, 1},
                                           ResultCase{"bonus_x5_ad_watched", Screen::Bonus, 10, 2, "ClaimCoin", true,
                                                      kWatched, 750, Reload::After, kWin, false, 1},
                                           ResultCase{"bonus_x5_plain", Screen::Bonus, 10, 2, "NoThanksCoin", false,
                                                      kWatched, 150, Reload::After, nullptr, false, 1},
                                           ResultCase{"bonus_x5_ad_closed_early", Screen::Bonus, 10, 2, "ClaimCoin",
                                                      true, kClosed, 0, Reload::None, nullptr, false, 2},
                                           ResultCase{"bonus_weapon_ad_watched", Screen::Bonus, 15, 3, "ClaimWeapon",
                                                      true, kWatched, 0, Reload::AtOnce, kBonusWeapon, true, 1},
                                           ResultCase{"bonus_weapon_ad_failed", Screen::Bonus, 15, 3, "ClaimWeapon",
                                                      true, kFailed, 0, Reload::None, nullptr, false, 3},
                                           ResultCase{"bonus_weapon_plain", Screen::Bonus, 15, 3, "NoThanksWeapon",
                                                      false, kWatched, 0, Reload::After, nullptr, false, 1},
                                           ResultCase{"bonus_weapon_plain_deal", Screen::Bonus, 30, 3, "NoThanksWeapon",
                                                      false, kWatched, 0, Reload::BestDeal, nullptr, false, 1},
                                           ResultCase{"bonus_coins_deal", Screen::Bonus, 30, 2, "NoThanksCoin", false,
                                                      kWatched, 150, Reload::BestDeal, nullptr, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- captions and the weapon on the stand ---

TEST(BonusResult, TheCaptionsShowTheCoinsAndTheMultiplierOrTheWeaponOnTheStand) {
  // Kind 1 multiplies by three and kind 2 by five, so the advertised button reads 450 or 750 while
  // the plain one stays at 150. Each kind gets a run of its own, which ends before the next one
  // sets the hooks.
  for (int kind : {1, 2}) {
    ScreensRun run(ResultsScene(5, kind, false));
    ASSERT_TRUE(run.Loaded());
    run.UI().Show<game::PanelGameWinBonus>();
    run.Frames(1);
    EXPECT_TRUE(run.IsShown("BonusCoin"));
    EXPECT_FALSE(run.IsShown("BonusWeapon"));
    EXPECT_EQ(run.TextOf("Multiplier"), kind == 1 ? "X3" : "X5");
    EXPECT_EQ(run.TextOf("ClaimCoin"), kind == 1 ? "450" : "750");
    EXPECT_EQ(run.TextOf("NoThanksCoin"), "Claim 150");
    EXPECT_FALSE(run.IsShown("NoThanksCoin")) << "held back 3 s";
  }
  ScreensRun run(ResultsScene(15, 3, false));
  ASSERT_TRUE(run.Loaded());
  run.UI().Show<game::PanelGameWinBonus>();
  run.Frames(1);
  EXPECT_FALSE(run.IsShown("BonusCoin"));
  EXPECT_TRUE(run.IsShown("BonusWeapon"));
  EXPECT_FALSE(run.IsShown("NoThanksWeapon"));
  // This preview comes from kStand in the scene, not from the panel's prefab.
  game::WeaponBonus* stand = run.Get<game::WeaponBonus>("WeaponPreview");
  ASSERT_NE(stand, nullptr);
  // Walks every model of every weapon type, skipping empty slots, so a wrong model left active
  // beside the Katana is caught as well.
  for (auto& [type, models] : stand->Models()) {
    for (auto& m : models.Weapons) {
      if (m) {
        EXPECT_EQ(m->GetObject().ActiveSelf(), type == TypeWeapon::Katana) << vd::EnumName(type);
      }
    }
  }
}

// --- the milestones toward the best deal ---

struct MilestoneCase {
  const char* name;
  int level;
  int passed;  // milestones showing the passed look
  // An index from 0, so the second milestone is 1.
  int lit;     // the milestone that lights up, or -1
  float fillFrom, fillTo;
};

void PrintTo(const MilestoneCase& c, std::ostream* os) { *os << c.name; }

class MilestoneTable : public ::testing::TestWithParam<MilestoneCase> {};

TEST_P(MilestoneTable, TheBarShowsTheWayToTheNextBestDeal) {
  const MilestoneCase& c = GetParam();
  ScreensRun run(ResultsScene(c.level, 1, false));
  ASSERT_TRUE(run.Loaded());
  // The panel is fetched while still hidden; the same object is then shown, so the pointer holds
  // for the whole test.
  auto* win = run.UI().Get<game::PanelGameWin>();
  run.UI().Show<game::PanelGameWin>();
  run.Frames(1);
  // The highlight is the first child of the milestone's object, so the order of children in the
  // prefab matters here.
  auto highlight = [&](int i) {
    return win->Milestones()[static_cast<size_t>(i)]->GetTransform().Child(0)->GetObject().GetComponent<vd::Image>();
  };
  int passed = 0;
  // Adds 1 for each milestone whose sprite is the very object PassedSprite returns; the comparison
  // is by pointer.
  for (auto& m : win->Milestones()) passed += m->GetSprite() == win->PassedSprite();
  EXPECT_EQ(passed, c.passed);
  EXPECT_NEAR(win->Fill()->FillAmount(), c.fillFrom, 1e-4);
  if (c.lit >= 0) {
    // Only the milestone to be lit has its highlight active, and at alpha 0 it cannot be seen yet.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(highlight(i)->GetObject().ActiveSelf(), i == c.lit) << i;
    EXPECT_FLOAT_EQ(highlight(c.lit)->Alpha(), 0);
  }
  run.Seconds(0.95);
  EXPECT_NEAR(win->Fill()->FillAmount(), c.fillFrom, 1e-4) << "the fill waits 1 s";
  // Now just over 2 s since the opening, when both the fill and the fade of the highlight must
  // have ended.
  run.Seconds(1.1);
  EXPECT_NEAR(win->Fill()->FillAmount(), c.fillTo, 1e-4);
  if (c.lit < 0) return;
  EXPECT_FLOAT_EQ(highlight(c.lit)->Alpha(), 1) << "lit after a 1-s delay and a 1-s fade";
  // Five blinks, hidden half a second and shown half a second, then it stays.
  int hidden = 0;
  // Starting from true makes a highlight that is already hidden in the first frame count as the
  // first blink.
  bool was = true;
  // 384 frames outlast five blinks of one second each, so one blink too many would be counted and
  // fail the test.
  for (int f = 0; f < 6 * 64; ++f) {
    run.Frames(1);
    bool now = highlight(c.lit)->GetObject().ActiveSelf();
    // Counts the changes from shown to hidden, not the hidden frames, so a blink adds one however
    // long it lasts.
    hidden += was && !now;
    was = now;
  }
  EXPECT_EQ(hidden, game::PanelGameWin::kBlinks);
  EXPECT_TRUE(highlight(c.lit)->GetObject().ActiveSelf());
}

// Outside multiples of six, passed and lit are both (level - 1) % 6 and the bar grows by one sixth
// from there. Level 14 gives 13 % 6 = 1: one passed, index 1 lit, 1/6 to 2/6. A multiple of six
// shows all six passed, a full bar and nothing to light.
INSTANTIATE_TEST_SUITE_P(Results, MilestoneTable,
                         ::testing::Values(MilestoneCase{"first_level", 1, 0, 0, 0.0f, 1 / 6.0f},
                                           MilestoneCase{"fifth_level", 5, 4, 4, 4 / 6.0f, 5 / 6.0f},
                                           MilestoneCase{"sixth_level", 6, 6, -1, 1.0f, 1.0f},
                                           MilestoneCase{"seventh_starts_over", 7, 0, 0, 0.0f, 1 / 6.0f},
                                           MilestoneCase{"twelfth_level", 12, 6, -1, 1.0f, 1.0f},
                                           MilestoneCase{"fourteenth_level", 14, 1, 1, 1 / 6.0f, 2 / 6.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- paying once ---

// After a choice the blocker takes the taps, and a second choice (or a second press that
// reaches the handler) pays nothing: every screen pays once until it is opened again.
TEST(Results, EveryScreenPaysOnceUntilItIsOpenedAgain) {
  ScreensRun run(ResultsScene(3, 1, false));
  ASSERT_TRUE(run.Loaded());
  ASSERT_TRUE(run.WaitForRewarded());
  // Scripted before the first opening, so a second choice that slipped through would earn a reward
  // and show in the coins. It is used up by the Claim of the second opening.
  run.NextRewarded(ShowOutcome::WatchToEnd);
  run.UI().Show<game::PanelDoneWave>();
  run.Seconds(3.1);
  ASSERT_TRUE(run.Tap("PanelDoneWave/NoThanks"));
  EXPECT_TRUE(run.IsShown("PanelDoneWave/BlockRaycast"));
  // These taps still return true: the buttons are active and the touch is sent, but the blocker
  // lies above them.
  ASSERT_TRUE(run.Tap("PanelDoneWave/NoThanks"));
  ASSERT_TRUE(run.Tap("PanelDoneWave/Claim"));
  // Calling the handlers directly goes past the blocker, so here the panel itself has to refuse a
  // second choice.
  run.UI().Get<game::PanelDoneWave>()->NoThanks();
  run.UI().Get<game::PanelDoneWave>()->Claim_OnClick();
  run.Seconds(3);
  EXPECT_EQ(run.Data().COIN(), kStartCoins + 200);
  EXPECT_EQ(run.reloads, 1);
  EXPECT_EQ(run.Logged(game::result_screen::kRewardWin), 0);
  // Opened again (the developer scene does), it takes one choice again.
  run.UI().Show<game::PanelDoneWave>();
  run.Seconds(3.1);
  EXPECT_FALSE(run.IsShown("PanelDoneWave/BlockRaycast"));
  ASSERT_TRUE(run.Tap("PanelDoneWave/Claim"));
  run.Seconds(3);
  // 200 from the plain choice of the first opening and 600 from the advertised one of the second.
  EXPECT_EQ(run.Data().COIN(), kStartCoins + 800);
  EXPECT_EQ(run.reloads, 2);
}

// The screen closes before the coins arrive (here with the panel manager; the reload does the
// same as its scene goes): the coins granted at the choice stay paid once, and nothing more
// comes later.
TEST(Results, AFlightCutShortByItsScreenClosingPaysOnce) {
  for (Screen s : {Screen::DoneWave, Screen::GameWin, Screen::Bonus}) {
    // Level 3 is no multiple of six, so a reload would be due on each screen, and its absence at
    // the end means something.
    ScreensRun run(ResultsScene(3, 2, false));
    ASSERT_TRUE(run.Loaded());
    Open(run, s);
    run.Seconds(3.1);
    ASSERT_TRUE(run.Tap(PanelName(s) + (s == Screen::Bonus ? "/NoThanksCoin" : "/NoThanks")));
    const int64_t paid = s == Screen::Bonus ? kCoinBonus : 200;
    // Well inside the flight, which has not landed at 0.9 s; the coins are nevertheless in the
    // record already.
    run.Seconds(0.3);
    EXPECT_EQ(run.Data().COIN(), kStartCoins + paid);
    if (s == Screen::DoneWave) run.UI().Hide<game::PanelDoneWave>();
    if (s == Screen::GameWin) run.UI().Hide<game::PanelGameWin>();
    if (s == Screen::Bonus) run.UI().Hide<game::PanelGameWinBonus>();
    run.Seconds(0.25);
    EXPECT_EQ(run.Data().COIN(), kStartCoins + paid);
    EXPECT_EQ(run.Stored()->Coin, kStartCoins + paid);
    // Long enough for the flight and the 1.5 s reload delay to have ended, so a late payment or
    // reload would show in the checks below.
    run.Seconds(3);
    EXPECT_EQ(run.Data().COIN(), kStartCoins + paid);
    EXPECT_EQ(run.reloads, 0) << "its reload went with it";
  }
}

}  // namespace
}  // namespace screenstest
