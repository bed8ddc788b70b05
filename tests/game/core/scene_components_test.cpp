/*
 * Checks small scene components one by one: timed showing, hiding and destroying, following,
 * rotating and moving, animator behaviours, sprite and text animation, and physics contacts. Most
 * tests build an object in code, set the component's fields, advance frames or game time and read
 * the transform, active flag or text. The animator and trigger tests load a scene from JSON. Where
 * a component reads its fields on enable or start, the object is kept inactive until they are set.
 */
#include "engine/core/random.h"
#include "engine/time/clock.h"
#include "fixtures/engine_fixture.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "game/core/contact_components.h"
#include "game/core/scene_components.h"
#include "game/core/scene_components_more.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace game;

class SceneComponents : public ::testing::Test {
 protected:
  // Adds the component to an active object, so its fields can only be set after it is enabled.
  // Each call points obj at the new object, and a test that still needs the earlier one must keep
  // its own reference.
  template <class T>
  T* Make(const char* name = "o") {
    obj = vd::CreateObject(name);
    return obj->AddComponent<T>();
  }
  fixtures::EngineFixture f;
  vd::SceneObject* obj = nullptr;
};

TEST_F(SceneComponents, ScaleButtonPulsesUntilDisabledThenKeepsItsScale) {
  auto* b = Make<UIScaleButton>();
  b->_time = 0.5f;
  f.Runner().AdvanceGameTime(0.25);
  float mid = obj->GetTransform().LocalScale().x;
  EXPECT_GT(mid, 1.0f);
  EXPECT_LT(mid, 1.05f);
  // Total 0.75 s, which stops the pulse at some point past its first 0.5 s. The test compares with
  // the scale found there and does not assume a value.
  f.Runner().AdvanceGameTime(0.5);
  b->SetEnabled(false);
  float frozen = obj->GetTransform().LocalScale().x;
  b->SetEnabled(true);
  f.Runner().AdvanceGameTime(0.3);
  EXPECT_EQ(obj->GetTransform().LocalScale().x, frozen) << "no pulse after being enabled again";
}

TEST_F(SceneComponents, ShowInTimeRestartsItsWaitOnEachShow) {
  auto* s = Make<ShowInTime>();
  // Starts hidden, so Show has to activate the object itself.
  obj->SetActive(false);
  s->Show(2);
  EXPECT_TRUE(obj->ActiveSelf());
  f.Runner().AdvanceGameTime(1.0);
  s->Show(2);
  f.Runner().AdvanceGameTime(1.5);
  EXPECT_TRUE(obj->ActiveSelf()) << "2.5 s after the first show, 1.5 s after the second";
  // Now 2.1 s after the second show, just past its wait of 2 s.
  f.Runner().AdvanceGameTime(0.6);
  EXPECT_FALSE(obj->ActiveSelf());
}

TEST_F(SceneComponents, HideByTouchScreenIgnoresEarlyFingers) {
  Make<HideByTouchScreen>();
  // The finger goes down at once and is never lifted, so the hide at 1.55 s shows that an early
  // touch is put off and not lost.
  f.Runner().TouchDown({10, 10});
  f.Runner().AdvanceGameTime(1.4);
  EXPECT_TRUE(obj->ActiveSelf());
  f.Runner().AdvanceGameTime(0.15);
  EXPECT_FALSE(obj->ActiveSelf()) << "hidden in the first frame after 1.5 s while a finger is down";
}

TEST_F(SceneComponents, HideByTimeHidesAfterItsDelay) {
  obj = vd::CreateObject("o");
  // Enabling schedules the hide from _timeHide, so the delay must be set while the object is
  // inactive.
  obj->SetActive(false);
  obj->AddComponent<HideByTime>()->_timeHide = 0.5f;
  obj->SetActive(true);  // enable schedules the hide
  f.Runner().AdvanceGameTime(0.45);
  EXPECT_TRUE(obj->ActiveSelf());
  f.Runner().AdvanceGameTime(0.1);
  EXPECT_FALSE(obj->ActiveSelf());
}

