// The spin wheel on the project's records, with the shared random generator seeded: where the
// wheel stops, the weighted pick without repeats in a cycle, what each slot pays and saves,
// slots that fall back to coins, the free spin's cooldown, spins after an advertisement, and
// that a spin always ends (closing mid-spin pays at once; no second spin while one runs).
#include "meta_fixture.h"

#include "engine/core/number_text.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"
#include "game/ui/panel_spin.h"
#include "game/ui/ui_item_spin_reward.h"
#include "game/ui/timed_buttons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace metatest {
namespace {

using game::PanelSpin;
using game::SpinRewardInfo;
using game::TypeSpinReward;

// Coins by slot index. For a slot that offers an item this is the amount it pays once no item is
// left to give.
const int kCoins[] = {100, 300, 250, 400, 500, 1000};

// The fixed seed makes the picks repeat from run to run; tests that need other picks pass their
// own.
MetaOptions SpinScene(std::function<void(game::DataManager&)> before = {}, unsigned seed = 7) {
  MetaOptions o;
  o.seed = seed;
  o.canvasObjects = {Instance("spin", "prefabs/panels/PanelSpin.json")};
  o.before = std::move(before);
  return o;
}

PanelSpin* Spin(MetaRun& run) { return run.UI().Get<PanelSpin>(); }

void Open(MetaRun& run) {
  run.UI().Show<PanelSpin>();
  run.Seconds(0.6);
}

float Mod360(float a) {
  // fmod keeps the sign of its first argument, so a negative angle needs one more turn: slot 5
  // rests at 150 - 300 = -150, which becomes 210.
  float r = std::fmod(a, 360.0f);
  return r < 0 ? r + 360 : r;
}

float WheelAngle(MetaRun& run) { return Spin(run)->Wheel()->Content()->LocalEulerAngles().z; }

// Takes in the normal weapons only, as the wheel gives no VIP weapon. It changes the records in
// memory, and its callers save afterwards.
void OwnEverything() {
  for (auto& s : game::SkinConfig::I()->SkinInfoSOs()) s->Unlock();
  for (auto& w : game::WeaponConfig::I()->Normals()) w->Unlock();
}

// --- the wheel ---------------------------------------------------------------------------------

TEST(SpinWheelTurn, TheWheelComesToRestOnThePickedSlotFromWhereverItStood) {
  struct Case {
    int slot;
    float start;
    float rest;
  };
  // The rest angle is 150 - 60 * slot, brought into 0 to 360: slot 3 gives -30, so 330. The starts
  // include one just short of a full turn and two that already stand on their target.
  const Case cases[] = {{3, 0, 330}, {0, 150, 150}, {5, 359.5f, 210}, {1, 90, 90}};
  MetaRun run(SpinScene());
  ASSERT_TRUE(run.Loaded());
  Open(run);
  game::SpinWheel* wheel = Spin(run)->Wheel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    wheel->Content()->SetLocalEulerAngles({0, 0, c.start});
    int ended = 0;
    ASSERT_TRUE(wheel->Spin(c.slot, [&] { ++ended; }));
    // The refused call must not replace the first callback either: if its own ran, ended would
    // jump by 100 instead of reaching 1.
    EXPECT_FALSE(wheel->Spin(c.slot, [&] { ended += 100; })) << "no second spin while one runs";
    // Two checks frame the turn: still running after 2.5 s with no callback, at rest after 5.1 s
    // with exactly one.
    run.Seconds(2.5);
    EXPECT_TRUE(wheel->spinning);
    EXPECT_EQ(ended, 0);
    run.Seconds(2.6);
    EXPECT_FALSE(wheel->spinning);
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(Mod360(WheelAngle(run)), c.rest, 0.05f);
    // 1950 is five full turns plus 150. Slot 3 gives 1770, which is four turns plus 330, the same
    // rest angle as in the table.
    EXPECT_FLOAT_EQ(wheel->TargetAngle(c.slot), 1950.0f - 60.0f * c.slot);
  }
}

