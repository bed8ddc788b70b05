// The shop on the project's records: the tab bar, the ability badge, the grids and their
// selection, the weapon for 1,000 coins and the skin for an advertisement (coins short,
// exactly enough, nothing left, the advertisement watched or closed early), the coin offers,
// a skin that brings a weapon, and the fighter's skins taking the shop's state. After each
// unlock the save file holds what the grid shows.
#include "meta_fixture.h"

#include "fixtures/sfx_log.h"

#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/core/number_text.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/event_manager.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"
#include "game/fighters/character_skin.h"
#include "game/ui/panel_shop.h"
#include "game/ui/pop_up_random.h"
#include "game/ui/sprite_of.h"
#include "game/ui/timed_buttons.h"
#include "game/ui/ui_tab_skin.h"
#include "game/ui/ui_tab_weapon.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace metatest {
namespace {

using game::PanelShop;
using game::TypeSkin;
using game::TypeWeapon;

// The shop, and a fighter's skin beside the canvas (switched off) that listens to it.
MetaOptions ShopScene(std::function<void(game::DataManager&)> before = {}) {
  // Both arguments can be left out: with no hook the run starts from the fixture's own records.
  MetaOptions o;
  o.canvasObjects = {Instance("shop", "prefabs/panels/PanelShop.json")};
  // The skin starts inactive under an active parent, so a test decides when its component is
  // switched on. The root and hit children are the two bones that the pose test tells apart.
  o.sceneObjects = {R"({"id": "wrap", "name": "Fighter", "children": [
      {"id": "skin", "name": "Skin", "active": false, "components": [{"type": "CharacterSkin", "_renders": ["hat"],
         "_rootBone": "root", "_hitBone": "hit"}],
       "children": [{"id": "root"}, {"id": "hit"}, {"id": "hat", "components": [{"type": "SkinnedMeshRenderer"}]}]}]})"};
  // The hook changes the records before the panel is used. It may reach the weapon and skin
  // configs through I(), as several tests below do.
  o.before = std::move(before);
  return o;
}

PanelShop* Shop(MetaRun& run) { return run.UI().Get<PanelShop>(); }

// The tab is picked after Show, and half a second of game time passes before the caller taps or
// reads anything. It may be called again while the shop is open, which just moves to another tab.
void OpenShop(MetaRun& run, int tab) {
  run.UI().Show<PanelShop>();
  Shop(run)->OpenTab(tab);
  run.Seconds(0.5);
}

// The weapon tab comes from the panel's own accessor, the skin tab by its object name in the
// scene.
game::UITabWeapon* WeaponTab(MetaRun& run) { return Shop(run)->UITabWeapon(); }
game::UITabSkin* SkinTab(MetaRun& run) { return run.Get<game::UITabSkin>("TabSkin"); }

// What the weapon grid shows, cell by cell: the weapon of each owned cell, until the first lock.
std::vector<TypeWeapon> WeaponGrid(MetaRun& run) {
  std::vector<TypeWeapon> out;
  for (auto& cell : WeaponTab(run)->Cells()) {
    // Stopping at the first lock makes a gap visible: cells owned, owned, locked, owned give two
    // entries, which no longer equal a saved list of three.
    if (cell->IsLocked()) break;
    out.push_back(cell->Weapon()->TypeWeapon);
  }
  return out;
}
// The same reading for the skin grid: owned cells from the start, ending at the first lock.
std::vector<TypeSkin> SkinGrid(MetaRun& run) {
  std::vector<TypeSkin> out;
  for (auto& cell : SkinTab(run)->Cells()) {
    if (cell->IsLocked()) break;
    out.push_back(cell->Skin()->TypeSkin);
  }
  return out;
}

