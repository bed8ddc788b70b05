/*
 * Checks the skin and weapon catalogs: how defaults become owned, which records the random picks
 * may return, and what they do when nothing fits. A test writes a catalog, starts the engine on
 * it, then sets the owned lists in the save data and asks the configs for picks. Ownership is read
 * from those lists at each pick, so changing them between picks needs no restart. The picks draw
 * from one shared random generator, which is either aimed at a chosen draw or sampled many times.
 */
#include "data_fixture.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"

#include <algorithm>
#include <map>
#include <set>

namespace datatest {
namespace {

using game::SkinConfig;
using game::WeaponConfig;

// Sets the shared generator to a state whose next draw in [0, n) is r.
void AimNextDraw(int n, int r) {
  for (int seed = 1; seed < 100000; ++seed) {
    vd::Random::Seed(seed);
    // The state is taken before the trial draw, so restoring it makes the same draw come again.
    // The pick under test must follow at once with the same n, since another draw in between would
    // use up the prepared one.
    auto state = vd::Random::GetState();
    if (vd::Random::Range(0, n) == r) {
      vd::Random::SetState(state);
      return;
    }
  }
  // FAIL returns from the function it stands in and needs a void one, so the helper reports its
  // result through the generator alone.
  FAIL() << "no seed draws " << r;
}

class Catalog : public DataTest {};

TEST_F(Catalog, DefaultsJoinTheOwnedListsAtTheFirstFrameOnce) {
  Write(StandardCatalogs());
  Start();
  EXPECT_EQ(Data().SaveData().DataSkins, std::vector<TypeSkin>{TypeSkin::Blue});
  EXPECT_EQ(Data().SaveData().DataWeapons, std::vector<TypeWeapon>{TypeWeapon::Sword});
  auto stored = Stored();
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->DataSkins.empty()) << "the first-start record is saved before the catalogs add defaults";
  Restart();  // the quit saved the lists with the defaults in them
  // Still exactly one Blue: the defaults are joined again at this start, but an entry that is
  // already owned is not added twice.
  EXPECT_EQ(Data().SaveData().DataSkins, std::vector<TypeSkin>{TypeSkin::Blue});
  EXPECT_EQ(Data().SaveData().DataWeapons, std::vector<TypeWeapon>{TypeWeapon::Sword});
}

TEST_F(Catalog, FirstStartSelectsTheLastDefaultWeapon) {
  struct Case {
    std::vector<int> defaults;  // catalog positions
    TypeWeapon selected;
  };
  // Positions equal enum values here, as the loop below fills the catalog in enum order. With
  // defaults {2, 5} both are owned and the later one, Axe_Shield, is selected; with no default the
  // selection stays at Sword.
  const Case cases[] = {{{}, TypeWeapon::Sword}, {{2}, TypeWeapon::Lance}, {{2, 5}, TypeWeapon::Axe_Shield}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.defaults.size() << " defaults");
    Catalogs cat = StandardCatalogs();
    cat.weapons.clear();
    for (int v = 0; v < 7; ++v) {
      bool isDefault = std::find(c.defaults.begin(), c.defaults.end(), v) != c.defaults.end();
      cat.weapons.push_back({static_cast<TypeWeapon>(v), TypeWeaponTier::Green, false, isDefault});
    }
    // Deletes the record stored by the case before. Without this the second case would load a save
    // and no longer be a first start.
    std::filesystem::remove_all(data.Path());
    Write(cat);
    Start();
    EXPECT_EQ(Data().SaveData().WeaponSelected, c.selected);
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Stored()->WeaponSelected, c.selected);
    Quit();
  }
}