TEST_F(SceneComponents, FollowTransformYKeepsTheOffsetMeasuredAfterATenthOfASecond) {
  vd::SceneObject* target = vd::CreateObject("target");
  target->GetTransform().SetPosition({0, 5, 0});
  obj = vd::CreateObject("o");
  obj->SetActive(false);
  obj->AddComponent<FollowTransformY>()->_target = vd::Ref<vd::Transform>(&target->GetTransform());
  obj->SetActive(true);
  obj->GetTransform().SetPosition({3, 1, 2});
  target->GetTransform().SetPosition({0, 6, 0});
  f.Runner().AdvanceGameTime(0.05);
  EXPECT_EQ(obj->GetTransform().Position().y, 1.0f) << "does not move before the offset is taken";
  f.Runner().AdvanceGameTime(0.1);  // offset taken: 6 - 1 = 5
  // The follower's y becomes 8 - 5 = 3. Its x and z keep their own 3 and 2, although the target
  // moved to 9 on both.
  target->GetTransform().SetPosition({9, 8, 9});
  f.Frames(1);
  EXPECT_EQ(obj->GetTransform().Position(), vd::Vec3(3, 3, 2));
}

TEST_F(SceneComponents, AutoRotateReseedsTheSharedGeneratorAtItsFirstFrame) {
  // The last field, 123, is added to the object's instance id to form the seed, so the clock is
  // fixed to make that seed repeatable.
  vd::DeviceClock::SetFixed({2026, 12, 27, 10, 0, 0, 123});
  auto* r = Make<AutoRotate>();
  r->_dirRotate = {0, 90, 0};
  r->_speedRotate = 1;
  f.Frames(1);
  // Drawn straight after the component's first frame, before the reseeding below replaces the
  // generator's state.
  int next = vd::Random::Range(0, 1000000);
  vd::Random::Seed(obj->InstanceId() + 123);
  // Repeats the one draw the component made after seeding. Without it the sequences would be one
  // step apart and the comparison below would fail.
  vd::Random::Range(0.0f, 0.0f);  // the speed draw
  EXPECT_EQ(vd::Random::Range(0, 1000000), next);
  // The fixed time is static state and would otherwise stay in force for later tests.
  vd::DeviceClock::Reset();
  EXPECT_NEAR(r->_speed, 1.0f, 1e-6);
}

TEST_F(SceneComponents, DestroyByTimeAndAutoMove) {
  auto* d = Make<DestroyByTime>("doomed");
  d->_timeDelay = 0.3f;
  // Taken before the next Make call points obj at the mover.
  vd::Ref<vd::SceneObject> doomed(obj);
  auto* m = Make<AutoMove>("mover");
  m->_dir = {1, 0, 0};
  m->_speed = 2;
  // At speed 2 for 0.5 s the mover covers 1.0. A step of 0.05 s moves it 0.1, so the tolerance of
  // 0.11 allows one step more or less.
  f.Runner().AdvanceGameTime(0.5, 0.05);
  EXPECT_FALSE(doomed);
  EXPECT_NEAR(obj->GetTransform().Position().x, 1.0f, 0.11f);
}

}  // namespace