TEST(ShopTabs, EachTabButtonShowsItsTabAndLightsOnlyItsHighlight) {
  MetaRun run(ShopScene());
  ASSERT_TRUE(run.Loaded());
  OpenShop(run, 2);
  const char* tabs[] = {"TabWeapon", "TabSkin", "TabCoin"};
  const char* buttons[] = {"TabWeapons", "TabSkins", "TabCoins"};
  // The argument is the index of the one tab that may be open. The tab is judged by its object's
  // active flag, the highlight by whether its Image component is enabled.
  auto check = [&](int open) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(run.Find(tabs[i])->ActiveSelf(), i == open) << tabs[i];
      EXPECT_EQ(run.Find(std::string(buttons[i]) + "/Highlight")->GetComponent<vd::Image>()->Enabled(), i == open);
    }
  };
  check(2);
  // The round ends by going back from 2 to 1, so a tab must also close when an earlier one is
  // opened.
  for (int i : {0, 1, 2, 1}) {
    ASSERT_TRUE(run.Tap(buttons[i]));
    check(i);
  }
  // Three is one past the last tab. The panel has to take it without opening anything.
  Shop(run)->OpenTab(3);
  // No index equals -1, so this expects all three tabs closed and all three highlights off.
  check(-1);
}

TEST(ShopBadge, TheSelectedWeaponsFlagsPickOneBadge) {
  struct Case {
    bool breaksWeapons, breaksShields;
    bool weaponBadge, shieldBadge;
  };
  // With both flags set the weapon badge wins and the shield badge stays off, so at most one badge
  // shows in any case.
  const Case cases[] = {
      {false, false, false, false}, {true, false, true, false}, {false, true, false, true}, {true, true, true, false}};
  MetaRun run(ShopScene());
  ASSERT_TRUE(run.Loaded());
  // This is the config's own record, reached by pointer, so the flags written below are what the
  // shop reads.
  game::WeaponInfoSO* sword = game::WeaponConfig::I()->Get(TypeWeapon::Sword);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "breaks weapons " << c.breaksWeapons << ", shields " << c.breaksShields);
    sword->IsBreakOtherWeapon = c.breaksWeapons;
    sword->IsBreakShield = c.breaksShields;
    run.Data().SaveData().WeaponSelected = TypeWeapon::Sword;
    // The selection above is written without an event, so the shop is closed and opened again to
    // make it work out the badge afresh for each case.
    run.UI().Hide<PanelShop>();
    run.Seconds(0.5);
    OpenShop(run, 0);
    EXPECT_EQ(Shop(run)->ShowsWeaponBadge(), c.weaponBadge);
    EXPECT_EQ(Shop(run)->ShowsShieldBadge(), c.shieldBadge);
  }
  // The badge follows a selection made while the shop is open.
  sword->IsBreakOtherWeapon = sword->IsBreakShield = false;
  // A second weapon takes the flag while the sword's flags are cleared, so a badge still worked
  // out from the sword would stay dark.
  game::WeaponInfoSO* other = game::WeaponConfig::I()->Get(TypeWeapon::Axe);
  other->IsBreakOtherWeapon = true;
  run.Data().SaveData().WeaponSelected = TypeWeapon::Axe;
  // Writing the save field tells nobody. This event is what the open shop hears.
  game::EventManager::OnPlayerChangeWeapon.Invoke();
  EXPECT_TRUE(Shop(run)->ShowsWeaponBadge());
}

// --- the weapon for coins -------------------------------------------------------------------

struct BuyCase {
  // Serves both as the printed form of the case and as the suffix of the generated test's name.
  const char* name;
  int64_t coins;
  // Unlocks the whole list of normal weapons beforehand, leaving nothing to sell.
  bool allOwned;
  // The expected outcome: true only where the coins reach 1,000 and a normal weapon is still
  // locked.
  bool bought;
};
// GoogleTest finds this overload by name and prints the case's name instead of its raw bytes.
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class WeaponForCoins : public ::testing::TestWithParam<BuyCase> {};