// --- the pick ----------------------------------------------------------------------------------

TEST(SpinPick, TheFirstPickOfACycleFollowsTheWeights) {
  MetaRun run(SpinScene());
  ASSERT_TRUE(run.Loaded());
  Open(run);
  // The weights add up to 100, so dividing by 100 gives each slot's expected share.
  const int weights[] = {30, 10, 25, 10, 15, 10};
  const int draws = 20000;
  int counts[6] = {};
  // Seeded again after opening, so the draws do not depend on how many numbers the opening used
  // up.
  vd::Random::Seed(2024);
  // Only the pick is called and no wheel turns, so no slot is marked as received and each draw
  // counts as the first of a cycle.
  for (int i = 0; i < draws; ++i) ++counts[Spin(run)->GetRandomReward()];
  // The margin is wide for 20,000 draws: slot 0 may come up between 5,700 and 6,300 times.
  for (int s = 0; s < 6; ++s) EXPECT_NEAR(counts[s] / double(draws), weights[s] / 100.0, 0.015) << "slot " << s;
}

// A whole cycle of six spins, seeded: every slot comes once, each pays what it showed, the
// save holds it, and the sixth spin fills the slots anew.
TEST(SpinPick, ACycleWinsEverySlotOnceAndPaysWhatEachShowed) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    MetaRun run(SpinScene({}, seed));
    ASSERT_TRUE(run.Loaded());
    Open(run);
    PanelSpin* spin = Spin(run);
    std::set<int> won;
    for (int k = 0; k < 6; ++k) {
      // These are copies on purpose. The spin changes the owned lists and the sixth one refills
      // the slots, so the prize must be read from what was shown before.
      const std::vector<SpinRewardInfo> before = spin->Rewards();
      const auto skins = run.Data().SaveData().DataSkins;
      const auto weapons = run.Data().SaveData().DataWeapons;
      const int64_t coins = run.Data().COIN();
      // Calling the handler directly passes over the button's cooldown, which would otherwise
      // allow one free spin in four hours.
      spin->FreeSpin_OnClick();
      const int id = spin->IdReward();
      // insert reports false in second when the slot is already in the set.
      EXPECT_TRUE(won.insert(id).second) << "slot " << id << " came twice in a cycle";
      run.Seconds(5.1);
      EXPECT_NEAR(Mod360(WheelAngle(run)), Mod360(150.0f - 60.0f * id), 0.05f);
      // The sixth spin is left out because it clears the marks for the next cycle.
      if (k < 5) {
        EXPECT_TRUE(spin->Slot(id)->IsReceived());
      }
      const SpinRewardInfo& prize = before[static_cast<size_t>(id)];
      auto& save = run.Data().SaveData();
      switch (prize.Type) {
        case TypeSpinReward::Coin:
          EXPECT_EQ(prize.Count, kCoins[id]);
          run.Seconds(1.1);  // the coin flight
          EXPECT_EQ(run.Data().COIN(), coins + prize.Count);
          break;
        case TypeSpinReward::Skin:
          EXPECT_EQ(save.DataSkins.size(), skins.size() + 1);
          // New items join the end of the list, so the last entry must be the one the slot showed.
          // IDItem holds the enum value as a plain int.
          EXPECT_EQ(static_cast<int>(save.DataSkins.back()), prize.IDItem);
          EXPECT_TRUE(run.Find("ReceiveSkin")->ActiveSelf());
          break;
        case TypeSpinReward::Weapon:
          EXPECT_EQ(save.DataWeapons.size(), weapons.size() + 1);
          EXPECT_EQ(static_cast<int>(save.DataWeapons.back()), prize.IDItem);
          EXPECT_FALSE(game::WeaponConfig::I()->Get(save.DataWeapons.back())->IsVip);
          break;
      }
      auto stored = run.Stored();
      EXPECT_EQ(stored->Coin, run.Data().COIN());
      EXPECT_EQ(stored->DataSkins, save.DataSkins) << "an item is saved when it is won";
      EXPECT_EQ(stored->DataWeapons, save.DataWeapons);
      // Lets the reveal of a won item pass before the next spin begins.
      run.Seconds(2.1);
    }
    EXPECT_EQ(won.size(), 6u);
    EXPECT_TRUE(spin->Received().empty()) << "the sixth spin starts a new cycle";
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(spin->Slot(i)->IsReceived());
  }
}