namespace {

using namespace game;

class MoreSceneComponents : public ::testing::Test {
 protected:
  fixtures::EngineFixture f;
};

// An animator whose Idle state sits in a machine carrying the behaviours under test.
void WriteAnimator(fixtures::EngineFixture& f, const std::string& behaviour) {
  f.WriteContent("assets/anims/still.json", R"({"type": "AnimClip", "length": 1, "loop": true, "curves": []})");
  // Idle belongs to machine M and Out does not, so going to Out leaves the machine and returning
  // to Idle enters it again. The tests use this to start and stop the behaviour.
  f.WriteContent("assets/anims/ctrl.json", R"({"type": "AnimatorController",
    "parameters": [{"name": "RandomInt", "type": "Int"}, {"name": "go", "type": "Trigger"}, {"name": "leave", "type": "Trigger"}],
    "entry": "Idle",
    "states": [{"name": "Idle", "clip": "assets/anims/still.json", "machine": "M"},
               {"name": "Out", "clip": "assets/anims/still.json"}],
    "machines": [{"name": "M", "parent": "", "behaviours": [)" +
                                               behaviour + R"(]}],
    "transitions": [{"from": "Idle", "to": "Out", "conditions": [{"parameter": "leave"}]}]})");
  f.WriteScene(
      "Anim",
      R"({"objects": [{"id": "a", "components": [{"type": "Animator", "controller": "assets/anims/ctrl.json"}]}]})");
}

TEST_F(MoreSceneComponents, RandomIntBehaviourDrawsWithinItsInclusiveBounds) {
  struct Case {
    const char* behaviour;
    std::set<int> allowed;
  };
  // Without explicit bounds the draw gives 0 or 1. With both bounds at 2 it must give 2, which
  // fails if the upper bound is exclusive.
  for (Case c : {Case{R"({"type": "SBMRandomInt"})", {0, 1}},
                 Case{R"({"type": "SBMRandomInt", "minValue": 2, "maxValue": 2})", {2}}}) {
    fixtures::EngineFixture g;
    WriteAnimator(g, c.behaviour);
    ASSERT_NE(g.LoadScene("Anim"), nullptr);
    g.Frames(1);
    auto* animator = vd::FindByType<vd::Animator>();
    std::set<int> seen;
    // Each round leaves and re-enters the machine for a fresh draw. The sets must be equal, so
    // both 0 and 1 have to turn up. If they are equally likely, 40 rounds miss one with a chance
    // of 2 in 2^40.
    for (int i = 0; i < 40; ++i) {
      animator->Play("Out");
      g.Frames(1);
      animator->Play("Idle");
      g.Frames(1);
      seen.insert(animator->GetInteger("RandomInt"));
    }
    EXPECT_EQ(seen, c.allowed) << c.behaviour;
  }
}

TEST_F(MoreSceneComponents, TriggerAfterTimeIsCancelledByLeavingFirst) {
  // Equal bounds in _time fix the delay at 0.5 s, so the test does not depend on a random draw.
  WriteAnimator(f, R"({"type": "SBMSetTriggerAfterTime", "_paramaterName": "go", "_time": [0.5, 0.5]})");
  ASSERT_NE(f.LoadScene("Anim"), nullptr);
  f.Frames(1);
  auto* animator = vd::FindByType<vd::Animator>();
  f.Runner().AdvanceGameTime(0.6);
  EXPECT_TRUE(animator->GetTrigger("go")) << "set once the delay passed";
  // Clears the trigger from the first half, so that only a new one could be seen at the end.
  animator->ResetTrigger("go");
  animator->Play("Out");
  // Entering the machine again starts a new delay.
  animator->Play("Idle");
  f.Frames(1);
  // The transition to Out happens well before 0.5 s, and the 0.6 s that follow would be long
  // enough for a delay that was not cancelled.
  animator->SetTrigger("leave");
  f.Runner().AdvanceGameTime(0.6);
  EXPECT_FALSE(animator->GetTrigger("go")) << "left before the delay: no trigger";
}

TEST_F(MoreSceneComponents, FrameByFrameSpriteStepsInPhysicsTime) {
  vd::SceneObject* o = vd::CreateObject("anim");
  auto* r = o->AddComponent<vd::SpriteRenderer>();
  auto* fbf = o->AddComponent<FrameByFrameSprite>();
  std::vector<vd::Sprite*> sprites;
  for (int i = 0; i < 3; ++i) sprites.push_back(f.GetEngine().Assets().Create<vd::Sprite>("s" + std::to_string(i)));
  for (auto* s : sprites) fbf->m_sprites.emplace_back(s);
  fbf->m_spriteRenderer = vd::Ref<vd::SpriteRenderer>(r);
  std::vector<int> shown;
  // Each round runs five frames of 0.02 s, 0.1 s in all, and the sprite moves on once. From index
  // 0 this shows 1, 2, then wraps to 0 and shows 1 again.
  for (int step = 0; step < 4; ++step) {
    f.Runner().Frame(0.02);
    for (int k = 0; k < 4; ++k) f.Runner().Frame(0.02);
    for (int i = 0; i < 3; ++i) {
      if (r->GetSprite() == sprites[static_cast<size_t>(i)]) shown.push_back(i);
    }
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1}));

  // Without sprites there is nothing to show: the renderer keeps its own, and no step fails.
  vd::SceneObject* empty = vd::CreateObject("empty");
  auto* own = f.GetEngine().Assets().Create<vd::Sprite>("own");
  auto* emptyRenderer = empty->AddComponent<vd::SpriteRenderer>();
  emptyRenderer->SetSprite(own);
  auto* emptyAnim = empty->AddComponent<FrameByFrameSprite>();
  vd::LogCapture log;
  // Ten frames cover 0.2 s, time for two steps, so an index wrapped by a sprite count of zero
  // would come to light here.
  for (int i = 0; i < 10; ++i) f.Runner().Frame(0.02);
  EXPECT_EQ(emptyRenderer->GetSprite(), own);
  EXPECT_EQ(emptyAnim->m_index, 0);
  EXPECT_TRUE(emptyAnim->IsActiveAndEnabled());
  EXPECT_EQ(log.Count(vd::LogLevel::Error), 0);
}

