// The fighter and its skins: one skin on at a time, every skin wired to its own parts, the
// name label, the root-bone switch for the shop, and the fighter's death, win and walk.
#include "fixtures/fighter_fixture.h"

#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"
#include "game/core/event_manager.h"
#include "game/fighters/fighter_layers.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using game::CharacterSkin;
using game::SkinController;
using game::TypeSkin;

constexpr double kDt = 1.0 / 60.0;

// Spawns a blue fighter on a bonus level before each test. A failed ASSERT in SetUp keeps the test
// body from running, so the tests use fighter and skins without checking them again.
class FighterTest : public ::testing::Test {
 protected:
  FighterTest() : f(true) {}
  void SetUp() override {
    fighter = f.SpawnFighter(TypeSkin::Blue);
    ASSERT_TRUE(fighter);
    skins = fighter->GetComponent<SkinController>();
    ASSERT_TRUE(skins);
  }
  // Counts by each skin's own switch, whatever the state of its parents; a null entry in the map
  // counts as off.
  int ActiveSkins() const {
    int n = 0;
    for (auto& [type, skin] : skins->Skins()) n += skin && skin->GetObject().ActiveSelf();
    return n;
  }

  fixtures::FighterFixture f;
  game::Character* fighter = nullptr;
  SkinController* skins = nullptr;
};

TEST_F(FighterTest, InitSwitchesOnExactlyTheChosenSkin) {
  ASSERT_EQ(skins->Skins().size(), 14u);
  // The skins are switched in one run without a reset, so each Init must also turn off the skin
  // before it, or the count would reach 2.
  for (TypeSkin t : vd::EnumValues<TypeSkin>()) {
    ASSERT_TRUE(skins->Init(t)) << vd::EnumName(t);
    EXPECT_EQ(ActiveSkins(), 1) << vd::EnumName(t);
    ASSERT_TRUE(skins->CurrentSkin());
    EXPECT_EQ(skins->CurrentSkin()->GetObject().Name(), "Skin_" + vd::EnumName(t));
    // A skin's own switch is not enough to make it visible: its parents must be on as well.
    EXPECT_TRUE(skins->CurrentSkin()->GetObject().ActiveInHierarchy());
  }
}

TEST_F(FighterTest, ATypeWithoutASkinLeavesAllOffAndKeepsTheCurrentOne) {
  skins->Init(TypeSkin::Viking);
  CharacterSkin* before = skins->CurrentSkin();
  vd::LogCapture log;
  // 40 is not one of the 14 skins. Init reports false and turns the Viking off, yet CurrentSkin
  // still points at it, so a non-null CurrentSkin does not prove that a skin is showing.
  EXPECT_FALSE(skins->Init(static_cast<TypeSkin>(40)));
  EXPECT_EQ(ActiveSkins(), 0);
  EXPECT_EQ(skins->CurrentSkin(), before);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "no skin for 40"), 1);
}

TEST_F(FighterTest, EverySkinFindsItsOwnPartsUnderItsOwnWrapper) {
  // Parts are collected by address. If two skins found the same part, its set would end with fewer
  // than 14 entries.
  std::set<const void*> rigs, bodies, animators, handles;
  for (TypeSkin t : vd::EnumValues<TypeSkin>()) {
    skins->Init(t);
    CharacterSkin* skin = skins->CurrentSkin();
    ASSERT_TRUE(skin->CharacterRig() && skin->CharacterVoxel() && skin->Animator() && skin->CharacterDummyPoint())
        << vd::EnumName(t);
    // The handles are inactive even while their skin is on, so a search that skips inactive
    // objects would miss them.
    EXPECT_FALSE(skin->CharacterDummyPoint()->GetObject().ActiveSelf()) << "found while switched off";
    for (const vd::Component* part : std::initializer_list<const vd::Component*>{
             skin->CharacterRig(), skin->CharacterVoxel(), skin->Animator(), skin->CharacterDummyPoint()}) {
      EXPECT_TRUE(part->GetTransform().IsChildOf(&skin->GetTransform())) << vd::EnumName(t);
    }
    EXPECT_EQ(skin->CharacterRig()->CharacterIKs().size(), 17u);
    rigs.insert(skin->CharacterRig());
    bodies.insert(skin->CharacterVoxel());
    animators.insert(skin->Animator());
    handles.insert(skin->CharacterDummyPoint());
  }
  EXPECT_EQ(handles.size(), 14u);
  EXPECT_EQ(rigs.size(), 14u);
  EXPECT_EQ(bodies.size(), 14u);
  EXPECT_EQ(animators.size(), 14u);
}

