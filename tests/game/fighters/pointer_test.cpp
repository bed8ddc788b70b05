// Picking and dragging handles with injected touches: the press casts a ray against the handle
// layers, the drag moves the picked handle in its own depth plane, the release lets it go.
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/fighters/character_dummy_point.h"
#include "fixtures/engine_fixture.h"
#include "fixtures/humanoid_rig.h"
#include "vec_near.h"

#include <gtest/gtest.h>

namespace {

using contentgen::Bone;
using vd::Vec2;
using vd::Vec3;

constexpr float kTol = 1e-3f;

// A test injects touches through the runner and lets frames pass. A touch takes effect in a frame
// that runs after it, so checks on touches come after a Frames call.
class HandlePointer : public ::testing::Test {
 protected:
  HandlePointer() {
    vd::SceneObject* o = vd::CreateObject("Camera");
    o->GetTransform().SetPosition({0, 1, -5});
    cam = o->AddComponent<vd::Camera>();
    s = fixtures::BuildHumanoidSkeleton();
    h = fixtures::BuildHandleSet(s);
    h.dummyPoint->SetActive(true);
    f.Frames(1);
  }
  Vec2 Screen(Vec3 world) const {
    Vec3 p = cam->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  // The world point under a screen point at the camera distance of the handle's depth.
  Vec3 Under(Vec2 screen, float z) const {
    // The difference in z is the distance along the view only while the camera looks straight
    // along z, so this helper must not be used with a turned camera. A camera at z -5 and a handle
    // at z 0.25 give a depth of 5.25.
    float depth = std::abs(cam->GetTransform().Position().z - z);
    Vec3 p = cam->ScreenToWorldPoint({screen.x, screen.y, depth});
    return {p.x, p.y, z};
  }
  vd::Sprite* Shown(game::DummyPoint* p) const { return p->_render->GetSprite(); }
  game::DummyPoint* Picked() const { return h.dummyPoint->_curDummyPoint.Get(); }
  std::vector<Vec3> HandlePositions() const {
    std::vector<Vec3> out;
    for (game::DummyPoint* p : h.All()) out.push_back(p->GetTransform().Position());
    return out;
  }

  // Declared first, so the engine exists before the constructor body creates objects and, as
  // members go in reverse order, is destroyed last.
  fixtures::EngineFixture f;
  vd::Camera* cam = nullptr;
  fixtures::HumanoidSkeleton s;
  fixtures::HumanoidHandles h;
};

TEST_F(HandlePointer, PressPicksAHandleThatMovesFromTheNextFrameOnInItsOwnDepth) {
  game::DummyPointHand* hand = h.handLeft;
  Vec3 start = hand->GetTransform().Position();
  f.Runner().TouchDown(Screen(start));
  f.Frames(1);
  EXPECT_EQ(Picked(), hand);
  EXPECT_FALSE(hand->_isControl) << "nothing moves in the frame of the press";
  EXPECT_EQ(Shown(hand), h.idle);
  EXPECT_VEC_NEAR(hand->GetTransform().Position(), start, 1e-6f);

  Vec2 to = Screen(start + Vec3(0.2f, -0.2f, 0));
  f.Runner().TouchMove(to);
  f.Frames(1);
  Vec3 goal = Under(to, start.z);
  EXPECT_TRUE(hand->_isControl);
  EXPECT_EQ(Shown(hand), h.held);
  // One frame closes a quarter of the gap: with the pointer 0.2 right and 0.2 down, the handle
  // goes 0.05 right and 0.05 down.
  EXPECT_VEC_NEAR(hand->GetTransform().Position(), start + (goal - start) * 0.25f, kTol);
  EXPECT_EQ(hand->GetTransform().Position().z, start.z) << "a handle never changes its depth by dragging";
}

TEST_F(HandlePointer, AHandleHeldStillClosesOnThePointerAndReturnsAfterTheRelease) {
  game::DummyPointHead* head = h.head;
  Vec3 start = head->GetTransform().Position();
  f.Runner().TouchDown(Screen(start));
  f.Frames(1);
  Vec2 to = Screen(start + Vec3(0.3f, 0.1f, 0));
  // Sent once only: the following frames bring no new touch event, yet the handle must keep
  // closing on the last pointer position.
  f.Runner().TouchMove(to);
  Vec3 goal = Under(to, start.z);
  float gap = glm::distance(start, goal);
  for (int i = 1; i <= 3; ++i) {
    f.Frames(1);
    // Three quarters of the gap stay after each frame: 0.316, then 0.237, 0.178 and 0.133.
    gap *= 0.75f;
    EXPECT_NEAR(glm::distance(head->GetTransform().Position(), goal), gap, kTol) << "frame " << i;
  }
  // The step grows with the frame time and covers the full gap at 1/15 s, so one long frame ends a
  // chase that short frames only approach.
  f.Runner().Frame(1.0 / 15);
  EXPECT_VEC_NEAR(head->GetTransform().Position(), goal, kTol) << "the whole gap at 1/15 s";

  f.Runner().TouchUp(to);
  f.Frames(1);
  EXPECT_EQ(Picked(), nullptr);
  EXPECT_FALSE(head->_isControl);
  EXPECT_EQ(Shown(head), h.idle);
  f.Runner().Frame(1.0 / 15);
  EXPECT_VEC_NEAR(head->GetTransform().Position(), s.headMarker->Position(), kTol) << "back on its marker";
}

TEST_F(HandlePointer, TheDragPointIsUnderTheFingerOnTheHandlesDepthPlaneHoweverTheViewTurns) {
  struct Case {
    const char* what;
    Vec3 position, euler;
  };
  const Case cases[] = {
      {"straight along z", {0, 1, -5}, {0, 0, 0}},
      {"turned to the fighter's front", {3.2f, 1.4f, -3.9f}, {5, -42, 0}},
      {"from above", {0.5f, 3, -4.5f}, {25, -5, 0}},
  };
  const Vec3 at(0.3f, 0.9f, 0.25f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cam->GetTransform().SetPosition(c.position);
    cam->GetTransform().SetRotation(vd::math::FromEuler(c.euler));
    // A round trip: project a point of the plane, then ask for the drag point under that pixel. In
    // a turned view the depth along the view is no longer the difference in z, so the ray has to
    // be met with the plane itself.
    EXPECT_VEC_NEAR(game::CharacterDummyPoint::DragPoint(*cam, Screen(at), at.z), at, kTol);
  }
  // Straight along z, the point is the one at the camera's distance to the depth plane.
  cam->GetTransform().SetPosition({0, 1, -5});
  cam->GetTransform().SetRotation(vd::Quat(1, 0, 0, 0));
  const Vec2 finger = Screen(at) + Vec2(30, -20);
  EXPECT_VEC_NEAR(game::CharacterDummyPoint::DragPoint(*cam, finger, at.z), Under(finger, at.z), kTol);
}

// In the second case the nearest hit on the handle layer ends the search although it has no
// handle: the blocker fills the space from 0.3 to 0.7 in front of the hand, and the hand behind it
// must not be picked instead.
TEST_F(HandlePointer, PressesThatPickNothing) {
  const Vec3 hand = h.handLeft->GetTransform().Position();
  struct Case {
    const char* what;
    Vec3 touch;
    bool blocker;  // a collider on the handle layer, without a handle, in front of the touch
    float cameraZ;
  };
  const Case cases[] = {
      {"empty space", {1.5f, 2.0f, 0}, false, -5},
      {"a handle-layer collider without a handle in front of a handle", hand, true, -5},
      {"a handle out of the ray's reach", hand, false, -100.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vd::SceneObject* blocker = nullptr;
    if (c.blocker) {
      blocker = vd::CreateObject("Blocker");
      blocker->SetLayer(8);
      blocker->GetTransform().SetPosition(c.touch + Vec3(0, 0, -0.5f));
      blocker->AddComponent<vd::SphereCollider>()->SetRadius(0.2f);
    }
    // Moved before the touch point is computed, since Screen projects through the camera as it
    // stands.
    cam->GetTransform().SetPosition({0, 1, c.cameraZ});
    std::vector<Vec3> before = HandlePositions();
    f.Runner().TouchDown(Screen(c.touch));
    f.Frames(1);
    EXPECT_EQ(Picked(), nullptr);
    f.Runner().TouchMove(Screen(c.touch) + Vec2(40, 40));
    f.Frames(3);
    EXPECT_EQ(HandlePositions(), before) << "the drag does nothing";
    f.Runner().TouchUp(Screen(c.touch));
    // The release gets a frame of its own and the blocker is removed, so the next case starts with
    // no finger down and a free line to the hand.
    f.Frames(1);
    if (blocker) vd::Destroy(blocker);
  }
}

TEST_F(HandlePointer, ColliderOnAnotherLayerDoesNotHideAHandle) {
  Vec3 at = h.handRight->GetTransform().Position();
  // Nearer to the camera than the handle, but left on the layer it was created with. The ray has
  // to filter by layer while it searches, not drop the nearest hit afterwards.
  vd::SceneObject* wall = vd::CreateObject("Wall");
  wall->GetTransform().SetPosition(at + Vec3(0, 0, -1));  // between the camera and the handle
  wall->AddComponent<vd::SphereCollider>()->SetRadius(0.5f);
  f.Runner().TouchDown(Screen(at));
  f.Frames(1);
  EXPECT_EQ(Picked(), h.handRight);
}

TEST_F(HandlePointer, AtMostOneHandleIsDragged) {
  Vec3 left = h.handLeft->GetTransform().Position();
  Vec3 right = h.handRight->GetTransform().Position();
  f.Runner().TouchDown(Screen(left), 0);
  f.Runner().TouchDown(Screen(right), 1);  // a second finger is not the pointer
  f.Frames(1);
  EXPECT_EQ(Picked(), h.handLeft);
  // Handles are picked at the press only, so five frames over the right one must neither switch
  // the pick nor move it.
  f.Runner().TouchMove(Screen(right), 0);  // across the other handle
  f.Runner().TouchMove(Screen(left), 1);
  f.Frames(5);
  EXPECT_TRUE(h.handLeft->_isControl);
  for (game::DummyPoint* p : h.All()) {
    if (p != h.handLeft) {
      EXPECT_FALSE(p->_isControl) << p->GetObject().Name();
    }
  }
  EXPECT_VEC_NEAR(h.handRight->GetTransform().Position(), right, kTol);
}

TEST_F(HandlePointer, DraggingAHandBendsTheArmTowardTheDragPoint) {
  game::DummyPointHand* hand = h.handLeft;
  Vec3 start = hand->GetTransform().Position();
  // The shoulder is at (-0.35, 1.05), so the goal is about 0.28 away, less than the 0.4 of both
  // arm parts together. The hand could not follow the handle to a goal beyond that.
  Vec3 goal(-0.55f, 0.85f, 0);  // inside the arm's reach, below and in from the hand
  vd::Quat upper = s[Bone::LeftUpperArm].Rotation();
  f.Runner().TouchDown(Screen(start));
  f.Frames(1);
  for (int i = 1; i <= 5; ++i) {
    f.Runner().TouchMove(Screen(start + (goal - start) * (i / 5.0f)));
    f.Frames(1);
  }
  f.Frames(120);
  Vec3 target = Under(Screen(goal), start.z);
  EXPECT_VEC_NEAR(s.Pos(Bone::LeftHand), target, 5e-3f);
  EXPECT_GT(vd::math::Angle(s[Bone::LeftUpperArm].Rotation(), upper), 10.0f);
  // Circles of 0.2 around the shoulder (-0.35, 1.05) and the hand meet below the shoulder.
  EXPECT_VEC_NEAR(s.Pos(Bone::LeftLowerArm), Vec3(-0.35f, 0.85f, 0), 5e-3f) << "the elbow bends down";

  f.Runner().TouchUp(Screen(goal));
  f.Frames(30);
  EXPECT_VEC_NEAR(s.Pos(Bone::LeftHand), target, 5e-3f) << "the limb keeps its pose";
  EXPECT_VEC_NEAR(hand->GetTransform().Position(), s.Pos(Bone::LeftHand), 1e-3f) << "the handle rests on the hand";
}

TEST_F(HandlePointer, DraggingAShownWeaponHandleTurnsItsHand) {
  h.weaponRight->GetObject().SetActive(true);
  f.Frames(1);
  Vec3 start = h.weaponRight->GetTransform().Position();
  Vec3 goal = s.Pos(Bone::RightHand) + Vec3(0.2f, 0.3f, 0);
  f.Runner().TouchDown(Screen(start));
  f.Frames(1);
  ASSERT_EQ(Picked(), h.weaponRight);
  f.Runner().TouchMove(Screen(goal));
  f.Frames(60);
  vd::Transform& hand = s[Bone::RightHand];
  Vec3 d = h.weaponRight->GetTransform().Position() - hand.Position();
  // The hand's up axis has to point at the handle with the depth left out. The direction is taken
  // from where the handle is, not from the goal, so the check does not depend on the handle having
  // fully arrived.
  EXPECT_VEC_NEAR(hand.Up(), glm::normalize(Vec3(d.x, d.y, 0)), kTol);
}

TEST_F(HandlePointer, AnInactiveSetPicksNothing) {
  // The constructor switched the set on, and no frame runs between switching it off and the press,
  // so the change must count at once.
  h.dummyPoint->SetActive(false);
  f.Runner().TouchDown(Screen(h.handLeft->GetTransform().Position()));
  f.Frames(1);
  EXPECT_EQ(Picked(), nullptr);
}

}  // namespace