TEST_P(WeaponForCoins, PaysAThousandAndOwnsSelectsAndSavesAtOnce) {
  const BuyCase c = GetParam();
  // Capturing c by reference holds because c is declared before run and so outlives it.
  MetaRun run(ShopScene([&c](game::DataManager& d) {
    d.SaveData().Coin = c.coins;
    if (c.allOwned) {
      for (auto& w : game::WeaponConfig::I()->Normals()) w->Unlock();
    }
    // Saving here makes the file agree with the records in memory before the purchase is tried.
    d.Save();
  }));
  ASSERT_TRUE(run.Loaded());
  OpenShop(run, 0);
  const auto before = WeaponGrid(run);
  EXPECT_EQ(run.Find("BuyWeapon")->ActiveSelf(), !c.allOwned);
  // Only the coins decide this flag: 999 gives false and 1,000 gives true. The case with nothing
  // left has 5,000 coins, so its button is hidden yet still interactable.
  EXPECT_EQ(run.Get<vd::Button>("BuyWeapon")->Interactable(), c.coins >= 1000) << "greyed while the coins are short";
  if (c.allOwned) {
    // The button left over from before the last weapon was won elsewhere.
    run.Find("BuyWeapon")->SetActive(true);
  }
  // Forces the press through even with 999 coins, so the purchase itself must refuse and not just
  // the greyed button.
  run.Get<vd::Button>("BuyWeapon")->SetInteractable(true);
  ASSERT_TRUE(run.Tap("BuyWeapon"));

  auto& save = run.Data().SaveData();
  // A refused purchase leaves no trace: the coins are unchanged, no reveal opens and the grid is
  // the same as before the tap.
  if (!c.bought) {
    EXPECT_EQ(save.Coin, c.coins);
    EXPECT_FALSE(WeaponTab(run)->PopUp()->GetObject().ActiveSelf());
    EXPECT_EQ(WeaponGrid(run), before);
    return;
  }
  // Paid and granted at once, before the reveal has shown anything.
  ASSERT_EQ(save.DataWeapons.size(), before.size() + 1);
  // New weapons go to the end of the owned list, and the size check above has shown that exactly
  // one was added, so the last entry is the prize.
  TypeWeapon won = save.DataWeapons.back();
  // A reading of the save file taken straight after the tap. The grid is compared with it again
  // once the reveal is over.
  auto stored = run.Stored();
  // The price comes off once: 1,000 becomes 0 and 5,000 becomes 4,000.
  EXPECT_EQ(save.Coin, c.coins - 1000);
  EXPECT_EQ(stored->Coin, save.Coin);
  EXPECT_EQ(stored->DataWeapons, save.DataWeapons);
  EXPECT_EQ(stored->WeaponSelected, won);
  EXPECT_FALSE(game::WeaponConfig::I()->Get(won)->IsVip) << "only normal weapons are sold";
  EXPECT_TRUE(WeaponTab(run)->PopUp()->GetObject().ActiveSelf());
  EXPECT_EQ(WeaponGrid(run), before) << "the grid waits for the reveal";
  // The icons roll past the window and land on the prize.
  vd::Transform* reel = WeaponTab(run)->PopUp()->Item()->GetTransform().Parent();
  // At 0.3 s the reel must be moving but not yet home, so the position is only held to a wide
  // range.
  run.Seconds(0.3);
  const float rolling = reel->LocalPosition().y;
  EXPECT_GT(rolling, 100.0f);
  EXPECT_LT(rolling, 2000.0f);
  run.Seconds(1.5);
  // The prize is a child of the reel, so the reel rests where its own y cancels the prize's. A
  // prize at y -1200 would need the reel at 1200, which puts it in the middle of the window.
  EXPECT_NEAR(reel->LocalPosition().y, -WeaponTab(run)->PopUp()->Item()->GetTransform().LocalPosition().y, 1.0f);
  EXPECT_EQ(WeaponTab(run)->PopUp()->Item()->GetSprite(),
            game::SpriteOf(game::WeaponConfig::I()->Get(won)->Icon.Get()));
  // This makes 2.6 s since the tap, just short of the 2.75 s end; the next 0.3 s step reaches 2.9
  // s, just past it. The pair pins the length of the reveal from both sides.
  run.Seconds(0.8);
  EXPECT_TRUE(WeaponTab(run)->PopUp()->IsRevealing());
  run.Seconds(0.3);
  EXPECT_FALSE(WeaponTab(run)->PopUp()->GetObject().ActiveSelf()) << "the reveal lasts 2.75 s";

  std::vector<TypeWeapon> shown = WeaponGrid(run);
  EXPECT_EQ(shown, stored->DataWeapons) << "the grid is the stored owned list, in the order won";
  // Owned cells fill from the front, so the newest weapon sits at the last owned index.
  auto& cell = WeaponTab(run)->Cells()[shown.size() - 1];
  EXPECT_TRUE(cell->IsSelected());
  // The icon starts enlarged as the reveal closes and is back at scale 1 after another 1.1 s,
  // which is checked below.
  EXPECT_GT(cell->IconImage()->GetTransform().LocalScale().x, 1.5f) << "the prize flies into its cell";
  run.Seconds(1.1);
  EXPECT_FLOAT_EQ(cell->IconImage()->GetTransform().LocalScale().x, 1.0f);
  int selected = 0;
  // Each bool adds 0 or 1, so a total of 1 means the old weapon's mark was cleared when the new
  // one was set.
  for (auto& other : WeaponTab(run)->Cells()) selected += other->IsSelected();
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(run.TextOf("MoneyBoard/Label"), vd::FormatThousands(stored->Coin));
}

