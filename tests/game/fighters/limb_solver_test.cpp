/*
 * Tests how a two-bone limb follows a handle, first through the static geometry helpers and then
 * through whole solves on a small chain of bones. The helpers find where two circles cross and
 * turn a direction into a bone rotation; a solve uses the first to place the middle joint and the
 * second to aim both bones. Solver tests build a chain, run one frame so that the bone lengths are
 * measured, then move the handle and read the joints back. That first frame has to come before any
 * move. Many tests also set the handle's public fields directly, to choose the step size, the
 * intersection or the roll rule.
 */
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "fixtures/engine_fixture.h"
#include "game/fighters/dummy_point_hand_leg.h"
#include "vec_near.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using fightertest::Finite;
using game::DummyPoint;
using game::DummyPointHand;
using game::DummyPointHandLeg;
using game::DummyPointLeg;
using vd::Vec3;

// Wider than the 1e-5 used for the helpers, because a joint position comes out of several chained
// rotations.
constexpr float kTol = 1e-4f;

// --- circle intersection ------------------------------------------------------------------

TEST(CircleIntersections, CountsAndPlacesThePoints) {
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    vd::Vec2 c0;
    float r0;
    Vec3 c1;
    float r1;
    int n;
    Vec3 first, second;
    // Raised for the row that touches from inside. There the offset from the centre line is the
    // square root of a rounding error, and an error near 1e-8 already gives an offset near 1e-4.
    float tol = 1e-5f;
  };
  // In the first row the centres are the square root of 2 apart with midpoint (0.5, 2.5). Going
  // from c0 to c1 is (-1, 1), whose right side is (1, 1), so the first point is (1, 3) and the
  // second (0, 2). Equal centres count as no intersection, even with equal radii, except when both
  // radii are zero, which counts as one.
  const Case cases[] = {
      {"two points, the first right of c0 toward c1", {1, 2}, 1, {0, 3, 0}, 1, 2, {1, 3, 0}, {0, 2, 0}},
      {"the z of c1 does not count", {1, 2}, 1, {0, 3, 7}, 1, 2, {1, 3, 0}, {0, 2, 0}},
      {"touching from outside", {0, 0}, 1, {3, 0, 0}, 2, 1, {1, 0, 0}, {1, 0, 0}},
      {"0.9e-5 beyond the sum still touches", {0, 0}, 1, {3.000009f, 0, 0}, 2, 1, {1.000003f, 0, 0}, {1.000003f, 0, 0}},
      {"too far apart", {0, 0}, 1, {3.001f, 0, 0}, 2, 0, {nan, nan, 0}, {nan, nan, 0}},
      {"one inside the other", {0, 0}, 0.2f, {0.5f, 0, 0}, 1, 0, {nan, nan, 0}, {nan, nan, 0}},
      {"same centre, same radius", {0, 0}, 1, {0, 0, 0}, 1, 0, {nan, nan, 0}, {nan, nan, 0}},
      {"same centre, other radius", {0, 0}, 1, {0, 0, 0}, 2, 0, {nan, nan, 0}, {nan, nan, 0}},
      {"touching from inside, where rounding dips below zero",
       {0, 0},
       0.35f,
       {0.35f - 0.3f, 0, 0},
       0.3f,
       2,
       {0.35f, 0, 0},
       {0.35f, 0, 0},
       1e-3f},
      {"two zero radii on one point", {2, 1}, 0, {2, 1, 0}, 0, 1, {2, 1, 0}, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 first, second;
    EXPECT_EQ(DummyPoint::FindCircleCircleIntersections(c.c0, c.r0, c.c1, c.r1, first, second), c.n);
    if (c.n == 0) {
      // NaN compares near nothing, so these rows are tested with isnan and their expected points
      // in the table are not read. The z of the first point must be 0 even here.
      EXPECT_TRUE(std::isnan(first.x) && std::isnan(first.y) && std::isnan(second.x) && std::isnan(second.y));
      EXPECT_EQ(first.z, 0.0f);
      continue;
    }
    EXPECT_TRUE(Finite(first) && Finite(second));
    EXPECT_VEC_NEAR(first, c.first, c.tol);
    EXPECT_VEC_NEAR(second, c.second, c.tol);
  }
}

// --- planar look rotation -----------------------------------------------------------------

