// The handle kinds on the shared humanoid: base moves, follows, sprites and marker offset; the
// head, pelvis, hip and weapon handles; the handle set's weapon handles and activation.
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "fixtures/engine_fixture.h"
#include "fixtures/humanoid_rig.h"
#include "vec_near.h"

#include <gtest/gtest.h>

namespace {

using contentgen::Bone;
using vd::Vec3;

constexpr float kTol = 1e-4f;
const Vec3 kCameraAt{0, 1, -5};

// Drops the depth and gives a unit direction in the x-y plane, where the bones are aimed. The
// input needs an x or y part: a vector along z alone would be divided by zero.
Vec3 PlanarDir(Vec3 v) { return glm::normalize(Vec3(v.x, v.y, 0)); }

// Puts a camera, a humanoid skeleton and its handle set into one engine. The set is left off until
// a test calls Activate(), so a test can also arrange things before the first activation.
class Handles : public ::testing::Test {
 protected:
  Handles() {
    vd::SceneObject* cam = vd::CreateObject("Camera");
    cam->GetTransform().SetPosition(kCameraAt);
    cam->AddComponent<vd::Camera>();
    s = fixtures::BuildHumanoidSkeleton();
    h = fixtures::BuildHandleSet(s);
  }
  // Switches the set on and runs the handles' first frame.
  void Activate() {
    h.dummyPoint->SetActive(true);
    f.Frames(1);
  }
  // Every handle jumps to its target and its bones turn all the way in one call.
  void Snappy() {
    for (game::DummyPoint* p : h.All()) {
      // Large enough that the step, speed times frame time, covers the whole way at any ordinary
      // frame time. It still depends on a frame with a time above zero having run.
      p->_speedPoint2Mouse = 1e6f;
      // The share of the remaining turn made per call; 1 is the full turn, while the tests of
      // normal speed expect 0.1.
      p->_speedIK2Point = 1;
    }
  }
  // Bends a limb: its handle moved by `offset` from the end bone, the limb solved onto it, let go.
  void Bend(game::DummyPointHandLeg* limb, Vec3 offset) {
    // The offset counts from where the end bone is now, so bending the same limb again adds to the
    // earlier bend.
    limb->GetTransform().SetPosition(limb->_ik->Position() + offset);
    limb->KeepPos();
    // Leaves the limb uncontrolled, so an _isControl found true later was set by the handle that
    // the test moved.
    limb->StopControl();
  }
  // Offsets are mirrored in x for left and right. The bend gives the limbs some slack, so that
  // hands and feet can keep their places when the body moves a little.
  void BendAll() {
    Bend(h.handLeft, {0.1f, -0.1f, 0});
    Bend(h.handRight, {-0.1f, -0.1f, 0});
    Bend(h.legLeft, {0.05f, 0.05f, 0});
    Bend(h.legRight, {-0.05f, 0.05f, 0});
  }
  // The order is the same on each call, so an index into a list saved earlier still means the same
  // limb.
  std::array<game::DummyPointHandLeg*, 4> Limbs() const { return {h.legLeft, h.legRight, h.handLeft, h.handRight}; }
  vd::Sprite* Shown(game::DummyPoint* p) const { return p->_render->GetSprite(); }