// 999 and 1,000 lie on either side of the price. The last argument turns each name into a test
// name, so the names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Coins, WeaponForCoins,
                         ::testing::Values(BuyCase{"CoinsShort", 999, false, false},
                                           BuyCase{"ExactlyEnough", 1000, false, true},
                                           BuyCase{"Plenty", 5000, false, true},
                                           BuyCase{"NothingLeft", 5000, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WeaponForCoinsLast, TheBuyButtonGoesWhenTheLastNormalWeaponIsBought) {
  MetaRun run(ShopScene([](game::DataManager& d) {
    auto& normals = game::WeaponConfig::I()->Normals();
    // Leaves exactly the last normal weapon locked. Comparing i + 1 with the size avoids size() -
    // 1, which would wrap around on an empty list.
    for (size_t i = 0; i + 1 < normals.size(); ++i) normals[i]->Unlock();
    d.SaveData().Coin = 1000;
    d.Save();
  }));
  ASSERT_TRUE(run.Loaded());
  OpenShop(run, 0);
  ASSERT_TRUE(run.Find("BuyWeapon")->ActiveSelf());
  ASSERT_TRUE(run.Tap("BuyWeapon"));
  // Long enough for the whole 2.75 s reveal, after which the grid and the button are brought up to
  // date.
  run.Seconds(3);
  EXPECT_EQ(run.Data().COIN(), 0);
  // With one weapon locked the random pick has a single possible result, so the prize can be
  // named.
  EXPECT_EQ(run.Data().SaveData().DataWeapons.back(), game::WeaponConfig::I()->Normals().back()->TypeWeapon);
  EXPECT_FALSE(run.Find("BuyWeapon")->ActiveSelf());
}

// --- the skin for an advertisement ------------------------------------------------------------

TEST(SkinForAd, AWatchedAdvertisementOwnsSelectsAndSavesARandomLockedSkin) {
  MetaRun run(ShopScene());
  ASSERT_TRUE(run.Loaded());
  OpenShop(run, 1);
  ASSERT_TRUE(run.WaitForRewarded());
  const auto before = SkinGrid(run);
  // A new save owns just the blue skin. The later size of 2 and the cell index 1 both rest on
  // this.
  ASSERT_EQ(before, std::vector<TypeSkin>{TypeSkin::Blue});
  // The outcome of the next advertisement has to be set before the tap that asks for it.
  run.NextRewarded(true);
  ASSERT_TRUE(run.Tap("BuySkin"));
  // The reward comes some frames after the tap, so the test waits for the list to grow. It checks
  // the save file at that moment and not after the reveal.
  ASSERT_TRUE(run.RunUntil([&] { return run.Data().SaveData().DataSkins.size() == 2; }, 5));
  TypeSkin won = run.Data().SaveData().DataSkins.back();
  auto stored = run.Stored();
  EXPECT_EQ(stored->DataSkins, run.Data().SaveData().DataSkins) << "saved at once";
  EXPECT_EQ(stored->SkinSelected, won);
  EXPECT_EQ(run.Events("Reward_Unlock_Skin"), 1);
  EXPECT_TRUE(SkinTab(run)->PopUp()->IsRevealing());
  run.Seconds(3);
  EXPECT_EQ(SkinGrid(run), stored->DataSkins);
  // Cell 0 holds the blue skin, so the won one lands in cell 1 and takes the mark from it.
  EXPECT_TRUE(SkinTab(run)->Cells()[1]->IsSelected());
  EXPECT_FALSE(SkinTab(run)->Cells()[0]->IsSelected());
}

TEST(SkinForAd, AnAdvertisementClosedEarlyGrantsAndLogsNothing) {
  MetaRun run(ShopScene());
  ASSERT_TRUE(run.Loaded());
  OpenShop(run, 1);
  ASSERT_TRUE(run.WaitForRewarded());
  run.NextRewarded(false);
  ASSERT_TRUE(run.Tap("BuySkin"));
  run.Seconds(3);
  // Shows that the advertisement did run, so the missing reward comes from closing it early and
  // not from a tap that did nothing.
  EXPECT_EQ(run.RewardedShown(), 1);
  EXPECT_EQ(run.Data().SaveData().DataSkins.size(), 1u);
  EXPECT_EQ(run.Events("Reward_Unlock_Skin"), 0);
  EXPECT_FALSE(SkinTab(run)->PopUp()->GetObject().ActiveSelf());
}

TEST(SkinForAd, WithNothingLeftNoAdvertisementIsAsked) {
  MetaRun run(ShopScene([](game::DataManager& d) {
    // Goes through the full skin list, so no locked skin is left for the advertisement to grant.
    for (auto& s : game::SkinConfig::I()->SkinInfoSOs()) s->Unlock();
    d.Save();
  }));
  ASSERT_TRUE(run.Loaded());
  OpenShop(run, 1);
  EXPECT_FALSE(run.Find("BuySkin")->ActiveSelf());
  ASSERT_TRUE(run.WaitForRewarded());
  // The button is hidden, so the handler is called directly. The wait above has an advertisement
  // ready, which makes the count of 0 below mean that none was asked for.
  SkinTab(run)->UnlockSkin_OnClick();
  run.Seconds(2);
  EXPECT_EQ(run.RewardedShown(), 0);
}

// A won skin that brings a weapon: the weapon is owned and selected and the weapon grid is
// rebuilt, whether the shop is open (on the skin tab) or closed.
TEST(SkinWithWeapon, TheWeaponGridIsRebuiltOpenOrNot) {
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "shop open" : "shop closed");
    // A new run for each pass gives the second one fresh records, with the cowboy skin locked
    // again.
    MetaRun run(ShopScene());
    ASSERT_TRUE(run.Loaded());
    // The weapon tab is opened first so that its grid has been shown once, then the skin tab
    // covers it. The unlock must therefore refresh a grid that is out of sight.
    OpenShop(run, 0);
    OpenShop(run, 1);
    if (!open) {
      run.UI().Hide<PanelShop>();
      run.Seconds(0.5);
    }
    game::SkinInfoSO* cowboy = game::SkinConfig::I()->Get(TypeSkin::Cowboy);
    // The rest of the test means nothing unless the config links a weapon to this skin.
    ASSERT_TRUE(cowboy->IsUnlockWeaponWithSkin);
    cowboy->Unlock();
    TypeWeapon brought = cowboy->TypeWeaponUnlockWithSkin;
    EXPECT_EQ(run.Data().SaveData().WeaponSelected, brought);
    // The brought weapon is the newest, so it must be the last owned cell as well as the selected
    // one.
    EXPECT_EQ(WeaponGrid(run).back(), brought);
    EXPECT_TRUE(WeaponTab(run)->Cells()[WeaponGrid(run).size() - 1]->IsSelected());
  }
}

