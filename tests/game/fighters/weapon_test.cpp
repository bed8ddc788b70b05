// The weapons' contact rule, driven by real trigger contacts in the headless runner: a sword
// moved onto a cube, a shield or another weapon, for every case of the rule. Then the hands'
// weapon selection and hiding on a generated fighter, and the sliding of AdjustWeaponPos.
#include "fixtures/fighter_fixture.h"
#include "fixtures/weapon_rig.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/fighters/adjust_weapon_pos.h"
#include "game/fighters/character_weapon.h"
#include "game/fighters/weapon_contain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::WeaponPrefab;
using game::TypeWeapon;

// The three flags a test writes into a set's catalog record. The constants below fill them by
// position, so a changed order here silently changes what each constant means.
struct Flags {
  bool breakOther = false, breakShield = false, fullyTrigger = false;
};

// What the sword is moved onto. "Their" belongs to the other fighter, "Own" to the sword's
// fighter, "Nobodys" to no fighter. The "NotA" targets are bodies that carry the tag without the
// component the tag promises.
enum class Target {
  TheirCube,
  OwnCube,
  NobodysCube,
  NotACube,
  TheirShield,
  OwnShield,
  NotAShield,
  TheirWeapon,
  OwnWeapon,
  NotAWeapon
};

// One row of the rule's table, filled by position. Fields left out at the end keep their defaults,
// so a row that stops after the number of deaths expects both weapons to stay whole. New fields
// belong at the end, or every row has to change.
struct ContactCase {
  const char* name;
  Target target;
  Flags mine;    // the record of the moving sword (Sword)
  Flags theirs;  // the record of the weapon it meets (Mace)
  bool ownerless = false;
  bool targetDead = false;
  bool targetWon = false;
  bool brokenFirst = false;
  bool unknownType = false;  // the sword's set has no catalog record
  // Expected.
  int deaths = 0;  // of the fighter that is hit, counting one it had before
  bool mineBroken = false;
  bool theirsBroken = false;
};

constexpr Flags kNone{};
constexpr Flags kBreakOther{true, false, false};
constexpr Flags kBreakShield{false, true, false};
constexpr Flags kFullyTrigger{false, false, true};
// Both shield flags together make a case of their own: the shield breaks and the sword survives,
// while kBreakShield alone costs the sword too.
constexpr Flags kBreakShieldFully{false, true, true};
constexpr Flags kAll{true, true, true};

