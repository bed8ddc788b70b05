// The cameras: the rig of a wave's views switched one at a time, and the three movers
// (the follow rig, the duel-plane follower and the chase view), driven frame by frame.
#include "fixtures/engine_fixture.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"
#include "game/gameflow/camera_controller.h"
#include "game/gameflow/camera_manager.h"
#include "game/gameflow/follow_object.h"
#include "game/gameflow/smooth_follow.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using game::CameraManager;
using vd::Vec3;

// Compares the straight distance between the points, not each axis on its own, and prints both
// points because a bare distance would not show which axis is off.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_LT(glm::distance(a, b), eps) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                      << ", " << b.z << ")";
}

// --- the rig --------------------------------------------------------------------------------

class CameraRig : public ::testing::Test {
 protected:
  // The manager is fetched only after the scene has loaded, since the rig in that scene brings it
  // along.
  void SetUp() override {
    f.WriteScene("Rig", R"({"objects": [{"id": "rig", "prefab": "prefabs/CameraRig.json"}]})");
    ASSERT_TRUE(f.LoadScene("Rig"));
    cams = CameraManager::I();
    ASSERT_TRUE(cams);
  }
  // Relies on the search passing over cameras whose objects are switched off; the hidden views of
  // the rig must not turn up here.
  std::vector<vd::SceneObject*> ActiveViews() const {
    std::vector<vd::SceneObject*> out;
    for (vd::Camera* c : vd::FindAllByType<vd::Camera>()) out.push_back(&c->GetObject());
    return out;
  }
  // Looks up a view by name under the manager and gives null if there is none, so tests can assert
  // on the name itself.
  vd::SceneObject* View(const char* name) const {
    vd::Transform* t = cams->GetTransform().Find(name);
    return t ? &t->GetObject() : nullptr;
  }
  fixtures::EngineFixture f;
  CameraManager* cams = nullptr;
};

TEST_F(CameraRig, OpensOnTheHomeViewAlone) {
  EXPECT_TRUE(cams->m_IsNeedDestroy) << "a new rig with every gameplay scene";
  ASSERT_TRUE(cams->CamHome());
  EXPECT_EQ(cams->CurrentCam(), cams->CamHome());
  EXPECT_EQ(ActiveViews(), std::vector<vd::SceneObject*>{cams->CamHome()});
  // The switches on the objects change at once, but the camera that counts as active is asked for
  // only after a frame has run.
  f.Frames(1);
  EXPECT_EQ(&vd::Camera::Active()->GetObject(), cams->CamHome());
  ASSERT_TRUE(cams->CamUI());
}

// Switches by the names the manager registers its operations under.
TEST_F(CameraRig, EverySwitchLeavesExactlyItsViewActive) {
  struct Switch {
    const char* show;
    const char* view;
  };
  const Switch switches[] = {
      {"ShowCamFonusEnemy", "CamFocusEnemy"},
      {"ShowCamFonusPlayer", "CamFocusPlayer"},
      {"ShowCamRunFight", "CamRunFight"},
      {"ShowCamFight", "CamFight"},
      {"ShowCamWin", "CamWin"},
      {"ShowCamLose", "CamLose"},
      {"ShowCamHomeJumpPath", "CamHomeJumpPath"},
      {"ShowCamFightJump", "CamFightJump"},
      {"ShowCamMapBonus", "CamMapBonus"},
      // Again the view that is current: it stays.
      {"ShowCamMapBonus", "CamMapBonus"},
  };
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.show);
    // Each row starts from the view the row before it left on. A switch that forgot to turn the
    // old view off would leave two active and fail below.
    ASSERT_TRUE(cams->CallByName(s.show));
    vd::SceneObject* view = View(s.view);
    ASSERT_TRUE(view);
    EXPECT_EQ(cams->CurrentCam(), view);
    EXPECT_EQ(ActiveViews(), std::vector<vd::SceneObject*>{view});
    f.Frames(1);
    EXPECT_EQ(&vd::Camera::Active()->GetObject(), view);
  }
}