TEST(ShopGrid, OwnedItemsInTheOrderWonThenLocksAndATapSelects) {
  MetaRun run(ShopScene([](game::DataManager& d) {
    // The order here differs from a plain unlock, so the grid must follow the list itself. Nothing
    // is saved, which matters for the file check further down.
    d.SaveData().DataSkins = {TypeSkin::Blue, TypeSkin::Ninja, TypeSkin::Cowboy};
  }));
  ASSERT_TRUE(run.Loaded());
  OpenShop(run, 1);
  auto& cells = SkinTab(run)->Cells();
  ASSERT_EQ(cells.size(), 14u);
  EXPECT_EQ(SkinGrid(run), (std::vector<TypeSkin>{TypeSkin::Blue, TypeSkin::Ninja, TypeSkin::Cowboy}));
  for (size_t i = 3; i < cells.size(); ++i) EXPECT_TRUE(cells[i]->IsLocked()) << i;

  int changes = 0;
  // The listener refers to a local counter, so it is removed at the end of the test, before that
  // counter goes out of scope.
  auto id = game::EventManager::OnPlayerChangeSkin.Add([&] { ++changes; });
  // The names count from zero: Scell2 is cells[2], the third owned skin, which is the cowboy.
  ASSERT_TRUE(run.Tap("Scell2"));
  EXPECT_EQ(run.Data().SaveData().SkinSelected, TypeSkin::Cowboy);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(cells[2]->IsSelected());
  EXPECT_FALSE(cells[0]->IsSelected());
  EXPECT_EQ(run.Stored()->SkinSelected, TypeSkin::Blue) << "a selection waits for the next save";
  ASSERT_TRUE(run.Tap("Scell7"));
  EXPECT_EQ(run.Data().SaveData().SkinSelected, TypeSkin::Cowboy) << "a locked cell changes nothing";
  EXPECT_EQ(changes, 1);
  // A selection made elsewhere moves the mark too.
  run.Data().SaveData().SkinSelected = TypeSkin::Ninja;
  // The mark moves on the event; the field written above is only where the listeners look up the
  // new skin.
  game::EventManager::OnPlayerChangeSkin.Invoke();
  EXPECT_TRUE(cells[1]->IsSelected());
  EXPECT_FALSE(cells[2]->IsSelected());
  game::EventManager::OnPlayerChangeSkin.Remove(id);
}