// The structure the searches and the physics rely on, in every skin of the generated fighter.
TEST_F(FighterTest, TheGeneratedSkinsKeepTheContentRules) {
  // Two skins under one parent would leave fewer than 14 entries here.
  std::set<const vd::Transform*> wrappers;
  for (auto& [type, skin] : skins->Skins()) {
    ASSERT_TRUE(skin);
    wrappers.insert(skin->GetTransform().Parent());
    skins->Init(type);
    vd::Transform* skeleton = &skin->CharacterRig()->GetTransform();
    EXPECT_FALSE(skin->CharacterVoxel()->GetTransform().IsChildOf(skeleton)) << "the body sits outside the skeleton";
    EXPECT_FALSE(skin->CharacterDummyPoint()->GetTransform().IsChildOf(skeleton)) << "so do the handles";
    // Below the skeleton: the rig's bones, and the anchors and markers that turn with them;
    // the anchors hold the hands' weapons.
    int bones = 0, others = 0, hands = 0;
    for (auto* t : skeleton->GetObject().GetComponentsInChildren<vd::Transform>(true)) {
      if (t == skeleton) continue;
      // The search upwards includes the object itself, so this catches a weapon container and
      // everything below it. The container adds one to hands; the weapon's own parts are skipped
      // and do not distort the bone and marker counts.
      if (t->GetObject().GetComponentInParent<game::WeaponContain>(true)) {
        hands += t->GetObject().GetComponent<game::WeaponContain>() != nullptr;
        continue;
      }
      t->GetObject().GetComponent<game::CharacterIK>() ? ++bones : ++others;
    }
    EXPECT_EQ(bones, 17);
    EXPECT_EQ(others, 6) << "two weapon anchors and four handle markers";
    EXPECT_EQ(hands, 2) << "a weapon container in each hand";
    for (auto& v : skin->CharacterVoxel()->Voxels()) {
      ASSERT_EQ(v->GetObject().Layer(), game::layers::kVoxel);
      // Kinematic bodies are moved by the code that places the cubes and not by gravity; they stay
      // so until the body breaks.
      ASSERT_TRUE(v->Body() && v->Body()->IsKinematic());
    }
  }
  EXPECT_EQ(wrappers.size(), 14u) << "every skin under a wrapper of its own";
}

TEST_F(FighterTest, TheFighterTakesTheSkinThatIsOnAndStartsItIdle) {
  f.Runner().Frames(2, kDt);
  ASSERT_EQ(fighter->CurrentSkin(), skins->CurrentSkin());
  vd::Animator* a = fighter->CurrentSkin()->Animator();
  ASSERT_TRUE(a && a->IsRunning());
  EXPECT_EQ(a->CurrentState(), "Idle");
  // A trigger stays set until a transition uses it, so a cleared one shows that Idle was entered
  // through it.
  EXPECT_FALSE(a->GetTrigger("idle_actions")) << "the trigger was taken";
}

// What the fighters ask of their animator, trigger by trigger.
TEST_F(FighterTest, TheAnimatorAnswersTheFightersTriggers) {
  // Lets the fade into the first Idle finish; a trigger set during a fade would have to wait.
  f.Runner().AdvanceGameTime(0.35, kDt);
  vd::Animator* a = fighter->CurrentSkin()->Animator();
  // The order of the steps matters, because each one starts from the state the previous one left.
  // The idle_actions steps lead back to Idle, from where the next pose, variant or dance is asked
  // for.
  struct Step {
    const char* trigger;
    int index;  // idle_action_index, or -1
    const char* state;
  } steps[] = {{"pose", -1, "Pose"},   {"idle_actions", -1, "Idle"}, {"idle_action", 2, "IdleAction2"},
               {"run", -1, "Run"},     {"idle_actions", -1, "Idle"}, {"idle_action", 0, "IdleAction0"},
               {"dance", -1, "Dance"}, {"idle_actions", -1, "Idle"}};
  for (const Step& s : steps) {
    // The index goes in before the trigger, so that the transition already sees which variant to
    // choose: 2 leads to IdleAction2.
    if (s.index >= 0) a->SetInteger("idle_action_index", s.index);
    a->SetTrigger(s.trigger);
    f.Runner().Frames(2, kDt);
    EXPECT_EQ(a->CurrentState(), s.state) << s.trigger;
    f.Runner().AdvanceGameTime(0.35, kDt);  // past the cross-fade, which takes no transition
    EXPECT_FALSE(a->GetTrigger(s.trigger)) << s.trigger << " was taken";
  }
  // An idle variant plays once and goes back to Idle.
  a->SetInteger("idle_action_index", 3);
  a->SetTrigger("idle_action");
  f.Runner().Frames(2, kDt);
  ASSERT_EQ(a->CurrentState(), "IdleAction3");
  // Long enough for the variant to play to its end and return without another trigger.
  f.Runner().AdvanceGameTime(2.5, kDt);
  EXPECT_EQ(a->CurrentState(), "Idle");
}

