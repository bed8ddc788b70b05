#include "physics_test.h"

#include "engine/scene/world.h"

namespace physics_test {
namespace {

using fixtures::Motion;
using fixtures::ShapeDef;

class JointTest : public PhysicsTest {
 protected:
  // A free unit box at the origin, gravity off, held to the world by a character joint at its
  // centre: twist about x, swing 1 about y, swing 2 about z.
  vd::CharacterJoint* Held(float low, float high, float swing1, float swing2) {
    ShapeDef d;
    d.name = "Limb";
    d.motion = Motion::Dynamic;
    _limb = Make(d);
    Body(_limb)->SetUseGravity(false);
    auto* j = _limb->AddComponent<vd::CharacterJoint>();
    j->SetAxis({1, 0, 0});
    j->SetSwingAxis({0, 1, 0});
    j->SetTwistLimits(low, high);
    j->SetSwingLimits(swing1, swing2);
    return j;
  }
  // Pushes with a steady torque for a second, then reads the turn about `axis` in degrees.
  float TurnUnder(vd::Vec3 torque, vd::Vec3 axis) {
    for (int i = 0; i < 50; ++i) {
      Body(_limb)->AddTorque(torque);
      Step();
    }
    vd::Quat q = _limb->GetTransform().Rotation();
    vd::Vec3 v = glm::axis(q) * glm::angle(q);  // rotation vector
    return glm::degrees(glm::dot(v, axis));
  }
  vd::SceneObject* _limb = nullptr;
};

TEST_F(JointTest, CharacterJointHoldsItsLimits) {
  struct Case {
    const char* what;
    vd::Vec3 torque;
    vd::Vec3 axis;
    float limit;
  };
  const Case cases[] = {
      {"twist up to the high limit", {2, 0, 0}, {1, 0, 0}, 60},
      {"twist down to the low limit", {-2, 0, 0}, {1, 0, 0}, -10},
      {"swing 1 about the swing axis", {0, 2, 0}, {0, 1, 0}, 30},
      {"swing 2 about the third axis", {0, 0, -2}, {0, 0, -1}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Held(-10, 60, 30, 15);
    Step();
    float turn = TurnUnder(c.torque, c.axis);
    EXPECT_NEAR(turn, c.limit, 6.0f);
    vd::DestroyImmediately(_limb);
    Step();
  }
}

TEST_F(JointTest, RestPlacementSurvivesCollidersBeingSwitched) {
  Held(-10, 60, 30, 15);
  Step();
  // The rag doll switches its colliders on at launch, which makes the body again.
  _limb->GetTransform().SetRotation(vd::math::FromEuler({40, 0, 0}));
  Step();
  _limb->GetComponent<vd::Collider>()->SetEnabled(false);
  Step();
  _limb->GetComponent<vd::Collider>()->SetEnabled(true);
  Step();
  EXPECT_NEAR(TurnUnder({2, 0, 0}, {1, 0, 0}), 60, 6.0f) << "limits still measured from the first placement";
}

TEST_F(JointTest, ConnectedBodiesHangTogether) {
  // A fixed joint holds a box under a static-held anchor body; a character joint hangs a
  // second box from the first. Linked bodies do not collide though they overlap.
  ShapeDef anchor;
  anchor.name = "Anchor";
  anchor.motion = Motion::Kinematic;
  anchor.position = {0, 5, 0};
  vd::SceneObject* a = Make(anchor);
  ShapeDef upper;
  upper.name = "Upper";
  upper.motion = Motion::Dynamic;
  upper.position = {0, 4.2f, 0};
  vd::SceneObject* u = Make(upper);
  auto* fixed = u->AddComponent<vd::FixedJoint>();
  fixed->SetConnectedBody(Body(a));
  ShapeDef lower = upper;
  lower.name = "Lower";
  lower.position = {0, 3.4f, 0};
  vd::SceneObject* l = Make(lower);
  auto* knee = l->AddComponent<vd::CharacterJoint>();
  knee->SetConnectedBody(Body(u));
  knee->SetAnchor({0, 0.4f, 0});
  f.Runner().AdvanceGameTime(2.0, 0.02);
  EXPECT_NEAR(u->GetTransform().Position().y, 4.2f, 0.05f) << "held by the fixed joint";
  EXPECT_NEAR(u->GetTransform().Position().x, 0, 0.05f);
  vd::Vec3 knot = l->GetTransform().TransformPoint({0, 0.4f, 0});
  EXPECT_NEAR(glm::length(knot - vd::Vec3(0, 3.8f, 0)), 0, 0.05f) << "hanging from its pivot";
  EXPECT_EQ(World().GetStats().joints, 2);

  // Moving the kinematic anchor drags the chain.
  a->GetTransform().SetPosition({1, 5, 0});
  f.Runner().AdvanceGameTime(1.0, 0.02);
  EXPECT_NEAR(u->GetTransform().Position().x, 1, 0.1f);

  // A connected body that leaves lets go; back, it holds again.
  a->SetActive(false);
  Step();
  EXPECT_EQ(World().GetStats().joints, 1);
  a->SetActive(true);
  Step();
  EXPECT_EQ(World().GetStats().joints, 2);
}

}  // namespace
}  // namespace physics_test
