/*
 * Checks the skin and weapon records: when they count as owned, what unlocking changes in the
 * save, and how a skin hands over its weapon. The fixture writes catalogs with two special skins,
 * starts a session and counts weapon change events. The tests then set the save in memory, call
 * the records and read the same save back. The last test needs only an engine and covers the names
 * made from the weapon types.
 */
#include "data_fixture.h"

#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "game/core/event_manager.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"

#include <algorithm>

namespace datatest {
namespace {

using game::SkinConfig;
using game::WeaponConfig;

// Counts entries instead of testing for presence, because a type listed twice would still look
// owned.
template <class E>
int CountOf(const std::vector<E>& list, E e) {
  return static_cast<int>(std::count(list.begin(), list.end(), e));
}

// Gives Cowboy a weapon that has a record and Knight one that has none, so both outcomes of a skin
// with a weapon can be tested.
class Records : public DataTest {
 protected:
  void SetUp() override {
    Catalogs c = StandardCatalogs();
    c.skins[static_cast<size_t>(TypeSkin::Cowboy)].weapon = TypeWeapon::Spair;
    c.skins[static_cast<size_t>(TypeSkin::Knight)].weapon = TypeWeapon::Plasmagun;  // no record
    Write(c);
    Start();
    // The handler captures this fixture, so its id is kept for removal in TearDown.
    weaponEvents = game::EventManager::OnPlayerChangeWeapon.Add([this] { ++weaponChanges; });
  }
  void TearDown() override {
    // The event is static and outlives the fixture. A handler left behind would write to a
    // destroyed counter when a later test changes the weapon.
    game::EventManager::OnPlayerChangeWeapon.Remove(weaponEvents);
    DataTest::TearDown();
  }
  int weaponChanges = 0;
  vd::Multicast<>::Id weaponEvents = 0;
};

// Owned = default, or listed; unlocking owns once and never lists a type twice.
TEST_F(Records, UnlockStateOfSkinsAndWeapons) {
  struct Case {
    bool isDefault;
    bool listed;
    bool unlocked;
    int listedAfterUnlock;
  };
  const Case cases[] = {
      {false, false, false, 1},
      {false, true, true, 1},
      {true, false, true, 0},  // a default is owned without being listed, and stays unlisted
      {true, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "default " << c.isDefault << ", listed " << c.listed);
    game::SkinInfoSO* skin = SkinConfig::I()->Get(TypeSkin::Ninja);
    game::WeaponInfoSO* weapon = WeaponConfig::I()->Get(TypeWeapon::Bow);
    // The flag is set on the loaded records themselves, so one skin and one weapon go through all
    // four combinations without a restart.
    skin->IsDefault = weapon->IsDefault = c.isDefault;
    auto& save = Data().SaveData();
    // Both lists are replaced whole, so nothing unlocked in the previous case carries over.
    save.DataSkins = c.listed ? std::vector<TypeSkin>{TypeSkin::Ninja} : std::vector<TypeSkin>{};
    save.DataWeapons = c.listed ? std::vector<TypeWeapon>{TypeWeapon::Bow} : std::vector<TypeWeapon>{};

    EXPECT_EQ(skin->IsUnlocked(), c.unlocked);
    EXPECT_EQ(weapon->IsUnlocked(), c.unlocked);
    skin->Unlock();
    weapon->Unlock();
    // The second round must change nothing: a type that was not listed before still ends up listed
    // once, not twice.
    skin->Unlock();
    weapon->Unlock();
    EXPECT_TRUE(skin->IsUnlocked());
    EXPECT_TRUE(weapon->IsUnlocked());
    EXPECT_EQ(CountOf(save.DataSkins, TypeSkin::Ninja), c.listedAfterUnlock);
    EXPECT_EQ(CountOf(save.DataWeapons, TypeWeapon::Bow), c.listedAfterUnlock);
  }
}

TEST_F(Records, OwnedListsKeepTheOrderOfUnlocking) {
  // Emptied first, so that the list compared below holds only what this test unlocks.
  Data().SaveData().DataSkins.clear();
  for (TypeSkin s : {TypeSkin::Viking, TypeSkin::Green, TypeSkin::Astronaut}) SkinConfig::I()->Get(s)->Unlock();
  EXPECT_EQ(Data().SaveData().DataSkins,
            (std::vector<TypeSkin>{TypeSkin::Viking, TypeSkin::Green, TypeSkin::Astronaut}));
}

// A skin that brings a weapon: what owning it does to the weapon, the selection, the weapon
// event (the shop's weapon grid is rebuilt too: tests/game/ui/shop_test.cpp).
TEST_F(Records, SkinThatBringsAWeapon) {
  struct Case {
    const char* what;
    TypeSkin skin;
    bool skinOwned;
    bool weaponOwned;
    bool skinOwnedAfter;
    bool weaponOwnedAfter;
    TypeWeapon selectedAfter;
    int events;
  };
  // Only the change from locked to owned brings the weapon. In the third row the skin is already
  // owned, so Unlock leaves Spair locked, Sword selected and the event silent. In the second row
  // Spair is already owned but is still selected, with one event.
  const Case cases[] = {
      {"locked skin, locked weapon", TypeSkin::Cowboy, false, false, true, true, TypeWeapon::Spair, 1},
      {"locked skin, owned weapon: still selected", TypeSkin::Cowboy, false, true, true, true, TypeWeapon::Spair, 1},
      {"owned skin: nothing at all", TypeSkin::Cowboy, true, false, true, false, TypeWeapon::Sword, 0},
      {"a skin without a weapon", TypeSkin::Red, false, false, true, false, TypeWeapon::Sword, 0},
      {"its weapon has no record: the skin comes alone", TypeSkin::Knight, false, false, true, false, TypeWeapon::Sword,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& save = Data().SaveData();
    // Sword is neither of the weapons the skins bring, so a selection made by Unlock is visible.
    save.WeaponSelected = TypeWeapon::Sword;
    save.DataSkins = c.skinOwned ? std::vector<TypeSkin>{c.skin} : std::vector<TypeSkin>{};
    save.DataWeapons = c.weaponOwned ? std::vector<TypeWeapon>{TypeWeapon::Spair} : std::vector<TypeWeapon>{};
    // The counter runs for the whole fixture, so each case starts it again from zero.
    weaponChanges = 0;

    vd::LogCapture log;
    SkinConfig::I()->Get(c.skin)->Unlock();
    // The record at fault is named with its field.
    EXPECT_EQ(log.Count(vd::LogLevel::Warning, "assets/s/Knight.json: field 'TypeWeaponUnlockWithSkin'"),
              c.skin == TypeSkin::Knight && !c.skinOwned ? 1 : 0);

    EXPECT_EQ(SkinConfig::I()->Get(c.skin)->IsUnlocked(), c.skinOwnedAfter);
    EXPECT_EQ(WeaponConfig::I()->Get(TypeWeapon::Spair)->IsUnlocked(), c.weaponOwnedAfter);
    // Besides ownership this catches a second entry for Spair when the weapon was owned before the
    // skin.
    EXPECT_EQ(CountOf(save.DataWeapons, TypeWeapon::Spair), c.weaponOwnedAfter ? 1 : 0);
    EXPECT_EQ(save.WeaponSelected, c.selectedAfter);
    EXPECT_EQ(weaponChanges, c.events);
  }
}

// Unlock changes the save in memory only; writing it out is left to the caller.
TEST_F(Records, UnlockingSavesNothing) {
  SkinConfig::I()->Get(TypeSkin::Cowboy)->Unlock();
  auto stored = Stored();
  // A stored save must exist, or the zero counts below would prove nothing.
  ASSERT_TRUE(stored);
  EXPECT_EQ(CountOf(stored->DataSkins, TypeSkin::Cowboy), 0);
  EXPECT_EQ(CountOf(stored->DataWeapons, TypeWeapon::Spair), 0);
}

TEST_F(Records, RevealFlagIsSetByUnlockInShop) {
  game::WeaponInfoSO* w = WeaponConfig::I()->Get(TypeWeapon::Axe);
  game::SkinInfoSO* s = SkinConfig::I()->Get(TypeSkin::Goku);
  // Checked before the call, so that the true below can only come from UnlockInShop.
  EXPECT_FALSE(w->IsUnlockInShop);
  w->UnlockInShop();
  s->UnlockInShop();
  EXPECT_TRUE(w->IsUnlockInShop);
  EXPECT_TRUE(s->IsUnlockInShop);
  EXPECT_FALSE(w->IsUnlocked()) << "the reveal flag does not own anything";
}

// The names are part of the stored content: every member spelled as the game has it.
TEST(WeaponNames, GenNameCopiesTheMemberNameAsWritten) {
  // The position in this table is the numeric value of the type, 0 to 31: Bow, for example, is
  // value 14. Reordering the members breaks the test just as respelling one does.
  const char* expected[] = {"Sword",         "Spair",          "Lance",          "Axe",       "Axe_Pair",
                            "Axe_Shield",    "Spair_Shield_1", "Spair_Shield_2", "Mace",      "Mace_Pair",
                            "Mace_Shield",   "Sword_Shield_1", "Sword_Shield_2", "Axe2",      "Bow",
                            "Darggers_Pair", "Sword_Pair",     "Spair_Pair",     "Kunai",     "Chakrum_Pair",
                            "Katana",        "Flag",           "Baseball_Bat",   "Stick",     "Double_Gun",
                            "Flamberg",      "Mjorling",       "Mushket",        "Revolvers", "Sawchain",
                            "Jedi",          "Plasmagun"};
  fixtures::EngineFixture f(NoProjectContent());
  for (int v = 0; v < 32; ++v) {
    // A new record for each value, so no name is left over from the previous round.
    auto* w = f.GetEngine().Assets().Create<game::WeaponInfoSO>("w");
    w->TypeWeapon = static_cast<TypeWeapon>(v);
    w->GenName_Editor();
    EXPECT_EQ(w->Name, expected[v]) << "value " << v;
  }
}

}  // namespace
}  // namespace datatest