TEST_F(FighterTest, TheNameFacesTheSameWayWhicheverWayTheFighterFaces) {
  for (float yaw : {90.0f, -90.0f, 180.0f}) {
    fighter->GetTransform().SetEulerAngles({0, yaw, 0});
    // Called after the turn and checked without running a frame, so SetName itself must cancel the
    // fighter's yaw.
    skins->SetName("ZORK");
    ASSERT_TRUE(skins->NameLabel());
    EXPECT_EQ(skins->NameLabel()->Text(), "ZORK");
    // Quat takes w first, so (1, 0, 0, 0) is no rotation at all: the label is compared with the
    // world's axes, not with the fighter's.
    EXPECT_LT(vd::math::Angle(skins->NameLabel()->GetTransform().Rotation(), vd::Quat(1, 0, 0, 0)), 0.01f) << yaw;
  }
  skins->HideName();
  EXPECT_FALSE(skins->NameLabel()->GetObject().ActiveSelf());
}

// The three ways the shop's state reaches a skin's visible parts.
TEST(SkinRootBones, TheShopSwitchesTheRootBoneOfTheVisibleParts) {
  fixtures::FighterFixture f;
  // The skin is authored switched off, and its component names its parts by id: two renderers, the
  // root bone and the hit bone.
  f.WriteContent("prefabs/Skin.json", R"({"root": {"id": "wrap", "children": [
    {"id": "skin", "active": false, "components": [{"type": "CharacterSkin", "_renders": ["hat", "cape"],
       "_rootBone": "root", "_hitBone": "hit"}],
     "children": [{"id": "root"}, {"id": "hit"},
       {"id": "hat", "components": [{"type": "SkinnedMeshRenderer"}]},
       {"id": "cape", "components": [{"type": "SkinnedMeshRenderer"}]}]}]}})");
  vd::SceneObject* wrap = vd::Instantiate(*f.LoadPrefab("prefabs/Skin.json"));
  vd::SceneObject* skin = &wrap->GetTransform().Child(0)->GetObject();
  // The skin must be on before the event is sent, since one that is off ignores it.
  skin->SetActive(true);
  auto parts = skin->GetComponentsInChildren<vd::SkinnedMeshRenderer>();
  ASSERT_EQ(parts.size(), 2u);
  vd::Transform* root = skin->GetTransform().Find("root");
  vd::Transform* hit = skin->GetTransform().Find("hit");
  // The event is shared by the whole program and carries whether the shop is open: true selects
  // the root bone, false the hit bone.
  game::EventManager::OnOpenCloseShop.Invoke(true);
  for (auto* p : parts) EXPECT_EQ(p->RootBone(), root);
  game::EventManager::OnOpenCloseShop.Invoke(false);
  for (auto* p : parts) EXPECT_EQ(p->RootBone(), hit);
  skin->SetActive(false);
  // True would select the root bone, so parts that still hold the hit bone prove that the event
  // was ignored.
  game::EventManager::OnOpenCloseShop.Invoke(true);
  for (auto* p : parts) EXPECT_EQ(p->RootBone(), hit) << "a skin that is off does not listen";
}

// --- the fighter's life ---------------------------------------------------------------

struct DamageCase {
  // What has happened to the fighter before the hit.
  bool dead, won;
  // Whether the hit itself must kill; false for a fighter that is already dead.
  bool dies;
};

class DamageTest : public FighterTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTest, OneHitKillsAFighterThatHasNeitherDiedNorWon) {
  const DamageCase c = GetParam();
  f.Runner().Frames(2, kDt);
  if (c.won) fighter->Win();
  if (c.dead) fighter->Die();
  game::CharacterVoxel* body = fighter->CurrentSkin()->CharacterVoxel();
  vd::SceneObject* effect = fighter->GetCharacterRef()->EffDie();
  // Die has already shown the effect in the already dead case. Switched off here, it can come back
  // on only through a new death.
  effect->SetActive(false);
  // Does not undo a break: the already dead case still expects IsBreak below.
  body->ShowVoxel();
  fighter->TakeDamage();
  fighter->TakeDamage();  // a second hit in the same frame
  EXPECT_EQ(effect->ActiveSelf(), c.dies) << "the death effect plays once per death";
  EXPECT_EQ(body->IsBreak(), c.dies || c.dead);
  EXPECT_TRUE(fighter->IsDie() == (c.dies || c.dead));
}