// From a random start r the scan runs to the end, then once from the beginning.
TEST_F(Catalog, RandomLockedPickScansFromARandomStartAndWrapsOnce) {
  Catalogs cat;
  for (int v = 0; v < 5; ++v) cat.skins.push_back({static_cast<TypeSkin>(v), false, std::nullopt});
  // Weapons: the normal ones are entries 0, 1, 3, 4 of the catalog; entry 2 is VIP.
  for (int v = 0; v < 5; ++v) cat.weapons.push_back({static_cast<TypeWeapon>(v), TypeWeaponTier::Green, v == 2});
  cat.playList = {1};
  Write(cat);
  Start();

  struct Case {
    std::vector<int> locked;
    int r;
    int expected;  // -1: none
  };
  // With 1 and 3 locked, start 2 passes the owned 2 and stops at 3. Start 4 passes 4, wraps to 0,
  // which is owned, and stops at 1. With nothing locked the scan ends after one round with none.
  const Case cases[] = {
      {{}, 3, -1}, {{1}, 0, 1}, {{1}, 2, 1}, {{1}, 3, 1}, {{1}, 4, 1}, {{1, 3}, 1, 1}, {{1, 3}, 2, 3}, {{1, 3}, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "r = " << c.r << ", " << c.locked.size() << " locked");
    auto& save = Data().SaveData();
    save.DataSkins.clear();
    for (int v = 0; v < 5; ++v) {
      // The save stores what is owned, so the locked set is turned around: each skin not listed as
      // locked goes in.
      if (std::find(c.locked.begin(), c.locked.end(), v) == c.locked.end())
        save.DataSkins.push_back(static_cast<TypeSkin>(v));
    }
    // The range must be the number of skins in the catalog, because the pick draws its start from
    // [0, 5).
    AimNextDraw(5, c.r);
    game::SkinInfoSO* got = SkinConfig::I()->GetRandomLock();
    if (c.expected < 0) {
      EXPECT_EQ(got, nullptr);
      EXPECT_EQ(SkinConfig::I()->GetLock(), nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(static_cast<int>(got->TypeSkin), c.expected);
    }
  }

  // Weapons scan the four normal ones only: a locked VIP is never the answer.
  auto& save = Data().SaveData();
  save.DataWeapons = {TypeWeapon::Sword, TypeWeapon::Spair, TypeWeapon::Axe, TypeWeapon::Axe_Pair};
  for (int r = 0; r < 4; ++r) {
    // Four, not five: the start is drawn among the normal weapons, so the VIP entry takes no place
    // in the range.
    AimNextDraw(4, r);
    EXPECT_EQ(WeaponConfig::I()->GetRandomLockNormal(), nullptr) << "only the VIP Lance is locked";
  }
  save.DataWeapons = {TypeWeapon::Sword, TypeWeapon::Axe};
  // Owned are Sword and Axe, at 0 and 2 among the normals. Starts 0 and 1 therefore end at Spair
  // and starts 2 and 3 at Axe_Pair.
  const TypeWeapon byStart[] = {TypeWeapon::Spair, TypeWeapon::Spair, TypeWeapon::Axe_Pair, TypeWeapon::Axe_Pair};
  for (int r = 0; r < 4; ++r) {
    AimNextDraw(4, r);
    game::WeaponInfoSO* got = WeaponConfig::I()->GetRandomLockNormal();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->TypeWeapon, byStart[r]) << "r = " << r;
  }
}

TEST_F(Catalog, GetListDrawsEveryRecordOnceBeforeAnyAgain) {
  Write(StandardCatalogs());
  Start();
  auto names = [](const std::vector<vd::Ref<game::SkinInfoSO>>& list) {
    std::vector<TypeSkin> out;
    for (auto& s : list) out.push_back(s->TypeSkin);
    return out;
  };
  // Three lists of five make 15 draws from 14 skins. The first 14 must all differ, and the last,
  // third[4], opens a new round and so must be a skin already seen.
  auto first = names(SkinConfig::I()->GetList(5));
  auto second = names(SkinConfig::I()->GetList(5));
  auto third = names(SkinConfig::I()->GetList(5));
  ASSERT_EQ(first.size(), 5u);
  ASSERT_EQ(third.size(), 5u);
  std::set<TypeSkin> firstFourteen(first.begin(), first.end());
  firstFourteen.insert(second.begin(), second.end());
  firstFourteen.insert(third.begin(), third.begin() + 4);
  EXPECT_EQ(firstFourteen.size(), 14u) << "the first 14 draws are the 14 skins";
  EXPECT_NE(std::find(firstFourteen.begin(), firstFourteen.end(), third[4]), firstFourteen.end());

  // The weapon bag draws VIP weapons too.
  std::set<TypeWeapon> weapons;
  for (auto& w : WeaponConfig::I()->GetList(6)) weapons.insert(w->TypeWeapon);
  EXPECT_EQ(weapons.size(), 6u);
  EXPECT_TRUE(weapons.count(TypeWeapon::Jedi));
}

