#include "engine/core/random.h"
#include "engine/time/clock.h"
#include "fixtures/engine_fixture.h"
#include "game/core/scene_components.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class SceneComponents : public ::testing::Test {
 protected:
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
  f.Runner().AdvanceGameTime(0.5);
  b->SetEnabled(false);
  float frozen = obj->GetTransform().LocalScale().x;
  b->SetEnabled(true);
  f.Runner().AdvanceGameTime(0.3);
  EXPECT_EQ(obj->GetTransform().LocalScale().x, frozen) << "no pulse after being enabled again";
}

TEST_F(SceneComponents, ShowInTimeRestartsItsWaitOnEachShow) {
  auto* s = Make<ShowInTime>();
  obj->SetActive(false);
  s->Show(2);
  EXPECT_TRUE(obj->ActiveSelf());
  f.Runner().AdvanceGameTime(1.0);
  s->Show(2);
  f.Runner().AdvanceGameTime(1.5);
  EXPECT_TRUE(obj->ActiveSelf()) << "2.5 s after the first show, 1.5 s after the second";
  f.Runner().AdvanceGameTime(0.6);
  EXPECT_FALSE(obj->ActiveSelf());
}

TEST_F(SceneComponents, HideByTouchScreenIgnoresEarlyFingers) {
  Make<HideByTouchScreen>();
  f.Runner().TouchDown({10, 10});
  f.Runner().AdvanceGameTime(1.4);
  EXPECT_TRUE(obj->ActiveSelf());
  f.Runner().AdvanceGameTime(0.15);
  EXPECT_FALSE(obj->ActiveSelf()) << "hidden in the first frame after 1.5 s while a finger is down";
}

TEST_F(SceneComponents, HideByTimeHidesAfterItsDelay) {
  obj = vd::CreateObject("o");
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
  target->GetTransform().SetPosition({9, 8, 9});
  f.Frames(1);
  EXPECT_EQ(obj->GetTransform().Position(), vd::Vec3(3, 3, 2));
}

TEST_F(SceneComponents, AutoRotateReseedsTheSharedGeneratorAtItsFirstFrame) {
  vd::DeviceClock::SetFixed({2026, 12, 27, 10, 0, 0, 123});
  auto* r = Make<AutoRotate>();
  r->_dirRotate = {0, 90, 0};
  r->_speedRotate = 1;
  f.Frames(1);
  int next = vd::Random::Range(0, 1000000);
  vd::Random::Seed(obj->InstanceId() + 123);
  vd::Random::Range(0.0f, 0.0f);  // the speed draw
  EXPECT_EQ(vd::Random::Range(0, 1000000), next);
  vd::DeviceClock::Reset();
  EXPECT_NEAR(r->_speed, 1.0f, 1e-6);
}

TEST_F(SceneComponents, DestroyByTimeAndAutoMove) {
  auto* d = Make<DestroyByTime>("doomed");
  d->_timeDelay = 0.3f;
  vd::Ref<vd::SceneObject> doomed(obj);
  auto* m = Make<AutoMove>("mover");
  m->_dir = {1, 0, 0};
  m->_speed = 2;
  f.Runner().AdvanceGameTime(0.5, 0.05);
  EXPECT_FALSE(doomed);
  EXPECT_NEAR(obj->GetTransform().Position().x, 1.0f, 0.11f);
}

}  // namespace
