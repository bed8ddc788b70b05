// The best deal on the project's weapons: what is offered for which owned weapons (the five
// featured ones in order, then a random locked normal one, never a VIP one), and what each
// answer of the advertisement does (the claim unlocks and saves the weapon, reloads once and
// logs once; anything else leaves the offer standing); the decline shows after 3 s.
#include "screens_fixture.h"

#include "game/data/weapon_config.h"
#include "game/fighters/weapon_preview.h"
#include "game/ui/panel_best_deal.h"
#include "game/ui/weapon_view.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace screenstest {
namespace {

using game::TypeWeapon;
using vd::sdk::ShowOutcome;

// The panel starts inactive, so a test can ask IsCanShow before showing it. The listed weapons go
// into the record first; with ownAllNormals the loop then adds just the normal ones still locked,
// so none is entered twice.
ScreensOptions BestDealScene(std::vector<TypeWeapon> owned, bool ownAllNormals = false) {
  ScreensOptions o;
  o.canvasObjects = {Instance("deal", "prefabs/panels/PanelBestDeal.json", R"("active": false)")};
  o.sceneObjects = {kStand};
  // Captured by copy: the hook is kept in the options and outlives this call, so references to its
  // parameters would dangle.
  o.before = [owned, ownAllNormals](game::DataManager& data) {
    auto& list = data.SaveData().DataWeapons;
    for (TypeWeapon w : owned) list.push_back(w);
    if (ownAllNormals) {
      for (auto& w : game::WeaponConfig::I()->Normals()) {
        if (!w->IsUnlocked()) list.push_back(w->TypeWeapon);
      }
    }
  };
  return o;
}

game::PanelBestDeal* Deal(ScreensRun& run) { return run.UI().Get<game::PanelBestDeal>(); }

// Takes the record as an argument so that one check serves both the record in memory and the
// stored one.
bool Owns(const game::SaveData& d, TypeWeapon w) {
  return std::find(d.DataWeapons.begin(), d.DataWeapons.end(), w) != d.DataWeapons.end();
}

struct OfferCase {
  const char* name;
  std::vector<TypeWeapon> owned;
  TypeWeapon offer;
};

// GoogleTest prints a failing case by this name instead of as raw bytes.
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class OfferTable : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferTable, TheFirstFeaturedWeaponStillLockedIsOfferedOnTheStandWithItsName) {
  ScreensRun run(BestDealScene(GetParam().owned));
  ASSERT_TRUE(run.Loaded());
  ASSERT_TRUE(Deal(run)->IsCanShow());
  run.UI().Show<game::PanelBestDeal>();
  ASSERT_NE(Deal(run)->Offer(), nullptr);
  EXPECT_EQ(Deal(run)->Offer()->TypeWeapon, GetParam().offer);
  EXPECT_EQ(run.TextOf("WeaponName"), Deal(run)->Offer()->Name);
  game::WeaponBonus* stand = game::WeaponPreview::I()->Stand();
  ASSERT_NE(stand, nullptr);
  // Some slots may be null. Every model present is checked, not just the offered one: with the axe
  // owned, the Mace models must be on and those of every other type off.
  for (auto& [type, models] : stand->Models()) {
    for (auto& m : models.Weapons) {
      if (m) {
        EXPECT_EQ(m->GetObject().ActiveSelf(), type == GetParam().offer) << vd::EnumName(type);
      }
    }
  }
  EXPECT_TRUE(game::WeaponView::I()->IsOpen()) << "the close-up camera shows the stand";
}

// The last row tells order from count: with two weapons owned, a pick by number would give the
// third, Axe2, while the walk from the start stops at Axe, the first one missing.
INSTANTIATE_TEST_SUITE_P(
    BestDeal, OfferTable,
    ::testing::Values(OfferCase{"nothing_featured_owned", {}, TypeWeapon::Axe},
                      OfferCase{"axe_owned", {TypeWeapon::Axe}, TypeWeapon::Mace},
                      OfferCase{
                          "three_owned", {TypeWeapon::Axe, TypeWeapon::Mace, TypeWeapon::Axe2}, TypeWeapon::Spair_Pair},
                      OfferCase{"all_but_the_last",
                                {TypeWeapon::Axe, TypeWeapon::Mace, TypeWeapon::Axe2, TypeWeapon::Spair_Pair},
                                TypeWeapon::Double_Gun},
                      OfferCase{"out_of_order", {TypeWeapon::Mace, TypeWeapon::Double_Gun}, TypeWeapon::Axe}),
    [](const auto& info) { return std::string(info.param.name); });

const std::vector<TypeWeapon> kAllFeatured = {TypeWeapon::Axe, TypeWeapon::Mace, TypeWeapon::Axe2,
                                              TypeWeapon::Spair_Pair, TypeWeapon::Double_Gun};

TEST(BestDeal, WithTheFiveOwnedARandomLockedNormalWeaponIsOfferedNeverAVipOne) {
  // One random draw could pass by luck. Each seed gets a fresh scene, and fixed seeds make a
  // failure repeat.
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    ScreensOptions o = BestDealScene(kAllFeatured);
    o.seed = seed;
    ScreensRun run(o);
    ASSERT_TRUE(run.Loaded());
    ASSERT_TRUE(Deal(run)->IsCanShow());
    run.UI().Show<game::PanelBestDeal>();
    game::WeaponInfoSO* offer = Deal(run)->Offer();
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->IsVip) << offer->Name;
    EXPECT_FALSE(offer->IsUnlocked()) << offer->Name;
    EXPECT_EQ(std::count(kAllFeatured.begin(), kAllFeatured.end(), offer->TypeWeapon), 0);
  }
}