  // Declared first, so the engine exists before the constructor body creates objects in it, and is
  // destroyed after the other members.
  fixtures::EngineFixture f;
  fixtures::HumanoidSkeleton s;
  fixtures::HumanoidHandles h;
};

// --- the base -----------------------------------------------------------------------------

TEST_F(Handles, DraggedHandleClosesOnThePointByFifteenPerSecond) {
  Activate();
  struct Case {
    double dt;
    float fraction;
  };
  // The fraction is 15 times the frame time, held to 1: 15/60 gives 0.25 and 15/30 gives 0.5,
  // while 15/10 would be 1.5 and must not overshoot the point.
  const Case cases[] = {{1.0 / 60, 0.25f}, {1.0 / 30, 0.5f}, {1.0 / 15, 1}, {1.0 / 10, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame time " << c.dt);
    // Sets the frame time that the MoveToPoint call below works with. The start is read after this
    // frame, since a released handle may follow its target during it.
    f.Runner().Frame(c.dt);
    Vec3 from = h.head->GetTransform().Position();
    Vec3 to = from + Vec3(0.4f, 0.2f, 0);
    h.head->MoveToPoint(to);
    EXPECT_VEC_NEAR(h.head->GetTransform().Position(), from + (to - from) * c.fraction, kTol);
    h.head->StopControl();
  }
}

TEST_F(Handles, HeldSpriteWhileControlledIdleSpriteAndFollowAfterRelease) {
  Activate();
  EXPECT_EQ(Shown(h.head), h.idle);
  Vec3 marker = s.headMarker->Position();
  h.head->MoveToPoint(marker + Vec3(0.5f, 0, 0));
  EXPECT_TRUE(h.head->_isControl);
  EXPECT_EQ(Shown(h.head), h.held);
  f.Runner().Frame(1.0 / 60);
  Vec3 away = h.head->GetTransform().Position();
  EXPECT_NE(away, s.headMarker->Position()) << "no follow while controlled";

  h.head->StopControl();
  EXPECT_FALSE(h.head->_isControl);
  EXPECT_EQ(Shown(h.head), h.idle);
  // Taken before the frame runs, as the follow step heads for where the marker is during that
  // frame.
  Vec3 target = s.headMarker->Position();
  f.Runner().Frame(1.0 / 60);
  EXPECT_VEC_NEAR(h.head->GetTransform().Position(), away + (target - away) * 0.25f, kTol);
  // A frame of 1/15 s covers the whole remaining distance, so the handle lands on the marker.
  f.Runner().Frame(1.0 / 15);
  EXPECT_VEC_NEAR(h.head->GetTransform().Position(), s.headMarker->Position(), kTol);
}

TEST_F(Handles, TooFewSpritesAreReportedOnceAndTheMarkerKeepsItsSprite) {
  Activate();
  vd::LogCapture logs;
  // Leaves only the idle sprite, so there is none to show while the handle is held.
  h.head->_sprRenders.resize(1);
  // Moves to where it already is, twice: only the sprite change is exercised, and the second call
  // must not repeat the warning.
  h.head->MoveToPoint(h.head->GetTransform().Position());
  h.head->MoveToPoint(h.head->GetTransform().Position());
  EXPECT_EQ(Shown(h.head), h.idle);
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "needs two sprites"), 1);
}

TEST_F(Handles, MarkerFloatsTowardTheCamera) {
  struct Case {
    const char* what;
    Vec3 handle;
    float parentYaw, parentScale;
    Vec3 camera;
  };
  // In the first case the handle is at (1, 2, 0) with the camera 5 in front, so the marker belongs
  // at (1, 2, -0.35).
  const Case cases[] = {
      {"straight in front", {1, 2, 0}, 0, 1, {1, 2, -5}},
      {"at an angle", {2, 0.5f, 0.3f}, 0, 1, {0, 1, -5}},
      {"below a turned and scaled parent", {2, 0.5f, 0.3f}, 70, 2.5f, {0, 1, -5}},
      {"camera on the handle", {0, 1, -5}, 0, 1, {0, 1, -5}},
  };
  Activate();
  game::DummyPoint* p = h.hip;
  h.hip->_ik.Reset();  // stays where it is put
  vd::LogCapture quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The parent is turned and scaled before the handle gets its world position; the other way
    // round, the parent's change would carry the handle off.
    h.set->GetTransform().SetLocalRotation(vd::math::FromEuler({0, c.parentYaw, 0}));
    h.set->GetTransform().SetLocalScale(Vec3(c.parentScale));
    p->GetTransform().SetPosition(c.handle);
    vd::Camera::Active()->GetTransform().SetPosition(c.camera);
    f.Frames(1);
    Vec3 v = c.camera - c.handle;
    // The distance is 0.35 in world units, whatever the parent's scale. With the camera on the
    // handle there is no direction to normalise, and the marker stays on the handle.
    Vec3 expected = glm::length(v) > 1e-5f ? c.handle + 0.35f * glm::normalize(v) : c.handle;
    EXPECT_VEC_NEAR(p->_render->GetTransform().Position(), expected, kTol);
  }
}