TEST(SpinPick, WithEverythingOwnedTheItemSlotsPayCoins) {
  MetaRun run(SpinScene([](game::DataManager& d) {
    OwnEverything();
    d.Save();
  }));
  ASSERT_TRUE(run.Loaded());
  Open(run);
  PanelSpin* spin = Spin(run);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(spin->Rewards()[i].Type, TypeSpinReward::Coin) << i;
    EXPECT_EQ(spin->Rewards()[i].Count, kCoins[i]) << i;
    EXPECT_EQ(run.TextOf("Slot" + std::to_string(i) + "/Text"), vd::FormatThousands(kCoins[i]));
  }
  // Slot 1 offers a skin on a new save, so its picture and scale must both have been changed to
  // those of a coin slot.
  EXPECT_EQ(spin->Slot(1)->Icon()->GetSprite()->ReferencePath(), "sprites/ui/glyph_coin.json");
  EXPECT_FLOAT_EQ(spin->Slot(1)->Icon()->GetTransform().LocalScale().x, 1.0f);
  for (int k = 0; k < 6; ++k) {
    spin->FreeSpin_OnClick();
    // Covers the turn of about 5 s and the coin flight after it.
    run.Seconds(6.2);
  }
  // Six spins make one cycle and win each slot once, so the total is 2,550 in whatever order they
  // come.
  EXPECT_EQ(run.Data().COIN(), 100 + 300 + 250 + 400 + 500 + 1000);
  EXPECT_EQ(run.Stored()->Coin, run.Data().COIN());
}

TEST(SpinPick, TwoSkinSlotsOfferTheFirstLockedSkinAndReopeningFillsAnew) {
  MetaRun run(SpinScene());
  ASSERT_TRUE(run.Loaded());
  Open(run);
  PanelSpin* spin = Spin(run);
  // Asked before any spin, while the answer is still the skin that was locked when the slots were
  // filled.
  game::SkinInfoSO* first = game::SkinConfig::I()->GetLock();
  EXPECT_EQ(spin->Rewards()[1].Type, TypeSpinReward::Skin);
  EXPECT_EQ(spin->Rewards()[1].IDItem, static_cast<int>(first->TypeSkin));
  EXPECT_TRUE(spin->Slot(1)->Icon()->GetObject().ActiveSelf());
  EXPECT_FALSE(spin->Slot(1)->Label()->GetObject().ActiveSelf()) << "an item slot shows no count";
  EXPECT_EQ(spin->Slot(1)->Icon()->GetTransform().LocalPosition(), vd::Vec3(300, 0, 0));
  // Slot 3 holds its icon at 285 where slot 1 has 300, so the distance from the centre is set for
  // each slot.
  EXPECT_EQ(spin->Slot(3)->Icon()->GetTransform().LocalPosition(), vd::Vec3(285, 0, 0));

  spin->FreeSpin_OnClick();
  run.Seconds(6);
  // One slot is marked when the panel closes, so the empty list after reopening shows that the
  // cycle was dropped and not merely unused.
  ASSERT_EQ(spin->Received().size(), 1u);
  run.UI().Hide<PanelSpin>();
  run.Seconds(0.5);
  Open(run);
  EXPECT_TRUE(spin->Received().empty());
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(spin->Slot(i)->IsReceived());
}

// --- a spin always ends ----------------------------------------------------------------------