TEST(BestDeal, WithEveryNormalWeaponOwnedThereIsNothingToOffer) {
  ScreensRun run(BestDealScene(kAllFeatured, true));
  ASSERT_TRUE(run.Loaded());
  EXPECT_FALSE(Deal(run)->IsCanShow());
  // No weapon is listed by hand here, so the loop over the normal weapons has to cover the five
  // featured ones too.
  ScreensRun vipsLocked(BestDealScene({}, true));
  EXPECT_FALSE(Deal(vipsLocked)->IsCanShow()) << "VIP weapons are never the deal";
}

// --- the answers ---

struct ClaimCase {
  const char* name;
  bool loaded;
  // Not read when loaded is false.
  ShowOutcome outcome;
  bool granted;
};

void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }

class ClaimTable : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(ClaimTable, OnlyAGrantedRewardUnlocksSavesReloadsAndLogs) {
  const ClaimCase& c = GetParam();
  // Nothing is owned, so the offer is Axe, the weapon checked below.
  ScreensOptions o = BestDealScene({});
  // Nothing ever fills: the answer is that none is available.
  if (!c.loaded) o.ads = vd::sdk::AdsMode::NoFill;
  ScreensRun run(o);
  ASSERT_TRUE(run.Loaded());
  if (c.loaded) {
    // The advertisement must be ready and its outcome set before the press that shows it.
    ASSERT_TRUE(run.WaitForRewarded());
    run.NextRewarded(c.outcome);
  }
  const TypeWeapon selected = run.Data().SaveData().WeaponSelected;
  run.UI().Show<game::PanelBestDeal>();
  run.Seconds(0.6);
  ASSERT_TRUE(run.Tap("Claim"));
  run.Seconds(2);
  EXPECT_EQ(Owns(run.Data().SaveData(), TypeWeapon::Axe), c.granted);
  EXPECT_EQ(Owns(*run.Stored(), TypeWeapon::Axe), c.granted) << "unlocked and saved in one step";
  EXPECT_EQ(run.reloads, c.granted ? 1 : 0);
  EXPECT_EQ(run.Logged(game::PanelBestDeal::kRewardEvent), c.granted ? 1 : 0);
  EXPECT_EQ(run.Data().SaveData().WeaponSelected, selected) << "the weapon is not selected";
  EXPECT_TRUE(run.IsShown("PanelBestDeal")) << "it never closes itself; the reload rebuilds it";

  // A second press, and the decline, pay nothing more after a claim; after no claim the offer
  // stands and the claim can be tried again.
  if (c.loaded) run.NextRewarded(ShowOutcome::WatchToEnd);
  ASSERT_TRUE(run.Tap("Claim"));
  run.Seconds(2);
  // This is 4.6 s after Show (0.6 + 2 + 2), past the 3 s the decline waits.
  ASSERT_TRUE(run.Tap("NoThanks"));
  // One reload in every row, by different routes: a watched claim reloads and the later presses
  // add none; closed_early and failed_to_show reload on the second, watched claim; not_loaded gets
  // nothing from either claim and reloads on the decline.
  EXPECT_EQ(run.reloads, 1);
  // The not_loaded row is the one that logs nothing, as its reload comes from the decline.
  EXPECT_EQ(run.Logged(game::PanelBestDeal::kRewardEvent), c.granted || c.loaded ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(BestDeal, ClaimTable,
                         ::testing::Values(ClaimCase{"watched", true, ShowOutcome::WatchToEnd, true},
                                           ClaimCase{"closed_early", true, ShowOutcome::CloseEarly, false},
                                           ClaimCase{"failed_to_show", true, ShowOutcome::DisplayFail, false},
                                           ClaimCase{"not_loaded", false, ShowOutcome::WatchToEnd, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BestDeal, TheDeclineShowsAfterThreeSecondsAndReloadsOnceWithoutAnUnlock) {
  ScreensRun run(BestDealScene({}));
  ASSERT_TRUE(run.Loaded());
  run.UI().Show<game::PanelBestDeal>();
  run.Seconds(2.9);
  EXPECT_FALSE(run.IsShown("NoThanks"));
  // Tap reports false for a hidden button, which is why the other taps are asserted.
  EXPECT_FALSE(run.Tap("NoThanks"));
  run.Seconds(0.2);
  ASSERT_TRUE(run.Tap("NoThanks"));
  // The button still takes a second press, but that press must not reload again.
  ASSERT_TRUE(run.Tap("NoThanks"));
  EXPECT_EQ(run.reloads, 1);
  EXPECT_FALSE(Owns(run.Data().SaveData(), TypeWeapon::Axe));
  EXPECT_EQ(run.Logged(game::PanelBestDeal::kRewardEvent), 0);
  // A claim after the decline shows no advertisement.
  ASSERT_TRUE(run.WaitForRewarded());
  // A watched advertisement is ready, so if the claim grants nothing the cause is the earlier
  // decline and not the lack of one.
  run.NextRewarded(ShowOutcome::WatchToEnd);
  ASSERT_TRUE(run.Tap("Claim"));
  run.Seconds(2);
  EXPECT_FALSE(Owns(run.Data().SaveData(), TypeWeapon::Axe));
  EXPECT_EQ(run.reloads, 1);
}

}  // namespace
}  // namespace screenstest