TEST_F(CameraRig, AJumpPathWaveAndABonusLevelRunTheirViews) {
  // A jump-path wave: its own home view, then the intro, the run and the jump clash.
  cams->ShowCamHomeJumpPath();
  EXPECT_EQ(cams->CurrentCam(), View("CamHomeJumpPath"));
  cams->ShowCamFonusEnemy();
  f.Frames(1);
  cams->ShowCamFonusPlayer();
  f.Frames(1);
  cams->ShowCamRunFight();
  f.Frames(1);
  cams->ShowCamFightJump();
  f.Frames(1);
  // Checked once at the end: after four more switches none of the earlier views may still be on.
  EXPECT_EQ(ActiveViews(), std::vector<vd::SceneObject*>{View("CamFightJump")});
  // A bonus level: the overview, and one frame later the player's close view.
  cams->ShowCamMapBonus();
  f.Frames(1);
  cams->ShowCamFonusPlayer();
  f.Frames(1);
  EXPECT_EQ(ActiveViews(), std::vector<vd::SceneObject*>{View("CamFocusPlayer")});
}

// Only the home and fight views are set. Asking for the missing win view must warn and change
// nothing, as switching off the home view first would leave the scene without a camera. The fight
// view then shows that switching still works.
TEST(CameraManagerAlone, AnEmptyViewKeepsTheCurrentOne) {
  fixtures::EngineFixture f;
  f.WriteScene("Bare", R"({"objects": [
    {"id": "m", "components": [{"type": "CameraManager", "m_IsNeedDestroy": true, "_camHome": "home",
      "_camFight": "fight"}]},
    {"id": "home", "components": [{"type": "Camera"}]},
    {"id": "fight", "active": false, "components": [{"type": "Camera"}]}]})");
  ASSERT_TRUE(f.LoadScene("Bare"));
  CameraManager* cams = CameraManager::I();
  vd::LogCapture log;
  cams->ShowCamWin();
  EXPECT_TRUE(log.Contains("_camWin is not set"));
  EXPECT_EQ(cams->CurrentCam(), cams->CamHome());
  EXPECT_TRUE(cams->CamHome()->ActiveSelf());
  cams->ShowCamFight();
  EXPECT_FALSE(cams->CamHome()->ActiveSelf());
}

// --- the follow rig -------------------------------------------------------------------------