TEST_F(Handles, MarkerFloatsTowardTheViewShownNowNotTheOneAtWaking) {
  Activate();
  vd::SceneObject* other = vd::CreateObject("PoseView");
  other->GetTransform().SetPosition({3, 1.5f, -4});
  // Changes the active camera after the handles have woken, so a camera remembered from waking
  // would give the wrong direction.
  other->AddComponent<vd::Camera>()->MakeActive();
  f.Frames(1);
  const Vec3 handle = h.head->GetTransform().Position();
  const Vec3 expected = handle + 0.35f * glm::normalize(Vec3(3, 1.5f, -4) - handle);
  EXPECT_VEC_NEAR(h.head->_render->GetTransform().Position(), expected, kTol);
}

TEST_F(Handles, NothingRunsWhileTheSetIsOff) {
  Activate();
  h.dummyPoint->SetActive(false);
  Vec3 was = h.handLeft->GetTransform().Position();
  // Swings the arm and so moves the hand bone; a running handle would follow it within the ten
  // frames.
  s[Bone::LeftUpperArm].SetLocalRotation(vd::math::FromEuler({0, 0, 40}));
  f.Frames(10);
  EXPECT_EQ(h.handLeft->GetTransform().Position(), was);
}

// --- head ---------------------------------------------------------------------------------

TEST_F(Handles, HeadTurnsTowardTheHandleOrItsMirrorImageBeyondTheClamp) {
  // A direction 100 degrees from +y, about (0.985, -0.174). Negating y gives (0.985, 0.174), which
  // is 80 degrees from +y.
  const float c100 = std::cos(100 * vd::math::kDeg2Rad), s100 = std::sin(100 * vd::math::kDeg2Rad);
  struct Case {
    const char* what;
    float neckRoll;  // turns the reference up axis about z
    Vec3 offset;     // handle from the head bone
    // Within the clamp this is the offset itself; beyond it, the offset with its y negated,
    // whichever way the reference points.
    Vec3 aim;        // where the head's local y ends up (before normalising)
    Vec3 upAxis;
  };
  const Case cases[] = {
      {"along the reference up axis", 0, {0, 1, 0}, {0, 1, 0}, {0, 0, -1}},
      {"within the clamp", 0, {0.5f, 0.2f, 0}, {0.5f, 0.2f, 0}, {0, 0, -1}},
      {"100 degrees away, below: mirrored up", 0, {s100, c100, 0}, {s100, -c100, 0}, {0, 0, -1}},
      {"reference along +x, within, below", -90, {1, -0.5f, 0}, {1, -0.5f, 0}, {0, 0, 1}},
      {"reference along +x, beyond, above: mirrored down", -90, {-1, 0.2f, 0}, {-1, -0.2f, 0}, {0, 0, 1}},
  };
  Activate();
  Snappy();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A roll of -90 about z turns the neck's up axis to +x. The roll is set outright, so it does
    // not add up over the cases.
    s[Bone::Neck].SetLocalRotation(vd::math::FromEuler({0, 0, c.neckRoll}));
    vd::Transform& head = s[Bone::Head];
    h.head->MoveToPoint(head.Position() + c.offset);
    EXPECT_VEC_NEAR(head.Up(), PlanarDir(c.aim), kTol);
    EXPECT_EQ(h.head->_upAxiss, c.upAxis);
    // The up hint settles the roll about the aimed axis: the head's local z must end up opposite
    // to it.
    EXPECT_VEC_NEAR(head.Rotation() * Vec3(0, 0, 1), -c.upAxis, kTol) << "rolled by the hint";
    h.head->StopControl();
  }
}

TEST_F(Handles, HeadTurnsATenthOfTheWayPerDragStep) {
  Activate();
  // Only the handle is sped up here; the bone keeps its normal turning speed, which is what this
  // test measures.
  h.head->_speedPoint2Mouse = 1e6f;
  vd::Transform& head = s[Bone::Head];
  Vec3 target = head.Position() + Vec3(1, 0.5f, 0);
  // Worked out before the drag, from the same inputs, as the rotation that the step heads for.
  vd::Quat goal = game::DummyPoint::CreateLookXAxis(target - head.Position(), {0, 0, -1}, 90);
  float before = vd::math::Angle(head.Rotation(), goal);
  h.head->MoveToPoint(target);
  // A step of 0.1 leaves nine tenths of the angle, so 50 degrees would become 45.
  EXPECT_NEAR(vd::math::Angle(head.Rotation(), goal), 0.9f * before, 0.05f);
  EXPECT_FLOAT_EQ(h.head->_speedIK2Point, 0.1f);
}