TEST(SpinEnds, ClosingMidSpinStopsTheWheelOnItsSlotAndShowsThePrizeAtOnce) {
  for (unsigned seed : {4u, 5u, 6u, 8u}) {
    SCOPED_TRACE(seed);
    MetaRun run(SpinScene(
        [](game::DataManager& d) {
          // With all items owned every slot pays coins, so the same checks hold whichever slot the
          // seed picks.
          OwnEverything();
          d.Save();
        },
        seed));
    ASSERT_TRUE(run.Loaded());
    Open(run);
    PanelSpin* spin = Spin(run);
    ASSERT_TRUE(run.Tap("FreeSpin"));
    const int id = spin->IdReward();
    // The new save starts with no coins, so the stored amount is exactly this slot's prize.
    EXPECT_EQ(run.Stored()->Coin, kCoins[id]) << "paid and saved as the spin starts";
    run.Seconds(2);
    ASSERT_TRUE(spin->Wheel()->spinning);
    run.UI().Hide<PanelSpin>();
    run.Seconds(0.5);
    EXPECT_FALSE(spin->Wheel()->spinning);
    EXPECT_EQ(run.Data().COIN(), kCoins[id]);
    EXPECT_EQ(run.Stored()->Coin, kCoins[id]);
    // The wheel stands on its slot half a second after closing, though the turn had about 3 s
    // left.
    EXPECT_NEAR(Mod360(WheelAngle(run)), Mod360(150.0f - 60.0f * id), 0.05f);
    // Runs well past the moment when the turn would have ended, so a second payment from a
    // leftover callback would show up here.
    run.Seconds(6);
    EXPECT_EQ(run.Data().COIN(), kCoins[id]) << "paid once";
    // The next opening spins again (by advertisement: the free spin is cooling down).
    Open(run);
    EXPECT_FALSE(run.Get<vd::Button>("FreeSpin")->Interactable());
    spin->WatchAdsSpin_OnClick();
    ASSERT_TRUE(run.WaitForRewarded());
  }
}

// A skin won as the screen closes is owned and saved; its reveal does not wait for the next
// opening.
TEST(SpinEnds, AnItemWonAsTheScreenClosesLeavesNoRevealBehind) {
  // Looks for a seed whose first pick is a skin slot. Each try needs a new run because the seed is
  // set when the run is made.
  for (unsigned seed = 1; seed < 40; ++seed) {
    MetaRun run(SpinScene({}, seed));
    ASSERT_TRUE(run.Loaded());
    Open(run);
    PanelSpin* spin = Spin(run);
    spin->FreeSpin_OnClick();
    // The pick is fixed by the click, so the prize can be read while the wheel still turns.
    const SpinRewardInfo prize = spin->Rewards()[static_cast<size_t>(spin->IdReward())];
    if (prize.Type != TypeSpinReward::Skin) continue;
    run.Seconds(1);
    run.UI().Hide<PanelSpin>();
    run.Seconds(0.5);
    EXPECT_EQ(static_cast<int>(run.Stored()->DataSkins.back()), prize.IDItem);
    Open(run);
    EXPECT_FALSE(run.Find("ReceiveSkin")->ActiveSelf());
    return;
  }
  // Without this the test would pass having checked nothing if no seed gave a skin.
  FAIL() << "no seed picked the skin slot first";
}