class FollowRig : public ::testing::Test {
 protected:
  // A controller at (1, 2, -10) with the given fields, and its target at the origin.
  game::CameraController* Make(const std::string& fields) {
    f.WriteScene("Follow", R"({"objects": [
      {"id": "target", "transform": {"position": [0, 0, 0]}},
      {"id": "cam", "transform": {"position": [1, 2, -10]},
       "components": [{"type": "CameraController", "m_IsNeedDestroy": true, "_target": "target")" +
                               fields + R"(}]}]})");
    if (!f.LoadScene("Follow")) return nullptr;
    target = nullptr;
    for (vd::SceneObject* o : f.GetEngine().Scenes().FindScene("Follow")->Roots()) {
      if (o->Name() == "target") target = &o->GetTransform();
    }
    return game::CameraController::I();
  }
  fixtures::EngineFixture f;
  vd::Transform* target = nullptr;
};

// The offset is the first frame's offset plus (size - 1) steps: size 2.5 gives 3 + 1.5 = 4.5 and
// -8 - 3 = -11. The second call gives 2.5 and -7, which shows that each zoom starts from the
// stored offset and not from the last result.
TEST_F(FollowRig, ZoomBySizeOneRestoresTheFirstFramesOffset) {
  auto* rig = Make(R"(, "_offset": [0, 3, -8], "_offsetBySize": [0, 1, -2])");
  ASSERT_TRUE(rig);
  // The frame has to run before the first zoom, because that is when the base offset is stored.
  f.Frames(1);
  rig->ZoomBySize(2.5f);
  ExpectNear(rig->Offset(), {0, 4.5f, -11});
  rig->ZoomBySize(0.5f);
  ExpectNear(rig->Offset(), {0, 2.5f, -7});
  rig->ZoomBySize(1);
  ExpectNear(rig->Offset(), {0, 3, -8});
}

TEST_F(FollowRig, FollowsItsTargetByTheFrameFraction) {
  // 30 per second at 60 frames a second: half of the way in a frame.
  auto* rig = Make(R"(, "_offset": [0, 2, -6], "_speedFollow": 30, "_isActiveFollow": true)");
  ASSERT_TRUE(rig && target);
  f.Frames(1);
  target->SetPosition({4, 0, 0});
  // Read after the target has moved but before the frame, so the check measures exactly one
  // frame's share of the way.
  const Vec3 before = rig->GetTransform().Position();
  f.Frames(1);
  ExpectNear(rig->GetTransform().Position(), glm::mix(before, Vec3(4, 2, -6), 0.5f), 0.02f);
  // Halving the gap 30 times leaves about a billionth of it, hence the tighter tolerance.
  f.Frames(30);
  ExpectNear(rig->GetTransform().Position(), {4, 2, -6}, 1e-3f);
}

TEST_F(FollowRig, KeepsItsFirstFramesXAndHeightWhenAskedTo) {
  // 600 per second is 10 per frame, which has to count as the whole way; uncapped it would
  // overshoot. So z arrives at 2 - 6 = -4, while x and y stay at the starting 1 and 2 and ignore
  // both the target and the offset of 5.
  auto* rig = Make(R"(, "_offset": [5, 5, -6], "_speedFollow": 600, "_isActiveFollow": true,
                       "_isKeepPosX": true, "_isKeepPosY": true)");
  ASSERT_TRUE(rig && target);
  f.Frames(1);
  target->SetPosition({3, 1, 2});
  f.Frames(2);
  ExpectNear(rig->GetTransform().Position(), {1, 2, -4});
}

TEST_F(FollowRig, APhysicsTargetIsFollowedAtThePhysicsStepOnly) {
  auto* rig = Make(R"(, "_offset": [0, 1, -5], "_speedFollowPhysic": 100, "_isActiveFollow": true,
                       "_isPhysicTarget": true, "_isKeepPosX": true, "_isKeepPosY": true)");
  ASSERT_TRUE(rig && target);
  f.Frames(1);
  target->SetPosition({6, 3, 0});
  // The physics step holds x at the duel's centre line and does not keep the height.
  f.Runner().AdvanceGameTime(0.2);
  // x is 0, neither the target's 6 nor the starting 1. y is 3 + 1 = 4 although the flag asks to
  // keep the height, and z is 0 - 5.
  ExpectNear(rig->GetTransform().Position(), {0, 4, -5});
}

TEST_F(FollowRig, MoveToPosCamStopsFollowingAndCallsBackOnce) {
  auto* rig = Make(R"(, "_offset": [0, 2, -6], "_speedFollow": 30, "_isActiveFollow": true)");
  ASSERT_TRUE(rig && target);
  f.Frames(1);
  vd::SceneObject* view = vd::CreateObject("View");
  view->GetTransform().SetPositionAndRotation({-3, 4, -7}, vd::math::FromEuler({20, 30, 0}));
  int calls = 0;
  // Gives up following at once, not on arrival: the flag is already off on the next line, before
  // any time has passed.
  rig->MoveToPosCam(&view->GetTransform(), 0.5f, [&] { ++calls; });
  EXPECT_FALSE(rig->IsActiveFollow());
  // The target jumps far away, so a rig that still followed it would visibly miss the view.
  target->SetPosition({9, 9, 9});
  // A little longer than the half second of the move, so that it has surely ended and called back.
  f.Runner().AdvanceGameTime(0.6);
  EXPECT_EQ(calls, 1);
  ExpectNear(rig->GetTransform().Position(), {-3, 4, -7});
  EXPECT_LT(vd::math::Angle(rig->GetTransform().Rotation(), view->GetTransform().Rotation()), 0.1f);
  // More frames after the arrival catch a callback that fires again and a follow that switches
  // itself back on.
  f.Frames(10);
  EXPECT_EQ(calls, 1);
  {
    SCOPED_TRACE("following stays off");
    ExpectNear(rig->GetTransform().Position(), {-3, 4, -7});
  }
}

TEST_F(FollowRig, OrbitsItsTargetAboutTheVerticalAxis) {
  auto* rig = Make(R"(, "_speedRotateAround": 90, "_isRotateAround": true)");
  ASSERT_TRUE(rig);
  f.Frames(1);
  // The horizontal distance to the target at the origin, about 10.05. The orbit may change the
  // bearing but neither this radius nor the height of 2.
  const float radius = glm::length(Vec3(1, 0, -10));
  f.Runner().AdvanceGameTime(1.0);
  const Vec3 p = rig->GetTransform().Position();
  EXPECT_NEAR(glm::length(Vec3(p.x, 0, p.z)), radius, 1e-3f) << "on its circle";
  EXPECT_NEAR(p.y, 2, 1e-4f);
  // Asks only that the camera has clearly left its starting point; neither the direction of the
  // turn nor its exact angle is fixed here.
  EXPECT_GT(glm::distance(p, Vec3(1, 2, -10)), 5.0f) << "it went round";
}

// --- the duel-plane follower and the chase view ---------------------------------------------------

TEST(FollowObject, EasesTowardItsTargetInTheDuelPlaneByAFractionPerFrame) {
  fixtures::EngineFixture f;
  f.WriteScene("F", R"({"objects": [
    {"id": "t", "name": "T", "transform": {"position": [4, 2, 7]}},
    {"id": "o", "name": "Half", "components": [{"type": "FollowObject", "_target": "t", "_valueLerp": 0.5}]},
    {"id": "w", "name": "Whole", "components": [{"type": "FollowObject", "_target": "t", "_valueLerp": 3}]},
    {"id": "q", "name": "Lost", "transform": {"position": [1, 1, 1]},
     "components": [{"type": "FollowObject", "_valueLerp": 0.5}]}]})");
  ASSERT_TRUE(f.LoadScene("F"));
  // Finds a follower by its object's name and gives null if there is none, which the assertion
  // below catches.
  auto named = [](const char* name) -> game::FollowObject* {
    for (auto* c : vd::FindAllByType<game::FollowObject>())
      if (c->GetObject().Name() == name) return c;
    return nullptr;
  };
  game::FollowObject *half = named("Half"), *whole = named("Whole"), *lost = named("Lost");
  ASSERT_TRUE(half && whole && lost);
  // Half of the remaining way each frame, whatever the frame's length; z is drawn to 0.
  const Vec3 goal(4, 2, 0);
  // Frames of different length must all cover the same share. From the origin that means (2, 1,
  // 0), then (3, 1.5, 0), then (3.5, 1.75, 0).
  for (double dt : {1.0 / 60, 1.0 / 20, 1.0 / 60}) {
    const Vec3 before = half->GetTransform().Position();
    f.Runner().Frame(dt);
    ExpectNear(half->GetTransform().Position(), glm::mix(before, goal, 0.5f));
  }
  {
    SCOPED_TRACE("a fraction above 1 counts as 1");
    // Taken literally, a fraction of 3 would shoot past the goal to three times its distance;
    // capped at 1 it lands on it and stays.
    ExpectNear(whole->GetTransform().Position(), goal);
  }
  {
    SCOPED_TRACE("no target: nothing");
    ExpectNear(lost->GetTransform().Position(), {1, 1, 1});
  }
  lost->SetTargert(&half->GetTransform());
  f.Frames(1);
  {
    SCOPED_TRACE("the target comes from the scene only");
    ExpectNear(lost->GetTransform().Position(), {1, 1, 1});
  }
}