// --- pelvis -------------------------------------------------------------------------------

TEST_F(Handles, PelvisTurnsItsBoneWithinTheClampAndTheLimbsHold) {
  Activate();
  Snappy();
  BendAll();
  std::array<Vec3, 4> ends;
  // Recorded after the bend and before the pelvis moves; the later checks compare world positions
  // with these.
  for (size_t i = 0; i < 4; ++i) ends[i] = Limbs()[i]->GetTransform().Position();
  vd::Transform& spine = s[Bone::Spine];
  // About 9.5 degrees from straight up, well within the clamp.
  Vec3 d(0.1f, 0.6f, 0);
  h.pelvic->MoveToPoint(spine.Position() + d);
  EXPECT_VEC_NEAR(spine.Up(), PlanarDir(d), kTol);
  EXPECT_EQ(h.pelvic->_upAxiss, Vec3(0, 0, -1));
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(Limbs()[i]->GetObject().Name());
    EXPECT_TRUE(Limbs()[i]->_isControl);
    EXPECT_VEC_NEAR(Limbs()[i]->GetTransform().Position(), ends[i], kTol);
    // Handle and bone are checked separately, since a handle could stay put while the limb below
    // it was carried along by the turning body.
    EXPECT_VEC_NEAR(Limbs()[i]->_ik->Position(), ends[i], kTol) << "the end bone stays on its handle";
  }
}

TEST_F(Handles, PelvisBeyondTheClampLeavesTheBoneButStillHolds) {
  Activate();
  Snappy();
  BendAll();
  vd::Transform& spine = s[Bone::Spine];
  vd::Quat was = spine.Rotation();
  Vec3 d(0.2f, -0.5f, 0);  // about 158 degrees from the hips' up axis
  h.pelvic->MoveToPoint(spine.Position() + d);
  // Compared exactly: beyond the clamp the bone must not turn even slightly, not merely stay
  // close.
  EXPECT_EQ(spine.Rotation(), was);
  EXPECT_EQ(h.pelvic->_upAxiss, Vec3(0, 0, -1));
  EXPECT_VEC_NEAR(h.pelvic->GetTransform().Position(), spine.Position() + d, kTol) << "the handle still moves";
  for (auto* limb : Limbs()) EXPECT_TRUE(limb->_isControl) << limb->GetObject().Name();
}

TEST_F(Handles, ReleasingThePelvisOrTheHipReleasesAllSixAtOnce) {
  for (bool hip : {false, true}) {
    SCOPED_TRACE(hip ? "hip" : "pelvis");
    Activate();
    Snappy();
    // Shown first, because hidden weapon handles are left out when the body is moved.
    h.weaponLeft->GetObject().SetActive(true);
    h.weaponRight->GetObject().SetActive(true);
    f.Frames(1);
    BendAll();
    // The two handles have different types, so one is cast to give the conditional a common base
    // pointer.
    game::DummyPoint* mover = hip ? static_cast<game::DummyPoint*>(h.hip) : h.pelvic;
    // A small step, so the bent limbs still reach their handles and stay held until the release.
    mover->MoveToPoint(mover->GetTransform().Position() + Vec3(0.02f, 0.02f, 0));
    for (auto* limb : Limbs()) ASSERT_TRUE(limb->_isControl) << limb->GetObject().Name();
    // Set by hand, so the release has two held weapon handles to let go whatever the move did with
    // them.
    h.weaponLeft->_isControl = h.weaponRight->_isControl = true;
    mover->StopControl();
    EXPECT_FALSE(mover->_isControl);
    for (game::DummyPoint* p :
         {static_cast<game::DummyPoint*>(h.legLeft), static_cast<game::DummyPoint*>(h.legRight),
          static_cast<game::DummyPoint*>(h.handLeft), static_cast<game::DummyPoint*>(h.handRight),
          static_cast<game::DummyPoint*>(h.weaponLeft), static_cast<game::DummyPoint*>(h.weaponRight)}) {
      EXPECT_FALSE(p->_isControl) << p->GetObject().Name();
      EXPECT_EQ(Shown(p), h.idle) << p->GetObject().Name();
    }
    // Snappy() had set this to 1; the release must bring back the slow turning speed.
    for (auto* limb : Limbs()) EXPECT_FLOAT_EQ(limb->_speedIK2Point, 0.1f) << limb->GetObject().Name();
    // Switched off so that the second round goes through a full activation again.
    h.dummyPoint->SetActive(false);
  }
}