TEST_F(MoreSceneComponents, TextAnimCyclesAndAlignIconFollowsTheLength) {
  vd::SceneObject* o = vd::CreateObject("text");
  auto* text = o->AddComponent<vd::Text>();
  auto* anim = o->AddComponent<TextAnim>();
  anim->_contents = {"a", "b"};
  anim->_timeInterval = 0.5f;
  f.Frames(1);
  EXPECT_EQ(text->GetText(), "a");
  // The interval of 0.5 s has passed once here and twice after the next advance, at about 1.05 s,
  // where the list wraps back to "a".
  f.Runner().AdvanceGameTime(0.55);
  EXPECT_EQ(text->GetText(), "b");
  f.Runner().AdvanceGameTime(0.5);
  EXPECT_EQ(text->GetText(), "a");

  vd::SceneObject* icon = vd::CreateObject("icon");
  icon->GetTransform().SetLocalPosition({0, 7, 1});
  auto* align = o->AddComponent<AlignIconByText>();
  align->_tmp = vd::Ref<vd::Text>(text);
  align->_icon = vd::Ref<vd::Transform>(&icon->GetTransform());
  align->_offsetStart = 10;
  align->_spaceOneText = 2;
  // Four characters give x = 10 + 4 * 2 = 18. The icon keeps its y of 7 and z of 1.
  align->SetText("1000");
  EXPECT_EQ(icon->GetTransform().LocalPosition(), vd::Vec3(18, 7, 1));
}

}  // namespace

namespace {

// A kinematic player box moved into a static trigger notifies once; another tag does not.
TEST(ContactComponents, TriggerWithPlayerFiresOnlyForThePlayer) {
  // Both passes use the same scene but for the mover's tag, so a different outcome can only come
  // from the tag.
  for (const char* tag : {"Player", "Voxel"}) {
    fixtures::EngineFixture f;
    f.WriteScene("T", std::string(R"({"objects": [
      {"id": "trap", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]},
        {"type": "CheckTriggerWithPlayer", "OnTriggerWithPlayer": [{"target": "fx", "method": "SetActive", "arg": true}]}]},
      {"id": "fx", "active": false},
      {"id": "mover", "tag": ")") +
                          tag + R"(", "transform": {"position": [5, 0, 0]},
       "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 1, 1]}]}
    ]})");
    ASSERT_NE(f.LoadScene("T"), nullptr);
    // Runs physics with the boxes 5 apart first, so that the later contact is an entry and not an
    // overlap from the start.
    f.Runner().Frames(2, 0.02);
    vd::SceneObject* mover = nullptr;
    vd::SceneObject* fx = nullptr;
    for (auto* o : f.GetEngine().Objects().AllObjects()) {
      if (o->Name() == "mover") mover = o;
    }
    ASSERT_NE(mover, nullptr);
    mover->GetTransform().SetPosition({0, 0, 0});
    f.Runner().Frames(2, 0.02);
    // Searches the full object list, which also holds inactive objects: with the tag "Voxel" fx is
    // still inactive here and must be found all the same.
    for (auto* o : f.GetEngine().Objects().AllObjects()) {
      if (o->Name() == "fx") fx = o;
    }
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->ActiveSelf(), std::string(tag) == "Player") << tag;
  }
}

TEST(ContactComponents, RandomForceActsForOneStepAlongANormalisedDirection) {
  fixtures::EngineFixture f;
  vd::SceneObject* o = vd::CreateObject("pushed");
  // Kept inactive until mass, direction and force are set, because the push is applied once at the
  // start.
  o->SetActive(false);
  auto* body = o->AddComponent<vd::RigidBody>();
  // Gravity would add a downward velocity and break the check on y.
  body->SetUseGravity(false);
  body->SetMass(2);
  auto* push = o->AddComponent<game::AddRandomForceAtStart>();
  // Two equal limits leave the random direction one possible value. Its length of 3 would triple
  // the push if it were not normalised.
  push->_dirRandom1 = {3, 0, 0};
  push->_dirRandom2 = {3, 0, 0};
  push->_forceValue = 10;
  o->SetActive(true);
  // Three steps, although the force acts in one: a force that kept acting would give 0.3 and not
  // 0.1.
  f.Runner().Frames(3, 0.02);
  // delta-v = F dt / m = 10 * 0.02 / 2 along +x, whatever the direction's length was.
  EXPECT_NEAR(body->Velocity().x, 0.1f, 1e-4);
  EXPECT_NEAR(body->Velocity().y, 0.0f, 1e-6);
}

}  // namespace
