/*
 * Gives the physics world unusable shapes, joints, body settings and queries, and checks that each
 * is warned about and otherwise has no effect. The shape and joint tests are tables: each row
 * builds one broken setup, lets the world step, counts the warnings in a LogCapture, and then asks
 * the world itself, by ray or by its statistics, whether the feature took part. Every row removes
 * its objects before the next begins.
 */
#include "physics_test.h"

#include "engine/scene/world.h"

#include <cmath>
#include <limits>

namespace physics_test {
namespace {

class BadInput : public PhysicsTest {};

// Each bad setting warns once, naming the object and the feature; the feature does nothing
// (a ray finds no collider there) until mended.
TEST_F(BadInput, BadShapesWarnAndTakeNoPart) {
  struct Case {
    const char* what;
    // Returns the collider it added so that mend can repair that same one. The casts in mend are
    // valid because each row casts back to the type its own add created.
    std::function<vd::Collider*(vd::SceneObject*)> add;
    std::function<void(vd::Collider*)> mend;
    const char* fragment;
  };
  const Case cases[] = {
      {"negative box size",
       [](vd::SceneObject* o) {
         auto* b = o->AddComponent<vd::BoxCollider>();
         b->SetSize({1, -1, 1});
         return b;
       },
       [](vd::Collider* c) {
         static_cast<vd::BoxCollider*>(c)->SetSize({1, 1, 1});
       },
       "size"},
      {"negative sphere radius",
       [](vd::SceneObject* o) {
         auto* s = o->AddComponent<vd::SphereCollider>();
         s->SetRadius(-0.5f);
         return s;
       },
       [](vd::Collider* c) { static_cast<vd::SphereCollider*>(c)->SetRadius(0.5f); }, "radius"},
      {"negative capsule height",
       [](vd::SceneObject* o) {
         auto* s = o->AddComponent<vd::CapsuleCollider>();
         s->SetHeight(-2);
         return s;
       },
       [](vd::Collider* c) { static_cast<vd::CapsuleCollider*>(c)->SetHeight(2); }, "height"},
      {"negative capsule radius",
       [](vd::SceneObject* o) {
         auto* s = o->AddComponent<vd::CapsuleCollider>();
         s->SetRadius(-1);
         return s;
       },
       [](vd::Collider* c) { static_cast<vd::CapsuleCollider*>(c)->SetRadius(0.5f); }, "radius"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vd::LogCapture log;
    vd::SceneObject* o = vd::CreateObject("Broken Shape");
    // Kinematic, so the object doesn't fall out of the ray's path during the steps.
    o->AddComponent<vd::RigidBody>()->SetKinematic(true);
    vd::Collider* collider = c.add(o);
    // Three steps but one warning expected: a setting that stays bad must not be reported again at
    // every step.
    Step(3);
    EXPECT_EQ(log.Count(vd::LogLevel::Warning, "Broken Shape"), 1);
    EXPECT_TRUE(log.Contains(c.fragment));
    vd::RayHit hit;
    // Straight down through the origin, where the object stands. The same ray hits after the mend,
    // which shows that it missed here because of the bad shape and not because of its aim.
    EXPECT_FALSE(World().RayCast({0, 5, 0}, {0, -1, 0}, hit));
    c.mend(collider);
    Step();
    EXPECT_TRUE(World().RayCast({0, 5, 0}, {0, -1, 0}, hit)) << "mended, it takes part";
    // Removed at once, as the next row puts its object in the same place and casts the same ray.
    vd::DestroyImmediately(o);
  }
}

TEST_F(BadInput, BadJointsWarnAndHoldNothing) {
  struct Case {
    const char* what;
    std::function<void(vd::SceneObject* limb, vd::RigidBody* other)> setUp;
    const char* fragment;
  };
  const Case cases[] = {
      {"no body on the joint's object",
       [](vd::SceneObject* limb, vd::RigidBody*) {
         // The joint sits on a child without a RigidBody of its own; the body on the parent limb
         // doesn't stand in for it. The warning names the child, and destroying the limb takes the
         // child along.
         vd::SceneObject* child = vd::CreateObject("Bodiless", &limb->GetTransform());
         child->AddComponent<vd::CharacterJoint>();
       },
       "Bodiless"},
      {"connected to its own body",
       [](vd::SceneObject* limb, vd::RigidBody*) {
         limb->AddComponent<vd::FixedJoint>()->SetConnectedBody(limb->GetComponent<vd::RigidBody>());
       },
       "own body"},
      {"a zero axis",
       [](vd::SceneObject* limb, vd::RigidBody* other) {
         auto* j = limb->AddComponent<vd::CharacterJoint>();
         j->SetConnectedBody(other);
         j->SetAxis({0, 0, 0});
       },
       "zero axis"},
      {"twist limits upside down",
       [](vd::SceneObject* limb, vd::RigidBody* other) {
         auto* j = limb->AddComponent<vd::CharacterJoint>();
         j->SetConnectedBody(other);
         // The lower limit, 30, lies above the upper one, -30, so no angle could satisfy both.
         j->SetTwistLimits(30, -30);
       },
       "twist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vd::LogCapture log;
    // One definition serves both objects: only name, motion and position change between the two
    // calls. The kinematic body hangs one unit above the dynamic limb, and a joint that worked
    // would hold the limb near its height of 10.
    fixtures::ShapeDef d;
    d.name = "Limb";
    d.motion = fixtures::Motion::Dynamic;
    d.position = {0, 10, 0};
    vd::SceneObject* limb = Make(d);
    d.name = "Other";
    d.motion = fixtures::Motion::Kinematic;
    d.position = {0, 11, 0};
    vd::SceneObject* other = Make(d);
    c.setUp(limb, Body(other));
    // Half a second is enough to tell the cases apart: at a gravity of 9.8 a free fall covers
    // about 1.2, from 10 to roughly 8.8, well below the limit of 9.5.
    f.Runner().AdvanceGameTime(0.5, 0.02);
    // Counted without a text filter, so a second warning of any kind fails the row too.
    EXPECT_EQ(log.Count(vd::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(c.fragment));
    EXPECT_LT(limb->GetTransform().Position().y, 9.5f) << "nothing holds the limb: it falls";
    EXPECT_EQ(World().GetStats().joints, 0);
    vd::DestroyImmediately(limb);
    vd::DestroyImmediately(other);
  }
}

TEST_F(BadInput, BadBodySettingsAreRefused) {
  vd::LogCapture log;
  vd::SceneObject* o = vd::CreateObject("Heavy");
  auto* rb = o->AddComponent<vd::RigidBody>();
  rb->SetMass(-3);
  rb->SetMass(0);
  rb->SetDrag(-1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "Heavy"), 3);
  // A refused value leaves the old one in place, here the mass of 1 and drag of 0 that the body
  // started with. Zero is refused for mass just like a negative number.
  EXPECT_EQ(rb->Mass(), 1);
  EXPECT_EQ(rb->Drag(), 0);
  // An infinite velocity change that got through would make the position infinite or NaN at the
  // next step, so the position is checked after one.
  rb->AddForce({std::numeric_limits<float>::infinity(), 0, 0}, vd::ForceMode::VelocityChange);
  Step();
  EXPECT_TRUE(std::isfinite(rb->Position().x));
}

TEST_F(BadInput, QueriesRefuseUnusableShapes) {
  vd::LogCapture log;
  EXPECT_TRUE(World().OverlapSphere({0, 0, 0}, -1).empty());
  // One negative component is enough to refuse the box. A refused query answers with an empty list
  // and one warning, so the two calls make two.
  EXPECT_TRUE(World().OverlapBox({0, 0, 0}, {1, -1, 1}).empty());
  EXPECT_EQ(log.Count(vd::LogLevel::Warning), 2);
}

}  // namespace
}  // namespace physics_test