TEST(SmoothFollow, ShorterTurnGoesTheShortWayRound) {
  struct Case {
    float from, to, turn;
  };
  // The difference is brought into the range above -180 up to and including 180 by whole turns: 0
  // to 190 gives 190 - 360 = -170, and 350 to 10 gives -340 + 360 = 20. Half a turn stays
  // positive, and -720 to 90 loses two whole turns.
  const Case cases[] = {{0, 170, 170}, {0, 190, -170}, {190, 0, 170}, {0, 360, 0},
                        {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {-720, 90, 90}};
  for (const Case& c : cases) {
    EXPECT_NEAR(game::SmoothFollow::ShorterTurn(c.from, c.to), c.turn, 1e-3f) << c.from << " -> " << c.to;
  }
}

class Chase : public ::testing::Test {
 protected:
  // Sets the camera 10 units behind a target at the origin and one unit up. That differs from the
  // wanted distance 6 and height 2, so each test can see which of the two is corrected.
  game::SmoothFollow* Make(float rotationDamping, float heightDamping) {
    auto* t = vd::CreateObject("Target");
    target = &t->GetTransform();
    auto* cam = vd::CreateObject("Chase");
    cam->GetTransform().SetPosition({0, 1, -10});
    auto* chase = cam->AddComponent<game::SmoothFollow>();
    chase->SetTarget(target);
    chase->distance = 6;
    chase->height = 2;
    chase->offsetTarget = {0, 1, 0};
    chase->rotationDamping = rotationDamping;
    chase->heightDamping = heightDamping;
    return chase;
  }
  fixtures::EngineFixture f;
  vd::Transform* target = nullptr;
};

TEST_F(Chase, ZeroDampingsNeverTurnNorClimb) {
  game::SmoothFollow* chase = Make(0, 0);
  f.Frames(1);
  // Its bearing (yaw 0, looking along +z) and its height (1) stay; it keeps its distance.
  for (Vec3 at : {Vec3(0, 0, 0), Vec3(5, 3, 2), Vec3(-4, 0, 9)}) {
    target->SetPosition(at);
    f.Frames(3);
    const Vec3 p = chase->GetTransform().Position();
    // With the target at (5, 3, 2) the camera stands at (5, 1, -4): the distance is kept at once,
    // while the height stays 1 instead of climbing to 3 + 2 = 5.
    ExpectNear(p, {at.x, 1, at.z - 6});
    // The view aims at the target plus its offset, one unit above it, and so tilts up or down even
    // though the camera's height is fixed.
    const Vec3 look = glm::normalize(at + Vec3(0, 1, 0) - p);
    ExpectNear(chase->GetTransform().Forward(), look);
  }
}

TEST_F(Chase, DampingsTurnAndLiftItTowardTheTarget) {
  game::SmoothFollow* chase = Make(3, 3);
  target->SetPosition({8, 0, 0});
  // Damping approaches its goal without a fixed arrival time, so three seconds are allowed and the
  // checks accept an error of 0.05.
  f.Runner().AdvanceGameTime(3.0);
  const Vec3 p = chase->GetTransform().Position();
  EXPECT_NEAR(p.y, 2, 0.05f) << "up to the target's height plus `height`";
  // Measured in the ground plane only, which makes the check independent of the height and of how
  // far the camera has turned.
  EXPECT_NEAR(glm::length(Vec3(p.x - 8, 0, p.z)), 6, 0.05f) << "at `distance` behind it";
  EXPECT_NE(chase->GetTransform().EulerAngles().y, 0) << "turned toward it";
}

TEST_F(Chase, WithoutATargetItStays) {
  game::SmoothFollow* chase = Make(3, 3);
  // The target is taken away before the first frame, so the camera must still be where it was
  // created.
  chase->SetTarget(nullptr);
  f.Frames(5);
  ExpectNear(chase->GetTransform().Position(), {0, 1, -10});
}

}  // namespace