// The rows for a fighter's own cube and own weapon give the sword every flag. If nothing happens
// there, it can only be because of the shared owner, not because a flag was missing.
const ContactCase kCases[] = {
    // The voxel case.
    {"a cube of the other fighter: it dies", Target::TheirCube, kNone, kNone, false, false, false, false, false, 1},
    {"a cube of its own fighter: nothing", Target::OwnCube, kAll, kNone, false, false, false, false, false, 0},
    {"a sword nobody selected kills nothing", Target::TheirCube, kNone, kNone, true, false, false, false, false, 0},
    {"a cube of nobody: nothing", Target::NobodysCube, kNone, kNone, false, false, false, false, false, 0},
    {"a dead fighter is not killed again", Target::TheirCube, kNone, kNone, false, true, false, false, false, 1},
    {"a fighter that has won is not killed", Target::TheirCube, kNone, kNone, false, false, true, false, false, 0},
    {"a broken sword skips its handler", Target::TheirCube, kNone, kNone, false, false, false, true, false, 0, true},
    {"tagged Voxel without a Voxel: nothing", Target::NotACube, kNone, kNone, false, false, false, false, false, 0},
    // The shield case, over the sword record's three flags.
    {"IsBreakShield: shield and sword break", Target::TheirShield, kBreakShield, kNone, false, false, false, false,
     false, 0, true, true},
    {"IsBreakShield and IsFullyTriggerShield: the shield breaks alone", Target::TheirShield, kBreakShieldFully, kNone,
     false, false, false, false, false, 0, false, true},
    {"IsFullyTriggerShield: nothing breaks", Target::TheirShield, kFullyTrigger, kNone, false, false, false, false,
     false, 0, false, false},
    {"neither flag: the sword breaks alone", Target::TheirShield, kNone, kNone, false, false, false, false, false, 0,
     true, false},
    {"IsBreakOtherWeapon does not count on a shield", Target::TheirShield, kBreakOther, kNone, false, false, false,
     false, false, 0, true, false},
    {"its own shield: nothing", Target::OwnShield, kBreakShield, kNone, false, false, false, false, false, 0, false,
     false},
    {"a set without a record breaks nothing", Target::TheirShield, kNone, kNone, false, false, false, false, true, 0,
     false, false},
    {"tagged Shield without a Shield: nothing", Target::NotAShield, kBreakShield, kNone, false, false, false, false,
     false, 0, false, false},
    // The weapon case, over both records' IsBreakOtherWeapon.
    {"both break others: both break", Target::TheirWeapon, kBreakOther, kBreakOther, false, false, false, false, false,
     0, true, true},
    {"only ours breaks others: theirs breaks", Target::TheirWeapon, kBreakOther, kNone, false, false, false, false,
     false, 0, false, true},
    {"only theirs breaks others: ours breaks", Target::TheirWeapon, kNone, kBreakOther, false, false, false, false,
     false, 0, true, false},
    {"neither breaks others: nothing", Target::TheirWeapon, kNone, kNone, false, false, false, false, false, 0, false,
     false},
    {"its own fighter's weapon: nothing", Target::OwnWeapon, kAll, kAll, false, false, false, false, false, 0, false,
     false},
    {"a body tagged Weapon without a Weapon: nothing", Target::NotAWeapon, kAll, kNone, false, false, false, false,
     false, 0, false, false},
};