// Which normal weapons the tier-weighted pick can return, over many draws.
TEST_F(Catalog, PlayablePickFollowsTheTierRules) {
  Write(StandardCatalogs());
  Start(4242);
  struct Case {
    const char* what;
    std::vector<TypeWeapon> owned;
    std::set<TypeWeapon> possible;
  };
  // Double_Gun is owned in the second case but absent from its possible set, which shows that
  // owning an Orange weapon does not make it eligible.
  const Case cases[] = {
      {"locked Green and Blue can be offered, locked Purple and Yellow not",
       {},
       {TypeWeapon::Sword, TypeWeapon::Spair}},
      {"owned Purple and Yellow can be offered",
       {TypeWeapon::Axe, TypeWeapon::Bow, TypeWeapon::Double_Gun},
       {TypeWeapon::Sword, TypeWeapon::Spair, TypeWeapon::Axe, TypeWeapon::Bow}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Data().SaveData().DataWeapons = c.owned;
    std::set<TypeWeapon> seen;
    // The sets are compared for equality, so a weapon that is possible but never drawn fails as
    // well as a forbidden one. The many draws make sure the rarer ones turn up.
    for (int i = 0; i < 400; ++i) {
      game::WeaponInfoSO* w = WeaponConfig::I()->GetRandomToPlay();
      ASSERT_NE(w, nullptr);
      seen.insert(w->TypeWeapon);
    }
    EXPECT_EQ(seen, c.possible) << "never Orange, never VIP";
  }
}

TEST_F(Catalog, PlayablePickAvoidsAGivenWeaponUnlessItIsTheOnlyOne) {
  Catalogs cat = StandardCatalogs();
  Write(cat);
  Start();
  // The standard catalog offers Sword and Spair at a first start, so avoiding Sword leaves Spair
  // for each draw.
  for (int i = 0; i < 100; ++i) {
    game::WeaponInfoSO* w = WeaponConfig::I()->GetRandomToPlay(TypeWeapon::Sword);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TypeWeapon, TypeWeapon::Spair);
  }
  Quit();

  // Axe is Orange and never offered, which leaves Sword as the only candidate even though it is
  // the weapon to avoid.
  cat.weapons = {{TypeWeapon::Sword, TypeWeaponTier::Green, false, true}, {TypeWeapon::Axe, TypeWeaponTier::Orange}};
  Write(cat);
  Start();
  game::WeaponInfoSO* w = WeaponConfig::I()->GetRandomToPlay(TypeWeapon::Sword);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->TypeWeapon, TypeWeapon::Sword) << "the only weapon to offer may repeat";
}

// Catalogs that the picks cannot serve: each answers none with a warning instead of hanging
// or reading past an empty list.
TEST_F(Catalog, PicksOnCatalogsThatCannotServeThem) {
  Catalogs cat = StandardCatalogs();
  cat.weapons = {{TypeWeapon::Axe, TypeWeaponTier::Purple},
                 {TypeWeapon::Double_Gun, TypeWeaponTier::Orange},
                 {TypeWeapon::Sword, TypeWeaponTier::Green, false, true}};
  // Raises Sword, the only default, from Green to Orange, so the catalog still has an owned weapon
  // but none of a tier that can be offered.
  cat.weapons[2].tier = TypeWeaponTier::Orange;
  Write(cat);
  Start();
  // Capturing begins after Start, so the two warnings counted come from the two picks and not from
  // loading.
  vd::LogCapture log;
  EXPECT_EQ(WeaponConfig::I()->GetRandomToPlay(), nullptr);
  EXPECT_EQ(WeaponConfig::I()->GetRandomVIP(), nullptr) << "no VIP weapon";
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "WeaponConfig"), 2);
  Quit();

  cat.weapons.clear();
  cat.skins.clear();
  Write(cat);
  Start();
  EXPECT_TRUE(SkinConfig::I()->GetList(5).empty());
  EXPECT_TRUE(WeaponConfig::I()->GetList(5).empty());
  EXPECT_EQ(WeaponConfig::I()->GetRandom(), nullptr);
  EXPECT_EQ(WeaponConfig::I()->GetRandomNormal(), nullptr);
  EXPECT_EQ(WeaponConfig::I()->GetRandomLockNormal(), nullptr);
  EXPECT_EQ(SkinConfig::I()->GetRandomLock(), nullptr);
}

TEST_F(Catalog, VipAndNormalListsKeepCatalogOrder) {
  Write(StandardCatalogs());
  Start();
  std::vector<TypeWeapon> normals, vips;
  for (auto& w : WeaponConfig::I()->Normals()) normals.push_back(w->TypeWeapon);
  for (auto& w : WeaponConfig::I()->Vips()) vips.push_back(w->TypeWeapon);
  EXPECT_EQ(normals, (std::vector<TypeWeapon>{TypeWeapon::Sword, TypeWeapon::Spair, TypeWeapon::Axe, TypeWeapon::Bow,
                                              TypeWeapon::Double_Gun}));
  EXPECT_EQ(vips, std::vector<TypeWeapon>{TypeWeapon::Jedi});
}

TEST_F(Catalog, UnlockAllOwnsEverything) {
  Write(StandardCatalogs());
  Start();
  SkinConfig::I()->UnlockAll();
  WeaponConfig::I()->UnlockAll();
  EXPECT_EQ(SkinConfig::I()->GetLock(), nullptr);
  // The totals also show that nothing is owned twice: the defaults were in the lists before, and
  // the 6 weapons are the five normal ones plus the VIP Jedi.
  EXPECT_EQ(Data().SaveData().DataSkins.size(), 14u);
  EXPECT_EQ(Data().SaveData().DataWeapons.size(), 6u);
}

}  // namespace
}  // namespace datatest