// A hidden weapon handle stays where it was left; holding it would twist its hand toward it.
TEST_F(Handles, HiddenWeaponHandlesAreNotHeldAndLeaveTheirHandsAlone) {
  Activate();
  Snappy();
  BendAll();
  // Both are put far from their hands, so any pull toward them would show as a clear change of
  // direction.
  h.weaponLeft->GetTransform().SetPosition({0, 3, 0});
  h.weaponRight->GetTransform().SetPosition({2, -1, 0});
  vd::Quat left = s[Bone::LeftHand].Rotation(), right = s[Bone::RightHand].Rotation();
  Vec3 beyond = s[Bone::Spine].Position() + Vec3(0.2f, -0.5f, 0);  // the body does not move
  h.pelvic->MoveToPoint(beyond);
  // The hip is moved to where it already is. With the pelvis beyond its clamp as well, the body
  // stays still and no rotation of the hands can be blamed on it.
  h.hip->MoveToPoint(h.hip->GetTransform().Position());
  // Compares only where the hand's local y axis points; a roll about that axis would go unnoticed.
  EXPECT_TRUE(fightertest::Near(s[Bone::LeftHand].Rotation() * Vec3(0, 1, 0), left * Vec3(0, 1, 0), kTol));
  EXPECT_TRUE(fightertest::Near(s[Bone::RightHand].Rotation() * Vec3(0, 1, 0), right * Vec3(0, 1, 0), kTol));
  EXPECT_FALSE(h.weaponLeft->_isControl);
  EXPECT_FALSE(h.weaponRight->_isControl);
}

// --- hip ----------------------------------------------------------------------------------

TEST_F(Handles, HipStopsAtTheBoxEdgeWithTheBodyRootOnTheHandle) {
  struct Case {
    const char* what;
    Vec3 target;
    Vec3 handle;  // relative to the hip at activation
  };
  // The box reaches 0.3 to each side, 0.4 down and 0.1 up, so a target of (5, -5) stops at (0.3,
  // -0.4). Depth has no limit.
  const Case cases[] = {
      {"inside", {0.1f, -0.2f, 0}, {0.1f, -0.2f, 0}},
      {"far below and right", {5, -5, 0}, {0.3f, -0.4f, 0}},
      {"far above and left", {-5, 5, 0}, {-0.3f, 0.1f, 0}},
      {"depth is kept", {0, 0, 0.4f}, {0, 0, 0.4f}},
  };
  Activate();
  Snappy();
  // Read once, and the targets count from it, so one case does not shift the next.
  const Vec3 start = s.Pos(Bone::Hips);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.hip->MoveToPoint(start + c.target);
    EXPECT_VEC_NEAR(h.hip->GetTransform().Position(), start + c.handle, kTol);
    // Compared exactly, since the root has to take over the handle's position and not merely
    // approach it.
    EXPECT_EQ(s.Pos(Bone::Hips), h.hip->GetTransform().Position()) << "the body root sits on the handle";
    EXPECT_TRUE(h.hip->_isControl);
    EXPECT_EQ(Shown(h.hip), h.held);
  }
}