// Serves both the printed value and the test's name, so it must stay unique per case and use only
// characters that GoogleTest accepts in names.
std::string NameOf(const DamageCase& c) { return c.dead ? "AlreadyDead" : c.won ? "AlreadyWon" : "Fighting"; }
void PrintTo(const DamageCase& c, std::ostream* os) { *os << NameOf(c); }

INSTANTIATE_TEST_SUITE_P(States, DamageTest,
                         ::testing::Values(DamageCase{false, false, true}, DamageCase{true, false, false},
                                           DamageCase{false, true, false}),
                         [](const auto& info) { return NameOf(info.param); });

TEST_F(FighterTest, DyingBreaksTheBodyHidesTheNameAndShowsTheEffect) {
  f.Runner().Frames(2, kDt);
  vd::SceneObject* effect = fighter->GetCharacterRef()->EffDie();
  ASSERT_TRUE(effect);
  // Checked before the death, so that the later check proves Die switched it on.
  EXPECT_FALSE(effect->ActiveSelf());
  fighter->Die();
  EXPECT_TRUE(fighter->IsDie());
  EXPECT_TRUE(fighter->CurrentSkin()->CharacterVoxel()->IsBreak());
  EXPECT_FALSE(skins->NameLabel()->GetObject().ActiveSelf());
  EXPECT_TRUE(effect->ActiveSelf());
  auto* particles = effect->GetComponent<vd::ParticleSystem>();
  ASSERT_TRUE(particles);
  EXPECT_TRUE(particles->IsPlaying());
}

TEST_F(FighterTest, TheDeadFightersCubesFallApart) {
  f.Runner().Frames(3, kDt);
  game::CharacterVoxel* body = fighter->CurrentSkin()->CharacterVoxel();
  std::vector<float> heights;
  for (auto& v : body->Voxels()) {
    ASSERT_TRUE(v->Body() && v->Body()->IsKinematic());
    // Heights are stored by index and compared with the same index after the fall, so the list of
    // cubes must keep its order.
    heights.push_back(v->GetTransform().Position().y);
  }
  fighter->TakeDamage();
  f.Runner().AdvanceGameTime(0.5, kDt);
  int fell = 0;
  for (size_t i = 0; i < heights.size(); ++i) {
    ASSERT_FALSE(body->Voxels()[i]->Body()->IsKinematic());
    // A drop of more than 0.1 counts as fallen. More than half is enough, since a cube may come to
    // rest on others.
    fell += body->Voxels()[i]->GetTransform().Position().y < heights[i] - 0.1f;
  }
  EXPECT_GT(fell, static_cast<int>(heights.size()) / 2) << "the body fell apart";
}

TEST_F(FighterTest, WinningStopsTheWalkDancesAndTurnsAtTheOrigin) {
  f.Runner().Frames(2, kDt);
  fighter->GetTransform().SetPosition({-3, 0, 0});
  // This walk lasts 3 seconds and is a little over one second old at the final check. If Win left
  // it running, it would still be pulling the fighter away from the origin.
  vd::tween::MoveTo(&fighter->GetTransform(), {5, 0, 0}, 3.0f);
  bool blendStep = false;
  // This tween belongs to no object. It shows that Win ends the fighter's own tweens and not all
  // that are running.
  vd::tween::Float(0, 1, 3.0f, [&](float) { blendStep = true; });
  f.Runner().Frames(10, kDt);
  // Switched off on purpose: Win has to enable the animator again, or the dance would never start.
  fighter->CurrentSkin()->Animator()->SetEnabled(false);
  fighter->Win();
  EXPECT_TRUE(fighter->IsWin());
  vd::Animator* a = fighter->CurrentSkin()->Animator();
  EXPECT_TRUE(a->Enabled());
  f.Runner().Frames(2, kDt);
  EXPECT_EQ(a->CurrentState(), "Dance");
  // Cleared after Win, so that steps taken before it do not count.
  blendStep = false;
  f.Runner().AdvanceGameTime(1.05, kDt);
  EXPECT_LT(glm::length(fighter->GetTransform().Position()), 1e-5f) << "the walk was killed; the win move ended";
  EXPECT_NEAR(fighter->GetTransform().LocalEulerAngles().y, 180.0f, 0.01f);
  EXPECT_TRUE(blendStep) << "an animation without a target goes on";
}

TEST_F(FighterTest, TheWalkToTheStartEndsOnTheFloor) {
  f.Runner().Frames(2, kDt);
  // Starts in the air and off to the side, so height must be brought to zero as well as x and z.
  fighter->GetTransform().SetPosition({1, 2.5f, 0.5f});
  fighter->MoveToStartPoint();  // _posStart is 0 unless configured
  f.Runner().AdvanceGameTime(0.55, kDt);
  EXPECT_EQ(fighter->GetTransform().Position(), vd::Vec3(0, 0, 0));
}

}  // namespace