TEST(ContactRule, EveryCaseByRealContacts) {
  fixtures::EngineFixture f;
  fixtures::WeaponRig rig(f);
  ASSERT_TRUE(rig.Ready());
  for (const ContactCase& c : kCases) {
    SCOPED_TRACE(c.name);
    vd::LogCapture log;
    // Records outlive a case, so the flags of both sets are written anew each time; otherwise a
    // case would run with the flags of the one before. The shield's set gets a record with the
    // rig's defaults.
    ASSERT_TRUE(rig.Record(TypeWeapon::Sword, c.mine.breakOther, c.mine.breakShield, c.mine.fullyTrigger));
    ASSERT_TRUE(rig.Record(TypeWeapon::Mace, c.theirs.breakOther, c.theirs.breakShield, c.theirs.fullyTrigger));
    ASSERT_TRUE(rig.Record(TypeWeapon::Axe_Shield));
    fixtures::ProbeFighter* attacker = rig.Fighter("Attacker");
    fixtures::ProbeFighter* other = rig.Fighter("Other");
    // Everything a case creates is collected here, so that it can be destroyed at the end of the
    // case.
    std::vector<vd::SceneObject*> made{&attacker->GetObject(), &other->GetObject()};
    const vd::Vec3 at(0, 0.3f, 0);
    // No record is written for the value 40. The sword itself is built as usual, and only the
    // lookup of its flags has nothing to find.
    const TypeWeapon swordType = c.unknownType ? static_cast<TypeWeapon>(40) : TypeWeapon::Sword;
    game::Weapon* theirs = nullptr;
    switch (c.target) {
      case Target::TheirCube:
        made.push_back(&rig.Cube(other, at)->GetObject());
        break;
      case Target::OwnCube:
        made.push_back(&rig.Cube(attacker, at)->GetObject());
        break;
      case Target::NobodysCube:
        made.push_back(&rig.Cube(nullptr, at)->GetObject());
        break;
      case Target::NotACube:
        made.push_back(rig.Make(WeaponPrefab::VoxelTagged, at));
        break;
      case Target::TheirShield:
      case Target::OwnShield:
        // Their shield and the own shield are the same object in the same place; only the owner
        // passed in differs.
        theirs = rig.MakeWeapon<game::Shield>(WeaponPrefab::Shield, vd::Vec3(0),
                                              c.target == Target::OwnShield ? attacker : other, TypeWeapon::Axe_Shield);
        break;
      case Target::NotAShield:
        made.push_back(rig.Make(WeaponPrefab::ShieldTagged, at));
        break;
      case Target::TheirWeapon:
      case Target::OwnWeapon:
        // The weapon that is met is a sword too, but typed as Mace. With a set of its own it reads
        // its own record, so the two sides can carry different flags.
        theirs = rig.MakeWeapon<game::Sword>(WeaponPrefab::Sword, vd::Vec3(0),
                                             c.target == Target::OwnWeapon ? attacker : other, TypeWeapon::Mace);
        break;
      case Target::NotAWeapon:
        made.push_back(rig.Make(WeaponPrefab::WeaponTagged, at));
        break;
    }
    if (theirs) made.push_back(&theirs->GetObject());
    auto* sword =
        rig.MakeWeapon<game::Sword>(WeaponPrefab::SwordOnRoot, {4, 0, 0}, c.ownerless ? nullptr : attacker, swordType);
    ASSERT_TRUE(sword);
    made.push_back(&sword->GetObject());
    // Death, victory and breaking are set up before the sword moves, so the contact is judged with
    // that state already in place.
    if (c.targetDead) other->Die();
    if (c.targetWon) other->Win();
    if (c.brokenFirst) sword->Break();
    rig.Settle();

    // The only move of the case. The contact it causes is what all the expectations below measure.
    rig.MoveTo(&sword->GetObject(), vd::Vec3(0));
    EXPECT_EQ(other->deaths, c.deaths);
    // The sword's own fighter must come through every case unharmed.
    EXPECT_EQ(attacker->deaths, 0);
    EXPECT_EQ(sword->IsBreak(), c.mineBroken);
    if (theirs) {
      EXPECT_EQ(theirs->IsBreak(), c.theirsBroken);
    }
    if (c.ownerless) {
      // Exactly one warning: a missing one would hide the reason for the lost hit, and a repeated
      // one would flood the log.
      EXPECT_EQ(log.Count(vd::LogLevel::Warning, "has no owner"), 1);
    }
    if (c.target == Target::NobodysCube) {
      EXPECT_EQ(log.Count(vd::LogLevel::Warning, "belongs to no fighter"), 1);
    }
    // The next case moves its sword to the same spot, so bodies left behind would be hit by it.
    // Settling once more lets the removal take effect before new bodies appear.
    for (vd::SceneObject* o : made) vd::DestroyImmediately(o);
    rig.Settle();
  }
}

// Breaking: the broken model takes the intact one's place and lets go of the hand; without
// both models the weapon is hidden instead.
TEST(WeaponBreak, TheBrokenModelShowsAndTheWeaponLetsGoOfTheHand) {
  fixtures::EngineFixture f;
  fixtures::WeaponRig rig(f);
  vd::SceneObject* hand = vd::CreateObject("Hand");
  hand->GetTransform().SetPosition({1, 2, 3});
  vd::SceneObject* o = rig.Make(WeaponPrefab::Sword, {1, 2.5f, 3}, rig.Fighter("F"));
  // The weapon keeps its place in the world while it changes parents, which puts it half a unit
  // above the hand.
  o->GetTransform().SetParent(&hand->GetTransform(), true);
  auto* w = o->GetComponent<game::Weapon>();
  rig.Settle();
  w->Break();
  EXPECT_TRUE(w->IsBreak());
  EXPECT_FALSE(w->MainRender()->ActiveSelf());
  EXPECT_TRUE(w->BreakRender()->ActiveSelf());
  EXPECT_TRUE(w->BreakEffect()->IsPlaying());
  EXPECT_EQ(o->GetTransform().Parent(), nullptr);
  EXPECT_NEAR(glm::length(o->GetTransform().Position() - vd::Vec3(1, 2.5f, 3)), 0, 1e-5f) << "keeps its place";
  // The hand is moved away to show that the weapon is really detached and not merely resting at
  // the same place.
  hand->GetTransform().SetPosition({5, 5, 5});
  EXPECT_NEAR(glm::length(o->GetTransform().Position() - vd::Vec3(1, 2.5f, 3)), 0, 1e-5f) << "no longer follows";

  // A weapon object without its models is hidden.
  vd::SceneObject* bare = vd::CreateObject("Bare");
  auto* plain = bare->AddComponent<game::Sword>();
  // With neither an intact nor a broken model to swap, breaking switches off the whole object, yet
  // it still counts as broken.
  plain->Break();
  EXPECT_TRUE(plain->IsBreak());
  EXPECT_FALSE(bare->ActiveSelf());
}