TEST_F(Handles, DuringAHipDragAFootOutOfReachLetsGoAndSlidesBack) {
  Activate();
  Snappy();
  BendAll();
  Vec3 hand = h.handLeft->GetTransform().Position();
  // BendAll lifted the feet by only 0.05, less than the 0.1 the hips now rise, so the legs can no
  // longer reach their handles.
  h.hip->MoveToPoint(s.Pos(Bone::Hips) + Vec3(0, 5, 0));  // up to the top of the box, +0.1
  for (auto* leg : {h.legLeft, h.legRight}) {
    SCOPED_TRACE(leg->GetObject().Name());
    EXPECT_FALSE(leg->_isControl);
    EXPECT_EQ(Shown(leg), h.idle);
    EXPECT_FLOAT_EQ(leg->_speedIK2Point, 0.1f);
  }
  EXPECT_TRUE(h.handLeft->_isControl) << "the hands still reach";
  EXPECT_VEC_NEAR(s.Pos(Bone::LeftHand), hand, kTol);
  h.hip->_isControl = true;  // the hip stays put while the feet follow
  // Long enough for a released handle to cover its whole way in one frame, so the foot's handle
  // must be exactly back on the foot.
  f.Runner().Frame(1.0 / 15);
  EXPECT_VEC_NEAR(h.legLeft->GetTransform().Position(), s.Pos(Bone::LeftFoot), kTol);
}

TEST_F(Handles, EveryActivationCentresTheBoxOnTheHipOnce) {
  const Vec3 hip = s.Pos(Bone::Hips);
  // Repeated because the limits are relative to the hip: adding its position to limits already
  // shifted would pass once and fail from the second activation on.
  for (int i = 0; i < 3; ++i) {
    h.dummyPoint->SetActive(true);
    // The limits are two-component vectors, widened with a zero so the three-component comparison
    // can take them.
    EXPECT_VEC_NEAR(Vec3(h.hip->_clampX, 0), Vec3(hip.x - 0.3f, hip.x + 0.3f, 0), kTol) << "activation " << i;
    EXPECT_VEC_NEAR(Vec3(h.hip->_clampY, 0), Vec3(hip.y - 0.4f, hip.y + 0.1f, 0), kTol) << "activation " << i;
    h.dummyPoint->SetActive(false);
  }
  EXPECT_FALSE(h.set->ActiveSelf());
}

// --- weapon -------------------------------------------------------------------------------

TEST_F(Handles, WeaponHandleShownJumpsOntoItsMarkerAndAimsTheHand) {
  Activate();
  // The offset is 0.5 long, since 0.3 and 0.4 are the sides of a right triangle; this is the reach
  // that the last check expects.
  s.weaponMarkerRight->SetLocalPosition({0.3f, 0.4f, 0});  // off the hand's axis
  // Far from the marker, so that the jump can be told from a handle that was there already.
  h.weaponRight->GetTransform().SetPosition({3, 3, 0});
  // Read before the handle is shown, because showing it turns the hand straight away.
  Vec3 marker = s.weaponMarkerRight->Position();
  h.weaponRight->GetObject().SetActive(true);
  EXPECT_VEC_NEAR(h.weaponRight->GetTransform().Position(), marker, kTol);
  vd::Transform& hand = s[Bone::RightHand];
  EXPECT_VEC_NEAR(hand.Up(), PlanarDir(marker - hand.Position()), kTol) << "at once, no slerp";
  EXPECT_VEC_NEAR(hand.Rotation() * Vec3(0, 0, 1), Vec3(0, 0, 1), kTol);
  f.Frames(1);
  EXPECT_NEAR(h.weaponRight->_r, 0.5f, kTol) << "measured at its first frame";
}

TEST_F(Handles, WeaponHandleDragAimsTheHandAndKeepPosLetsGoBeyondItsReach) {
  Activate();
  Snappy();
  h.weaponLeft->GetObject().SetActive(true);
  f.Frames(1);
  vd::Transform& hand = s[Bone::LeftHand];
  Vec3 target = hand.Position() + Vec3(0.1f, 0.3f, 0);
  h.weaponLeft->MoveToPoint(target);
  EXPECT_VEC_NEAR(hand.Up(), PlanarDir(target - hand.Position()), kTol);
  EXPECT_FLOAT_EQ(h.weaponLeft->_speedIK2Point, 1.0f) << "the aim never reads it";

  h.weaponLeft->KeepPos();
  EXPECT_TRUE(h.weaponLeft->_isControl) << "within reach";
  // Places the handle 0.6 from the hand without a drag, so the KeepPos call that follows is what
  // finds it out of reach and lets go.
  h.weaponLeft->GetTransform().SetPosition(hand.Position() + Vec3(-0.6f, 0, 0));
  h.weaponLeft->KeepPos();
  EXPECT_FALSE(h.weaponLeft->_isControl);
  EXPECT_EQ(Shown(h.weaponLeft), h.idle);
}