// Never silently dead: a locked cell of either grid clicks and rocks, then rests upright, and
// the selection stays.
TEST(ShopGrid, ATapOnALockClicksAndShakesTheCell) {
  MetaOptions options = ShopScene();
  // The click can only be counted with the sound managers in the scene.
  options.moreManagers = {"AudioManager", "SoundManager"};
  MetaRun run(options);
  ASSERT_TRUE(run.Loaded());
  auto& sounds = fixtures::SfxLog::AddTo(run.GetEngine());
  for (int tab : {0, 1}) {
    SCOPED_TRACE(tab == 0 ? "weapons" : "skins");
    OpenShop(run, tab);
    const std::string name = tab == 0 ? "Wcell5" : "Scell5";
    // Both kinds of cell are reached as UIItemShop, so one body covers the weapon and the skin
    // grid.
    auto* cell = run.Get<game::UIItemShop>(name);
    ASSERT_TRUE(cell && cell->IsLocked());
    const TypeSkin skin = run.Data().SaveData().SkinSelected;
    const TypeWeapon weapon = run.Data().SaveData().WeaponSelected;
    // The count is taken just before the tap because opening the tabs, or the first pass, may have
    // added clicks.
    const int clicks = sounds.Count("SFX_Click");
    ASSERT_TRUE(run.Tap(name));
    EXPECT_EQ(sounds.Count("SFX_Click"), clicks + 1) << "the click, once";
    EXPECT_TRUE(cell->IsShaking());
    float widest = 0;
    for (int i = 0; i < 30; ++i) {
      run.Frames(1);
      // Angle gives the unsigned turn away from the identity rotation, so a swing to either side
      // counts. Sampling each frame finds the peak, and the shake must end within these 30 frames.
      widest = std::max(widest, vd::math::Angle(cell->GetTransform().LocalRotation(), vd::Quat(1, 0, 0, 0)));
    }
    EXPECT_GT(widest, 3.0f) << "a swing the eye sees (degrees)";
    EXPECT_FALSE(cell->IsShaking());
    EXPECT_LT(vd::math::Angle(cell->GetTransform().LocalRotation(), vd::Quat(1, 0, 0, 0)), 0.01f) << "at rest upright";
    EXPECT_EQ(run.Data().SaveData().SkinSelected, skin);
    EXPECT_EQ(run.Data().SaveData().WeaponSelected, weapon);
  }
}