TEST(PlanarLookRotation, AimsTheLocalYAlongThePlanarDirection) {
  // Each component of (1, 1) scaled to unit length, which is what remains of (1, 1, 5) once its
  // depth is dropped.
  const float s = std::sqrt(0.5f);
  struct Case {
    const char* what;
    Vec3 dir, up;
    float offset;
    Vec3 localY, localZ;
  };
  // With a 90 degree offset, local y ends on the planar direction and local z on the opposite of
  // the hint, so the hint (0, 0, -1) gives a local z of +z. With pure depth the planar part is
  // zero, and the twist about x alone carries y to +z and z to -y.
  const Case cases[] = {
      {"+x", {1, 0, 0}, {0, 0, -1}, 90, {1, 0, 0}, {0, 0, 1}},
      {"+y", {0, 1, 0}, {0, 0, -1}, 90, {0, 1, 0}, {0, 0, 1}},
      {"-x", {-1, 0, 0}, {0, 0, -1}, 90, {-1, 0, 0}, {0, 0, 1}},
      {"-y", {0, -1, 0}, {0, 0, -1}, 90, {0, -1, 0}, {0, 0, 1}},
      {"depth is dropped", {1, 1, 5}, {0, 0, -1}, 90, {s, s, 0}, {0, 0, 1}},
      {"the hint toward the camera rolls half a turn", {1, 0, 0}, {0, 0, 1}, 90, {1, 0, 0}, {0, 0, -1}},
      {"pure depth is the twist alone", {0, 0, 3}, {0, 0, -1}, 90, {0, 0, 1}, {0, -1, 0}},
      {"no twist: local z along the direction", {0, 2, 0}, {0, 0, -1}, 0, {0, 0, -1}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vd::Quat q = DummyPoint::CreateLookXAxis(c.dir, c.up, c.offset);
    EXPECT_VEC_NEAR(q * Vec3(0, 1, 0), c.localY, 1e-5f);
    EXPECT_VEC_NEAR(q * Vec3(0, 0, 1), c.localZ, 1e-5f);
  }
}

TEST(PlanarLookRotation, StaysFiniteOnAZeroOrParallelHint) {
  // A zero hint and hints along or against the direction all have a zero cross product with it,
  // and normalizing that would give NaN.
  for (Vec3 up : {Vec3(0), Vec3(1, 0, 0), Vec3(-3, 0, 0)}) {
    vd::Quat q = DummyPoint::CreateLookXAxis({1, 0, 0}, up, 90);
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    // The roll is not checked, since such a hint does not determine one. The aim still has to be
    // right.
    EXPECT_VEC_NEAR(q * Vec3(0, 1, 0), Vec3(1, 0, 0), 1e-5f);
  }
}

// --- solve step ---------------------------------------------------------------------------

// A three-bone chain lying along +x from the root at (0, 3, 0): root (upper) bone, middle
// bone, end; each bone's local y along the bone, local z toward +z. The handle sits apart.
struct Chain {
  vd::Transform* root = nullptr;
  vd::Transform* middle = nullptr;
  vd::Transform* end = nullptr;
  DummyPointHandLeg* handle = nullptr;
};

// T selects the kind of handle: hands by default, legs for the test of the level foot.
template <class T = DummyPointHand>
Chain MakeChain(float upper, float lower, Vec3 rootAt = {0, 3, 0}) {
  Chain c;
  c.root = &vd::CreateObject("Upper")->GetTransform();
  // Turns the root's local y to +x, so the children's offsets along their local y extend the chain
  // in world x. Bones of 1 and 0.5 put the end at (1.5, 3, 0).
  c.root->SetPositionAndRotation(rootAt, DummyPoint::CreateLookXAxis({1, 0, 0}, {0, 0, -1}, 90));
  c.middle = &vd::CreateObject("Lower", c.root)->GetTransform();
  c.middle->SetLocalPosition({0, upper, 0});
  c.end = &vd::CreateObject("End", c.middle)->GetTransform();
  c.end->SetLocalPosition({0, lower, 0});
  vd::SceneObject* h = vd::CreateObject("Handle");
  vd::CreateObject("Marker", &h->GetTransform())->AddComponent<vd::SpriteRenderer>();
  c.handle = h->AddComponent<T>();
  vd::AssetStore& assets = vd::Engine::Current().Assets();
  c.handle->_sprRenders = {vd::Ref<vd::Sprite>(assets.Create<vd::Sprite>("idle")),
                           vd::Ref<vd::Sprite>(assets.Create<vd::Sprite>("held"))};
  // The three references run from the tip to the root: end, middle, upper. They are set before the
  // first frame, which is when the lengths are measured.
  c.handle->_ik = vd::Ref<vd::Transform>(c.end);
  c.handle->_parentIK = vd::Ref<vd::Transform>(c.middle);
  c.handle->_upParentIK = vd::Ref<vd::Transform>(c.root);
  return c;
}

class LimbSolver : public ::testing::Test {
 protected:
  // The fixture member is constructed before this body runs, so the engine already exists when the
  // camera is created.
  LimbSolver() {
    vd::SceneObject* cam = vd::CreateObject("Camera");
    cam->GetTransform().SetPosition({0, 2, -10});
    cam->AddComponent<vd::Camera>();
  }
  // The first frame measures the bones; then the handle jumps to its target and the bones
  // turn all the way, so one solve shows where it lands.
  void Start(Chain& c) {
    f.Frames(1);
    // The step is this speed times the frame time. At 60 frames per second that is far above 1, so
    // a single move covers the whole distance.
    c.handle->_speedPoint2Mouse = 1e6f;
    c.handle->_speedIK2Point = 1;
  }
  fixtures::EngineFixture f;
};

TEST_F(LimbSolver, FirstFrameMeasuresTheBonesOnceAndPlacesTheHandle) {
  Chain c = MakeChain(1.0f, 0.5f);
  f.Frames(1);
  EXPECT_FLOAT_EQ(c.handle->_r1, 0.5f) << "lower bone";
  EXPECT_FLOAT_EQ(c.handle->_r2, 1.0f) << "upper bone";
  EXPECT_VEC_NEAR(c.handle->GetTransform().Position(), Vec3(1.5f, 3, 0), kTol);
  EXPECT_EQ(c.handle->_initUpAxis, Vec3(0, 0, -1));
  // Stretches the lower bone to 2 after the measuring, so a handle that measured again would now
  // report 2 instead of 0.5.
  c.end->SetLocalPosition({0, 2, 0});
  f.Frames(3);
  EXPECT_FLOAT_EQ(c.handle->_r1, 0.5f) << "a later pose does not change the lengths";
}

TEST_F(LimbSolver, PlacesTheMiddleJointOnTheChosenIntersection) {
  struct Case {
    const char* what;
    float upper, lower;
    Vec3 target;
    int idIntersecUse;
    Vec3 middle, end;
  };
  // The circles lie around the handle, with the lower length as radius, and around the root, with
  // the upper length. The first row therefore repeats the numbers of the first intersection row.
  // In the folded row the target is 0.3 from the root, nearer than 1 - 0.5, so the end stops at
  // 0.5. In the floor row the raised target is still 2.925 away, beyond the reach of 2, so the
  // limb hangs straight down.
  const Case cases[] = {
      {"reachable, first point", 1, 1, {1, 2, 0}, 0, {1, 3, 0}, {1, 2, 0}},
      {"reachable, second point", 1, 1, {1, 2, 0}, 1, {0, 2, 0}, {1, 2, 0}},
      {"2 selects the first point", 1, 1, {1, 2, 0}, 2, {1, 3, 0}, {1, 2, 0}},
      {"-1 selects the first point", 1, 1, {1, 2, 0}, -1, {1, 3, 0}, {1, 2, 0}},
      {"exactly at reach: straight", 1, 1, {0, 1, 0}, 0, {0, 2, 0}, {0, 1, 0}},
      {"out of reach: straight toward the handle", 1, 1, {0, 0.5f, 0}, 0, {0, 2, 0}, {0, 1, 0}},
      {"too close: folded back", 1, 0.5f, {0.3f, 3, 0}, 0, {1, 3, 0}, {0.5f, 3, 0}},
      {"below the floor: raised to 0.075", 1, 1, {0, -4, 0}, 0, {0, 2, 0}, {0, 1, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chain c = MakeChain(k.upper, k.lower);
    c.handle->_idIntersecUse = k.idIntersecUse;
    Start(c);
    c.handle->MoveToPoint(k.target);
    EXPECT_VEC_NEAR(c.middle->Position(), k.middle, kTol);
    EXPECT_VEC_NEAR(c.end->Position(), k.end, kTol);
    EXPECT_TRUE(c.handle->_isControl);
    // The handle is not a child of the bones, so it is destroyed separately. The frame then runs
    // before the next row builds its chain.
    vd::Destroy(&c.root->GetObject());
    vd::Destroy(&c.handle->GetObject());
    f.Frames(1);
  }
}

TEST_F(LimbSolver, TargetBelowTheFloorMovesTheHandleToFloorHeight) {
  Chain c = MakeChain(1, 1);
  f.Frames(1);
  c.handle->GetTransform().SetPosition({2, 1, 0});
  // The target is raised before the step is taken, giving y = 1 - 0.925 * 0.25 = 0.76875. Stepping
  // toward the raw -3 would give 0 instead.
  c.handle->MoveToPoint({2, -3, 0.5f});
  // A quarter of the way (15 per second at 60 frames per second) toward (2, 0.075, 0.5).
  EXPECT_VEC_NEAR(c.handle->GetTransform().Position(), Vec3(2, 1 + (0.075f - 1) * 0.25f, 0.125f), kTol);
}

TEST_F(LimbSolver, OutOfReachTheMiddleBoneStraightensByTheFractionPerSolve) {
  Chain c = MakeChain(1, 1);
  Start(c);
  c.handle->MoveToPoint({1, 2, 0});  // bent: upper along +x, lower along -y
  // Lowered only after the full-speed solve above, which had to bend the limb by exactly 90
  // degrees first.
  c.handle->_speedIK2Point = 0.1f;
  float before = vd::math::Angle(c.middle->Rotation(), c.root->Rotation());
  ASSERT_NEAR(before, 90.0f, 0.01f);
  c.handle->MoveToPoint({3.5f, 3, 0});
  // The root turns 10% toward the handle (already along +x), the middle 10% toward the root.
  EXPECT_NEAR(vd::math::Angle(c.middle->Rotation(), c.root->Rotation()), 0.9f * before, 0.05f);
  // Each solve keeps nine tenths of the bend, so 90 degrees become 81 after one and less than a
  // millionth of a degree after these.
  for (int i = 0; i < 200; ++i) c.handle->MoveToPoint({3.5f, 3, 0});
  EXPECT_VEC_NEAR(c.end->Position(), Vec3(2, 3, 0), 1e-3f);
}

TEST_F(LimbSolver, DraggedBonesLagAndConvergeOnTheHandle) {
  Chain c = MakeChain(1, 1);
  f.Frames(1);
  // With the handle arriving at once, whatever lag remains belongs to the bones.
  c.handle->_speedPoint2Mouse = 1e6f;  // the default slerp fraction of 0.1 stays
  Vec3 start = c.end->Position();
  c.handle->MoveToPoint({1, 2, 0});
  EXPECT_GT(glm::distance(c.end->Position(), Vec3(1, 2, 0)), 0.1f) << "one solve turns a tenth of the way";
  EXPECT_LT(glm::distance(c.end->Position(), Vec3(1, 2, 0)), glm::distance(start, Vec3(1, 2, 0)));
  for (int i = 0; i < 300; ++i) c.handle->MoveToPoint({1, 2, 0});
  EXPECT_VEC_NEAR(c.end->Position(), Vec3(1, 2, 0), 1e-3f);
}

TEST_F(LimbSolver, HandleOnTheRootJointGivesFiniteBonesAlongTheTwist) {
  Chain c = MakeChain(1, 1);
  Start(c);
  c.handle->MoveToPoint({0, 3, 0});
  // Both aims see a zero planar direction: the look rotation of nothing, twisted by 90.
  EXPECT_VEC_NEAR(c.root->Up(), Vec3(0, 0, 1), kTol);
  EXPECT_VEC_NEAR(c.middle->Up(), Vec3(0, 0, 1), kTol);
  // The two circles share a centre here, a case the intersection helper answers with NaN points.
  // None of them may reach the bones.
  EXPECT_TRUE(Finite(c.end->Position()));
}

// The middle joint is aimed last, so the hint it leaves is the one of the lower bone. A bone
// aimed up under the flip rule takes the negated hint: its local z turns toward -z.
TEST_F(LimbSolver, FlipRuleSetsTheUpHintFromEachAimDirection) {
  struct Case {
    const char* what;
    bool flip;
    Vec3 target;
    int idIntersecUse;
    float rootZ, middleZ;  // z of each bone's local z axis
    Vec3 upAxis;           // the hint after the solve
  };
  // In the last two rows the handle is level with the root, 1.5 away, so the intersections lie
  // above and below the line, near (0.75, 3.66) and (0.75, 2.34). The first sends the upper bone
  // up and the lower one down; the second does the reverse.
  const Case cases[] = {
      {"no flip: the configured hint", false, {1, 4.5f, 0}, 0, 1, 1, {0, 0, -1}},
      {"both bones up", true, {1, 4.5f, 0}, 0, -1, -1, {0, 0, 1}},
      {"both bones down", true, {1, 1.5f, 0}, 0, 1, 1, {0, 0, -1}},
      {"root up, middle down", true, {1.5f, 3, 0}, 0, -1, 1, {0, 0, -1}},
      {"root down, middle up", true, {1.5f, 3, 0}, 1, 1, -1, {0, 0, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chain c = MakeChain(1, 1);
    c.handle->_isFlipUpAxis = k.flip;
    c.handle->_idIntersecUse = k.idIntersecUse;
    Start(c);
    c.handle->MoveToPoint(k.target);
    // The flip changes the roll about the bones and not where they point, so the end still lands
    // on the target.
    EXPECT_VEC_NEAR(c.end->Position(), k.target, kTol);
    EXPECT_NEAR((c.root->Rotation() * Vec3(0, 0, 1)).z, k.rootZ, kTol);
    EXPECT_NEAR((c.middle->Rotation() * Vec3(0, 0, 1)).z, k.middleZ, kTol);
    EXPECT_EQ(c.handle->_upAxiss, k.upAxis);
    vd::Destroy(&c.root->GetObject());
    vd::Destroy(&c.handle->GetObject());
    f.Frames(1);
  }
}

TEST_F(LimbSolver, FlipRuleOnAFlatDirectionZeroesTheHintAndStaysFinite) {
  Chain c = MakeChain(1, 1);
  c.handle->_isFlipUpAxis = true;
  Start(c);
  // Three units away against a reach of 2, so both bones aim along the flat line. A direction with
  // y = 0 is neither up nor down, the hint becomes zero, and the look rotation has to cope as in
  // the parallel hint test.
  c.handle->MoveToPoint({3, 3, 0});  // out of reach, level with the root
  EXPECT_EQ(c.handle->_upAxiss, Vec3(0));
  EXPECT_TRUE(Finite(c.end->Position()));
  EXPECT_VEC_NEAR(c.root->Up(), Vec3(1, 0, 0), kTol);
}

TEST_F(LimbSolver, ZeroLengthBonesKeepThePose) {
  struct Case {
    const char* what;
    float upper, lower;
  };
  const Case cases[] = {{"no lower bone", 1, 0}, {"no upper bone", 0, 1}, {"no bones", 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Opened anew for each row and before the chain exists, so the count below covers that row's
    // first frame and both of its moves.
    vd::LogCapture logs;
    Chain c = MakeChain(k.upper, k.lower);
    Start(c);
    vd::Quat root = c.root->Rotation(), middle = c.middle->Rotation();
    c.handle->MoveToPoint({0.5f, 2.5f, 0});
    // The second solve shows that the warning is given once per handle rather than once per solve.
    c.handle->MoveToPoint({0.4f, 2, 0});
    // Exact equality, because the rotations must be left untouched and not merely rewritten with
    // nearly the same value.
    EXPECT_EQ(c.root->Rotation(), root);
    EXPECT_EQ(c.middle->Rotation(), middle);
    EXPECT_VEC_NEAR(c.handle->GetTransform().Position(), Vec3(0.4f, 2, 0), kTol)
        << "the handle still follows the finger";
    EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "zero length"), 1);
    vd::Destroy(&c.root->GetObject());
    vd::Destroy(&c.handle->GetObject());
    f.Frames(1);
  }
}

TEST_F(LimbSolver, MissingBonesAreReportedAndNothingTurns) {
  vd::LogCapture logs;
  Chain c = MakeChain(1, 1);
  // Cleared before the first frame, so the handle starts out without its middle bone. The move,
  // the hold and the later frames together may warn only once.
  c.handle->_parentIK.Reset();
  Start(c);
  vd::Quat root = c.root->Rotation();
  c.handle->MoveToPoint({1, 2, 0});
  c.handle->KeepPos();
  f.Frames(2);
  EXPECT_EQ(c.root->Rotation(), root);
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "needs _ik, _parentIK and _upParentIK"), 1);
}

TEST_F(LimbSolver, KeepPosSnapsTheLimbAndLetsGoOutOfReach) {
  Chain c = MakeChain(1, 1);
  f.Frames(1);
  // The square root of 2 from the root, within the reach of 2, so the limb can hold this point.
  c.handle->GetTransform().SetPosition({1, 2, 0});
  c.handle->KeepPos();
  EXPECT_TRUE(c.handle->_isControl);
  EXPECT_EQ(c.handle->_speedIK2Point, 1.0f);
  EXPECT_VEC_NEAR(c.end->Position(), Vec3(1, 2, 0), kTol) << "held limbs snap in one call";
  EXPECT_VEC_NEAR(c.handle->GetTransform().Position(), Vec3(1, 2, 0), kTol) << "the handle stays";

  // The handle stays at (1, 2, 0), now about 4.12 from the root, so the limb can no longer hold it
  // and lets go.
  c.root->SetPosition({0, 6, 0});  // the body moved away
  c.handle->KeepPos();
  EXPECT_FALSE(c.handle->_isControl) << "released in the same call";
  EXPECT_FLOAT_EQ(c.handle->_speedIK2Point, 0.1f);
  // At 15 per second, a frame of 1/15 s is a whole step, so the handle is back on its bone after
  // one frame.
  f.Runner().Frame(1.0 / 15);
  EXPECT_VEC_NEAR(c.handle->GetTransform().Position(), c.end->Position(), kTol) << "follows its bone again";
}

TEST_F(LimbSolver, KeepPosRaisesAHandleBelowTheFloor) {
  // The root is lowered to y = 1 so that the raised handle, about 1.05 away, stays within reach.
  // From the usual height of 3 it would be out of reach and the limb would let go.
  Chain c = MakeChain(1, 1, {0, 1, 0});
  f.Runner().Frame(1.0 / 15);  // a whole step per move
  c.handle->GetTransform().SetPosition({0.5f, 0.0f, 0});
  c.handle->KeepPos();
  EXPECT_VEC_NEAR(c.handle->GetTransform().Position(), Vec3(0.5f, 0.075f, 0), kTol);
}

TEST_F(LimbSolver, FootStaysLevelWhateverTheLegDoes) {
  // In turn a bent leg, one stretched beyond its reach, one raised behind the root and one folded
  // almost completely.
  for (Vec3 target : {Vec3(1, 2, 0), Vec3(0, 0.5f, 0), Vec3(-1, 3.5f, 0), Vec3(0.2f, 3, 0)}) {
    SCOPED_TRACE(testing::Message() << target.x << ", " << target.y);
    Chain c = MakeChain<DummyPointLeg>(1, 1);
    Start(c);
    c.handle->MoveToPoint(target);
    // The foot is a child of the lower bone and would inherit its turn, so a constant world
    // rotation means it is set level again after the bones move.
    EXPECT_VEC_NEAR(c.end->Up(), Vec3(1, 0, 0), kTol) << "toes along +x";
    EXPECT_VEC_NEAR(c.end->Rotation() * Vec3(0, 0, 1), Vec3(0, 0, 1), kTol);
    vd::Destroy(&c.root->GetObject());
    vd::Destroy(&c.handle->GetObject());
    f.Frames(1);
  }
}

TEST_F(LimbSolver, StopControlRestoresTheDragFraction) {
  Chain c = MakeChain(1, 1);
  f.Frames(1);
  // Differs from both the default 0.1 and the 1 used while holding, so the restored value cannot
  // be a leftover.
  c.handle->_speedIK2Point = 0.7f;
  c.handle->MoveToPoint({1, 2, 0});
  c.handle->StopControl();
  EXPECT_FALSE(c.handle->_isControl);
  EXPECT_FLOAT_EQ(c.handle->_speedIK2Point, 0.1f);
}

}  // namespace