// --- the set ------------------------------------------------------------------------------

class HandleSetWeapons : public Handles {
 protected:
  // Runs after the base constructor, so skeleton and handles are ready. Writes one record for each
  // weapon, then a scene whose WeaponConfig lists them, and loads it; Init looks its weapon up
  // among these records.
  HandleSetWeapons() {
    struct W {
      const char* type;
      bool left, right;
    };
    const W weapons[] = {
        {"Sword", false, true}, {"Bow", true, false}, {"Axe_Pair", true, true}, {"Spair", false, false}};
    std::string list;
    for (const W& w : weapons) {
      std::string path = std::string("assets/w/") + w.type + ".json";
      f.WriteContent(path, std::string(R"({"type": "WeaponInfoSO", "TypeWeapon": ")") + w.type +
                               R"(", "IsControlLeftHand": )" + (w.left ? "true" : "false") +
                               R"(, "IsControlRightHand": )" + (w.right ? "true" : "false") + "}");
      // Joins the quoted paths with commas, with none before the first, so that the list can be
      // placed inside the scene's JSON array.
      list += (list.empty() ? "\"" : ", \"") + path + "\"";
    }
    f.WriteScene(
        "Weapons",
        R"({"objects": [{"id": "cfg", "components": [{"type": "WeaponConfig", "_weaponInfoSOs": [)" + list + "]}]}]}");
    vd::LogCapture quiet;
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed load
    // is reported and construction goes on.
    EXPECT_NE(f.LoadScene("Weapons"), nullptr);
  }
  // Reads the handle's own flag, which can be on while the set above it is off; the tests of Init
  // depend on that difference.
  bool Left() const { return h.weaponLeft->GetObject().ActiveSelf(); }
  bool Right() const { return h.weaponRight->GetObject().ActiveSelf(); }
};

TEST_F(HandleSetWeapons, ShowsTheWeaponHandlesTheRecordAllows) {
  struct Case {
    game::TypeWeapon weapon;
    bool left, right;
  };
  // Run in order on one set, so each Init must also undo the one before. Axe_Pair comes again
  // after Spair to show that both handles return once hidden.
  const Case cases[] = {{game::TypeWeapon::Sword, false, true},
                        {game::TypeWeapon::Axe_Pair, true, true},
                        {game::TypeWeapon::Bow, true, false},
                        {game::TypeWeapon::Spair, false, false},
                        {game::TypeWeapon::Axe_Pair, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(vd::EnumName(c.weapon));
    h.dummyPoint->Init(c.weapon);
    EXPECT_EQ(Left(), c.left);
    EXPECT_EQ(Right(), c.right);
  }
  EXPECT_FALSE(h.set->ActiveSelf()) << "Init does not switch the set";
}

TEST_F(HandleSetWeapons, AWeaponWithoutARecordIsReportedAndChangesNothing) {
  h.dummyPoint->Init(game::TypeWeapon::Sword);
  vd::LogCapture logs;
  // Katana has no record in this fixture. The handles must stay as Sword left them, with only the
  // right one shown.
  h.dummyPoint->Init(game::TypeWeapon::Katana);
  EXPECT_FALSE(Left());
  EXPECT_TRUE(Right());
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "no weapon record for Katana"), 1);
}

TEST_F(HandleSetWeapons, HandlesShownWhileTheSetIsOffJumpWhenItComesOn) {
  h.weaponRight->GetTransform().SetPosition({3, 3, 0});
  // Turns on the handle's own flag below a set that is still off, so the handle is not yet enabled
  // and must not jump.
  h.dummyPoint->Init(game::TypeWeapon::Sword);
  EXPECT_VEC_NEAR(h.weaponRight->GetTransform().Position(), Vec3(3, 3, 0), kTol) << "not enabled yet";
  h.dummyPoint->SetActive(true);
  EXPECT_VEC_NEAR(h.weaponRight->GetTransform().Position(), s.weaponMarkerRight->Position(), kTol);
}

}  // namespace