// --- the hands of a generated fighter --------------------------------------------------

class FighterWeaponsTest : public ::testing::Test {
 protected:
  // The skin is looked at only after two frames have run. A failed assertion here keeps the test
  // body from running, so the tests may use both pointers without checking them.
  void SetUp() override {
    ASSERT_TRUE(f.LoadScene("PersistentManagers"));
    fighter = f.SpawnFighter(game::TypeSkin::Knight);
    ASSERT_TRUE(fighter);
    f.Runner().Frames(2);
    ASSERT_TRUE(fighter->CurrentSkin() && fighter->CurrentSkin()->CharacterWeapon());
    hands = fighter->CurrentSkin()->CharacterWeapon();
  }
  // The weapons of a set in every hand.
  std::vector<game::Weapon*> Of(TypeWeapon t) const {
    std::vector<game::Weapon*> out;
    for (auto& c : hands->Contains()) {
      if (const game::WeaponList* list = c->Weapons().Find(t)) {
        for (auto& w : list->Weapons) out.push_back(w.Get());
      }
    }
    return out;
  }
  // Counts over all sets, not just the selected one, so a weapon left on by mistake shows up. It
  // reads each object's own switch, which a hidden parent does not change.
  int Shown() const {
    int n = 0;
    for (auto& c : hands->Contains())
      for (auto& [t, list] : c->Weapons())
        for (auto& w : list.Weapons) n += w->GetObject().ActiveSelf();
    return n;
  }

  fixtures::FighterFixture f{false};
  // Both pointers are borrowed: the objects belong to the scene that the fixture keeps loaded.
  game::Character* fighter = nullptr;
  game::CharacterWeapon* hands = nullptr;
};

TEST_F(FighterWeaponsTest, SelectingShowsAndOwnsTheSetInEveryHandItNames) {
  EXPECT_EQ(Shown(), 0) << "authored hidden";
  fighter->SelectWeapon(TypeWeapon::Sword_Shield_1);
  const auto set = Of(TypeWeapon::Sword_Shield_1);
  ASSERT_EQ(set.size(), 2u) << "a sword in the right hand, a shield in the left";
  for (game::Weapon* w : set) {
    EXPECT_TRUE(w->GetObject().ActiveInHierarchy());
    EXPECT_EQ(w->Owner(), fighter);
    EXPECT_EQ(w->TypeWeapon(), TypeWeapon::Sword_Shield_1);
  }
  EXPECT_EQ(Shown(), 2);
  // A second set without hiding the first leaves both shown; HideAll clears the hands.
  fighter->SelectWeapon(TypeWeapon::Bow);
  // The two weapons of the first set plus one bow. Selecting only adds; callers that want a clean
  // change have to hide the old set first.
  EXPECT_EQ(Shown(), 3);
  hands->HideAll();
  EXPECT_EQ(Shown(), 0);
}

