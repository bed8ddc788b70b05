// A handle set configured from scene JSON, the way a generated fighter prefab configures it.
#include "engine/core/log.h"
#include "fixtures/engine_fixture.h"
#include "game/fighters/character_dummy_point.h"
#include "game/fighters/dummy_point_hand_leg.h"
#include "game/fighters/dummy_point_head.h"
#include "game/fighters/dummy_point_hip.h"
#include "game/fighters/dummy_point_pelvic.h"
#include "game/fighters/dummy_point_weapon.h"

#include <gtest/gtest.h>

namespace {

using vd::Vec2;
using vd::Vec3;

// The set is the object under test and starts inactive, so loading alone does not switch its
// handles on. Only the right hand and right leg have handles, and weaponL has no _ik, which the
// second test relies on. Objects without a "name" are looked up below by their id. References are
// written as ids, so "_ik": "hand" means the object named Hand.
const char* kScene = R"({"objects": [
  {"id": "cam", "transform": {"position": [0, 1, -5]}, "components": [{"type": "Camera"}]},
  {"id": "hips", "name": "Hips", "transform": {"position": [0, 1, 0]}, "children": [
    {"id": "spine", "name": "Spine", "transform": {"position": [0, 0.1, 0]}, "children": [
      {"id": "head", "name": "Head", "transform": {"position": [0, 0.5, 0]}, "children": [
        {"id": "headMarker", "transform": {"position": [0, 0.3, 0]}}]},
      {"id": "upper", "name": "UpperArm", "transform": {"position": [0.3, 0.4, 0], "rotation": [0, 0, -90]}, "children": [
        {"id": "lower", "name": "LowerArm", "transform": {"position": [0, 0.2, 0]}, "children": [
          {"id": "hand", "name": "Hand", "transform": {"position": [0, 0.2, 0]}, "children": [
            {"id": "blade", "transform": {"position": [0, 0.5, 0]}}]}]}]}]},
    {"id": "thigh", "transform": {"position": [0.2, 0, 0], "rotation": [0, 0, 180]}, "children": [
      {"id": "shin", "transform": {"position": [0, 0.4, 0]}, "children": [
        {"id": "foot", "transform": {"position": [0, 0.4, 0]}}]}]}]},
  {"id": "set", "name": "Handles", "active": false,
   "components": [{"type": "CharacterDummyPoint", "_dummyPointLayer": 256, "_goDummyWeaponRight": "weaponR",
                   "_goDummyWeaponLeft": "weaponL", "_dummyPointHip": "hipH"}],
   "children": [
    {"id": "handR", "layer": 8, "components": [{"type": "DummyPointHand", "_ik": "hand", "_parentIK": "lower",
       "_upParentIK": "upper", "_idIntersecUse": 1, "_isFlipUpAxis": true, "_upAxiss": [0, 0, 1], "_offsetEuler": 80,
       "_sprRenders": ["sprites/idle.png", "sprites/held.png"], "_speedPoint2Mouse": 20}],
     "children": [{"id": "handRMarker", "components": [{"type": "SpriteRenderer"}]}]},
    {"id": "legR", "layer": 8, "components": [{"type": "DummyPointLeg", "_ik": "foot", "_parentIK": "shin", "_upParentIK": "thigh"}]},
    {"id": "headH", "layer": 8, "components": [{"type": "DummyPointHead", "_ik": "headMarker", "_upParentIK": "head",
       "_upUpParentIK": "spine", "_clampAngle": 80}]},
    {"id": "weaponR", "layer": 8, "active": false, "components": [{"type": "DummyPointWeapon", "_ik": "blade", "_parentIK": "hand"}]},
    {"id": "weaponL", "layer": 8, "active": false, "components": [{"type": "DummyPointWeapon"}]},
    {"id": "pelvicH", "layer": 8, "components": [{"type": "DummyPointPelvic", "_ik": "spine", "_upParentIK": "spine",
       "_upUpParentIK": "hips", "_legRight": "legR", "_handRight": "handR", "_weaponRight": "weaponR", "_weaponLeft": "weaponL"}]},
    {"id": "hipH", "layer": 8, "components": [{"type": "DummyPointHip", "_ik": "hips", "_clampX": [-0.2, 0.3],
       "_clampY": [-0.5, 0.1], "_legRight": "legR", "_handRight": "handR"}]}
  ]}
]})";

// Returns the first object with this name, or null when none matches. Inactive objects are found
// too: the set and its children are looked up before anything switches them on. Callers
// dereference the result directly, so a name used here has to exist in kScene.
vd::SceneObject* Find(fixtures::EngineFixture& f, std::string_view name) {
  for (auto* o : f.GetEngine().Objects().AllObjects())
    if (o->Name() == name) return o;
  return nullptr;
}