// --- coins for advertisements -----------------------------------------------------------------

TEST(ShopCoins, AWatchedOfferPaysItsCoinsThenLogsAndCountsTheDaysUse) {
  MetaRun run(ShopScene());
  ASSERT_TRUE(run.Loaded());
  OpenShop(run, 2);
  ASSERT_TRUE(run.WaitForRewarded());
  // The coins come first, then the event.
  int eventsWhenPaid = -1;
  // The listener notes how many events were logged when the coins changed. 0 means the coins came
  // first, 1 would mean the log did, and -1 that no change was announced.
  auto id = game::EventManager::OnChangeCoin.Add([&] { eventsWhenPaid = run.Events("Reward_GetCoin_Shop"); });
  run.NextRewarded(true);
  ASSERT_TRUE(run.Tap("GemOffer2"));
  ASSERT_TRUE(run.RunUntil([&] { return run.Data().COIN() == 800; }, 5));
  // Removed before the later offers, so their coin changes cannot overwrite the noted value.
  game::EventManager::OnChangeCoin.Remove(id);
  EXPECT_EQ(eventsWhenPaid, 0);
  EXPECT_EQ(run.Stored()->Coin, 800);
  EXPECT_EQ(run.Events("Reward_GetCoin_Shop"), 1);
  EXPECT_EQ(run.Get<game::ButtonDayCount>("GemOffer2")->CurCount(), 2);

  run.Seconds(1);
  ASSERT_TRUE(run.WaitForRewarded());
  run.NextRewarded(false);
  ASSERT_TRUE(run.Tap("GemOffer1"));
  run.Seconds(2);
  EXPECT_EQ(run.Data().COIN(), 800) << "closed early: nothing";
  EXPECT_EQ(run.Events("Reward_GetCoin_Shop"), 1);

  ASSERT_TRUE(run.WaitForRewarded());
  run.NextRewarded(true);
  ASSERT_TRUE(run.Tap("AdsCoin"));
  // The 800 coins from before plus 500 from this offer. The offer closed early in between added
  // nothing.
  ASSERT_TRUE(run.RunUntil([&] { return run.Data().COIN() == 1300; }, 5));
  // One event for each of the two paid offers, none for the one closed early.
  EXPECT_EQ(run.Events("Reward_GetCoin_Shop"), 2);
}

// --- the fighter's skins --------------------------------------------------------------------

TEST(ShopPose, ASkinSwitchedOnWhileTheShopIsOpenTakesTheShopsRootBone) {
  MetaRun run(ShopScene());
  ASSERT_TRUE(run.Loaded());
  vd::SceneObject* skin = run.Find("Skin");
  // The true argument includes inactive objects; the skin is still switched off here.
  auto* hat = skin->GetComponentInChildren<vd::SkinnedMeshRenderer>(true);
  vd::Transform* root = skin->GetTransform().Find("root");
  vd::Transform* hit = skin->GetTransform().Find("hit");
  // The shop opens while the skin is inactive, so the skin must look up the shop's state when it
  // is switched on and cannot rely on having heard it open.
  OpenShop(run, 0);
  skin->SetActive(true);
  EXPECT_EQ(hat->RootBone(), root);
  run.UI().Hide<PanelShop>();
  run.Seconds(0.5);
  EXPECT_EQ(hat->RootBone(), hit) << "closing the shop tells the skin";
  // Switching off and on again with the shop closed checks the same lookup for the other answer:
  // the hit bone stays.
  skin->SetActive(false);
  skin->SetActive(true);
  EXPECT_EQ(hat->RootBone(), hit);
}

}  // namespace
}  // namespace metatest