TEST_F(FighterWeaponsTest, DeathHidesTheWholeWeaponsAndLeavesTheBrokenOnes) {
  fighter->SelectWeapon(TypeWeapon::Sword_Shield_2);
  auto set = Of(TypeWeapon::Sword_Shield_2);
  ASSERT_EQ(set.size(), 2u);
  // The test does not rely on which hand comes first: the cast picks out the shield, and the other
  // entry is the sword.
  game::Weapon* shield = dynamic_cast<game::Shield*>(set[0]) ? set[0] : set[1];
  game::Weapon* sword = shield == set[0] ? set[1] : set[0];
  shield->Break();
  f.Runner().Frames(2);
  // One hit is enough to kill, and the weapons are checked at once, without a frame in between.
  fighter->TakeDamage();
  EXPECT_TRUE(fighter->IsDie());
  EXPECT_FALSE(sword->GetObject().ActiveSelf()) << "whole: hidden";
  // This looks at the parents as well, so the shield also fails the check if it hangs under
  // something that death has hidden.
  EXPECT_TRUE(shield->GetObject().ActiveInHierarchy()) << "broken: stays where it fell";
  EXPECT_TRUE(shield->BreakRender()->ActiveInHierarchy());
}

// --- AdjustWeaponPos --------------------------------------------------------------------

TEST(AdjustWeaponPos, SlidesAlongLocalXByWhereThePartPoints) {
  struct Case {
    const char* what;
    vd::Vec3 direction;  // from the object's parent's parent to it
    float x;             // expected local x
  } cases[] = {
      {"along +x", {1, 0, 0}, 0.8f},
      {"along -x", {-1, 0, 0}, -0.2f},
      {"straight up", {0, 1, 0}, 0.3f},
      {"straight down", {0, -1, 0}, 0.3f},
      {"up and forward", {1, 1, 0}, -0.2f + (0.70710678f + 1) * 0.5f},
  };
  fixtures::EngineFixture f;
  // Three nested objects are needed, since the direction is measured from the outer one, "g", to
  // the part "o". The middle one, "p", is what the test moves.
  f.WriteContent("prefabs/Adjust.json", R"({"root": {"id": "g", "children": [{"id": "p", "children": [
    {"id": "o", "transform": {"position": [0.5, 0.25, -0.4]},
     "components": [{"type": "AdjustWeaponPos", "_rangleX": [-0.2, 0.8]}]}]}]}})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vd::SceneObject* g = vd::Instantiate(*f.GetEngine().Assets().Load<vd::Prefab>("prefabs/Adjust.json"));
    vd::Transform* p = g->GetTransform().Child(0);
    vd::Transform* o = p->Child(0);
    // The parent far out along the direction, so that the slide itself hardly turns it.
    p->SetPosition(c.direction * 1000.0f - vd::Vec3(0, 0.25f, 0));
    f.Frames(3);
    EXPECT_NEAR(o->LocalPosition().x, c.x, 1e-3f);
    EXPECT_FLOAT_EQ(o->LocalPosition().y, 0.25f) << "y stays";
    EXPECT_FLOAT_EQ(o->LocalPosition().z, -0.4f) << "z stays";
    vd::DestroyImmediately(g);
  }
  // Detached (a broken weapon lets go of the hand): nothing to measure from, nothing moves.
  vd::SceneObject* g = vd::Instantiate(*f.GetEngine().Assets().Load<vd::Prefab>("prefabs/Adjust.json"));
  vd::Transform* o = g->GetTransform().Child(0)->Child(0);
  // One frame runs while the part is still attached, so the detached frames follow a slide that
  // has already happened.
  f.Frames(1);
  o->SetParent(nullptr, true);
  // Read after detaching, because losing the parent turns the local position into the world
  // position.
  const vd::Vec3 before = o->LocalPosition();
  f.Frames(2);
  EXPECT_EQ(o->LocalPosition(), before);
}

}  // namespace