TEST(SpinEnds, NoSecondSpinStartsAndNoAdvertisementIsAskedWhileTheWheelTurns) {
  MetaRun run(SpinScene());
  ASSERT_TRUE(run.Loaded());
  Open(run);
  // An advertisement is ready, so the count of 0 below means that none was asked for.
  ASSERT_TRUE(run.WaitForRewarded());
  PanelSpin* spin = Spin(run);
  ASSERT_TRUE(run.Tap("FreeSpin"));
  const int id = spin->IdReward();
  run.Seconds(1);
  // Both handlers are called directly, past the disabled buttons, so they have to refuse by
  // themselves.
  spin->FreeSpin_OnClick();
  spin->WatchAdsSpin_OnClick();
  EXPECT_EQ(spin->IdReward(), id);
  // While it turns the spin buttons take no press at all (the free spin's cooldown included).
  EXPECT_FALSE(run.Get<vd::Button>("AdSpin")->IsInteractable());
  ASSERT_TRUE(run.Tap("AdSpin"));
  // The tap lands on the button but uses nothing: all 5 advertised spins are left.
  EXPECT_EQ(run.Get<game::ButtonDayCount>("AdSpin")->CurCount(), 5);
  run.Seconds(3);
  EXPECT_EQ(run.RewardedShown(), 0);
  EXPECT_EQ(run.Events("Reward_Spin"), 0);
  run.Seconds(2);
  // One entry, from the first spin, although three more were tried while it ran.
  EXPECT_EQ(spin->Received(), std::vector<int>{id});
  EXPECT_TRUE(run.Get<vd::Button>("AdSpin")->IsInteractable());
}

// --- the free spin and the advertised spins ------------------------------------------------------

TEST(SpinButtons, TheFreeSpinCoolsDownForFourHoursAndAdvertisedSpinsLogWhenTheyStart) {
  MetaRun run(SpinScene());
  ASSERT_TRUE(run.Loaded());
  Open(run);
  ASSERT_TRUE(run.WaitForRewarded());
  PanelSpin* spin = Spin(run);
  EXPECT_TRUE(run.Get<vd::Button>("FreeSpin")->Interactable());
  ASSERT_TRUE(run.Tap("FreeSpin"));
  EXPECT_TRUE(spin->Wheel()->spinning);
  EXPECT_EQ(run.Prefs().GetString("ButtonClockCountFreeSpin"), "2024-05-01 16:00:00");
  // The cooldown starts with the tap and not when the wheel stops, so the full four hours show
  // while it still turns.
  EXPECT_EQ(run.TextOf("FreeSpin/ClockBoard/Time"), "4h0m");
  // After 8 s the wheel is at rest, so only the cooldown can still hold the free spin back; the
  // other button is free again.
  run.Seconds(8);
  EXPECT_FALSE(run.Get<vd::Button>("FreeSpin")->IsInteractable()) << "cooling down";
  EXPECT_TRUE(run.Get<vd::Button>("AdSpin")->IsInteractable());

  // An advertisement closed early spins nothing and spends no use; a watched one spins, logs
  // and spends one.
  run.NextRewarded(false);
  ASSERT_TRUE(run.Tap("AdSpin"));
  run.Seconds(2);
  EXPECT_FALSE(spin->Wheel()->spinning);
  EXPECT_EQ(run.Events("Reward_Spin"), 0);
  EXPECT_EQ(run.TextOf("AdSpinLeft"), "5 left");
  ASSERT_TRUE(run.WaitForRewarded());
  run.NextRewarded(true);
  ASSERT_TRUE(run.Tap("AdSpin"));
  ASSERT_TRUE(run.RunUntil([&] { return spin->Wheel()->spinning; }, 5));
  // The event is already logged and the use spent when the wheel begins to turn.
  EXPECT_EQ(run.Events("Reward_Spin"), 1);
  EXPECT_EQ(run.TextOf("AdSpinLeft"), "4 left");
  run.Seconds(6);
  // The free spin and the watched one, both in the same cycle because the panel stayed open.
  EXPECT_EQ(spin->Received().size(), 2u);

  // Four hours on, the next opening finds the free spin ready.
  vd::DeviceClock::Advance(4 * 3600 + 1);
  // The clock has moved one second past the four hours. The panel is closed and opened again so
  // that the button compares its stored time with it.
  run.UI().Hide<PanelSpin>();
  run.Seconds(0.5);
  Open(run);
  EXPECT_TRUE(run.Get<vd::Button>("FreeSpin")->IsInteractable());
}

}  // namespace
}  // namespace metatest