// The set stays inactive throughout, so the values checked are the ones the loader wrote, before
// activation can change them.
TEST(HandleConfig, EveryKindReadsItsFieldsAndReferencesFromJson) {
  fixtures::EngineFixture f;
  f.WriteScene("Handles", kScene);
  vd::LogCapture logs;  // the two sprites are missing: placeholders
  ASSERT_NE(f.LoadScene("Handles"), nullptr);

  auto* set = Find(f, "Handles")->GetComponent<game::CharacterDummyPoint>();
  ASSERT_NE(set, nullptr);
  // 256 is 1 << 8, the bit of layer 8, which the handles in the scene are on.
  EXPECT_EQ(set->_dummyPointLayer, 256u);
  // The field's type decides what an id resolves to: here the object itself, for _dummyPointHip
  // the component on that object, and for _ik its transform. An inactive target such as weaponR
  // resolves as well.
  EXPECT_EQ(set->_goDummyWeaponRight.Get(), Find(f, "weaponR"));
  EXPECT_EQ(set->_goDummyWeaponLeft.Get(), Find(f, "weaponL"));
  EXPECT_EQ(set->_dummyPointHip.Get(), Find(f, "hipH")->GetComponent<game::DummyPointHip>());

  auto* hand = Find(f, "handR")->GetComponent<game::DummyPointHand>();
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->_ik.Get(), &Find(f, "Hand")->GetTransform());
  EXPECT_EQ(hand->_parentIK.Get(), &Find(f, "LowerArm")->GetTransform());
  EXPECT_EQ(hand->_upParentIK.Get(), &Find(f, "UpperArm")->GetTransform());
  EXPECT_EQ(hand->_idIntersecUse, 1);
  EXPECT_TRUE(hand->_isFlipUpAxis);
  EXPECT_EQ(hand->_upAxiss, Vec3(0, 0, 1));
  EXPECT_EQ(hand->_offsetEuler, 80.0f);
  // Both missing files still fill a slot, so the list keeps the length given in the JSON.
  EXPECT_EQ(hand->_sprRenders.size(), 2u);
  EXPECT_EQ(hand->_speedPoint2Mouse, 20.0f);
  EXPECT_EQ(hand->_speedPoint2IK, 15.0f) << "unset fields keep their defaults";
  EXPECT_FLOAT_EQ(hand->_speedIK2Point, 0.1f);

  auto* leg = Find(f, "legR")->GetComponent<game::DummyPointLeg>();
  ASSERT_NE(leg, nullptr);
  // The leg's JSON sets nothing but its three bones, so these four values are defaults. The hand
  // above overrides the same four, which shows that one handle's settings do not leak into
  // another.
  EXPECT_EQ(leg->_idIntersecUse, 0);
  EXPECT_EQ(leg->_offsetEuler, 90.0f);
  EXPECT_EQ(leg->_upAxiss, Vec3(0, 0, -1));
  EXPECT_FALSE(leg->_isFlipUpAxis);

  auto* head = Find(f, "headH")->GetComponent<game::DummyPointHead>();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->_clampAngle, 80.0f);
  EXPECT_EQ(head->_upUpParentIK.Get(), &Find(f, "Spine")->GetTransform());

  auto* pelvic = Find(f, "pelvicH")->GetComponent<game::DummyPointPelvic>();
  ASSERT_NE(pelvic, nullptr);
  // The pelvis entry gives no _clampAngle, so this is its default, while the head's 80 comes from
  // the JSON.
  EXPECT_EQ(pelvic->_clampAngle, 120.0f);
  EXPECT_EQ(pelvic->_handRight.Get(), hand);
  EXPECT_EQ(pelvic->_legRight.Get(), leg);
  EXPECT_EQ(pelvic->_weaponRight.Get(), Find(f, "weaponR")->GetComponent<game::DummyPointWeapon>());
  // The scene has no left leg, and a reference left out of the JSON stays empty.
  EXPECT_FALSE(pelvic->_legLeft);

  auto* hip = Find(f, "hipH")->GetComponent<game::DummyPointHip>();
  ASSERT_NE(hip, nullptr);
  // These are still the offsets from the JSON. Activation centres the box on the hip, so this
  // check would not hold once the set had been switched on.
  EXPECT_EQ(hip->_clampX, Vec2(-0.2f, 0.3f));
  EXPECT_EQ(hip->_clampY, Vec2(-0.5f, 0.1f));
  EXPECT_EQ(hip->_ik.Get(), &Find(f, "Hips")->GetTransform());

  auto* weapon = Find(f, "weaponR")->GetComponent<game::DummyPointWeapon>();
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->_offsetEuler, 90.0f);
  EXPECT_EQ(weapon->_parentIK.Get(), &Find(f, "Hand")->GetTransform());
}

// A partly wired set (the left limbs and one weapon marker missing) is reported, never crashes.
TEST(HandleConfig, MissingPartsAreReportedAndSkipped) {
  fixtures::EngineFixture f;
  f.WriteScene("Handles", kScene);
  vd::LogCapture logs;
  ASSERT_NE(f.LoadScene("Handles"), nullptr);
  auto* set = Find(f, "Handles")->GetComponent<game::CharacterDummyPoint>();
  // Switching the set on enables the handles below it, except the two weapon handles, which are
  // inactive themselves. The two frames let the enabled ones start and update with their parts
  // missing.
  set->SetActive(true);
  f.Frames(2);
  auto* pelvic = Find(f, "pelvicH")->GetComponent<game::DummyPointPelvic>();
  auto* hip = Find(f, "hipH")->GetComponent<game::DummyPointHip>();
  // Repeating the moves is what gives the counts below their meaning: a warning issued per move
  // would be counted three times. The 0.01 steps keep the body almost where it was.
  for (int i = 0; i < 3; ++i) {
    pelvic->MoveToPoint(pelvic->GetTransform().Position() + Vec3(0.01f, 0, 0));
    hip->MoveToPoint(hip->GetTransform().Position() + Vec3(0.01f, 0, 0));
    f.Frames(1);
  }
  // Letting go also has to get past the empty references, since a release is passed on to the six
  // handles.
  pelvic->StopControl();
  hip->StopControl();
  // weaponL was hidden until now, so its missing marker can first matter here.
  Find(f, "weaponL")->SetActive(true);
  f.Frames(2);
  // One report per mover, not per gap: pelvicH lacks the two left limbs, and hipH lacks both
  // weapon handles as well.
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "'pelvicH' misses one of the six handles"), 1);
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "'hipH' misses one of the six handles"), 1);
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "'weaponL' has no weapon marker"), 1);
  // legR has no child object, whereas handR has a child that carries a SpriteRenderer.
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "'legR' has no sprite renderer"), 1);
}

}  // namespace
