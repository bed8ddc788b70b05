/*
 * Checks how rigid bodies move, sleep, switch between kinematic and dynamic, and stay in agreement
 * with their object's transform. Tests build their objects with the small helpers below, advance
 * the engine in fixed steps of 0.02 s and compare the result with values worked out by hand. Many
 * checks depend on what happens before the next step, such as a push, a layer change or a switch
 * made in the same frame, so adding or moving a Step call can change what a test proves. Loops
 * over cases destroy their objects at the end of each pass, since all passes share one world.
 */
#include "physics_test.h"

#include "engine/scene/world.h"

#include <cmath>

namespace physics_test {
namespace {

using fixtures::Motion;
using fixtures::ShapeDef;

// The same length as the frames of PhysicsTest::Step, so that n steps last n * kDt seconds in the
// expected values.
constexpr float kDt = 0.02f;

ShapeDef Box(const char* name, Motion motion, vd::Vec3 position, float size = 1.0f) {
  ShapeDef d;
  d.name = name;
  d.motion = motion;
  d.position = position;
  d.size = vd::Vec3(size);
  return d;
}

// Compares each axis on its own with an absolute tolerance; a failure is reported but the test
// goes on.
void ExpectNear(vd::Vec3 a, vd::Vec3 b, float tolerance, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class RigidBodyTest : public PhysicsTest {
 protected:
  // The centre at -0.5 with a height of 1 puts the top face at y = 0, so a resting box of size s
  // has its centre at s / 2.
  vd::SceneObject* Floor() {
    ShapeDef d = Box("Floor", Motion::Static, {0, -0.5f, 0});
    d.size = {20, 1, 20};
    return Make(d);
  }
  // Without gravity and angular drag, only what a test applies changes the body's motion. Linear
  // drag is left at its default.
  vd::RigidBody* FreeBody(float mass, vd::Vec3 position = {0, 0, 0}) {
    ShapeDef d = Box("Body", Motion::Dynamic, position);
    d.mass = mass;
    vd::RigidBody* rb = Body(Make(d));
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    return rb;
  }
};

TEST_F(RigidBodyTest, ForceModesChangeVelocityAsStated) {
  struct Case {
    const char* what;
    vd::ForceMode mode;
    float expected;  // delta-v along x for a force of 10 on a mass of 2
  };
  const Case cases[] = {
      {"continuous force for exactly one step: F dt / m", vd::ForceMode::Continuous, 10 * kDt / 2},
      {"impulse: F / m", vd::ForceMode::Impulse, 10.0f / 2},
      {"velocity change: F", vd::ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vd::RigidBody* rb = FreeBody(2);
    // This step lets the body take part in the simulation first; a push in the frame of its
    // creation has its own test below.
    Step();
    rb->AddForce({10, 0, 0}, c.mode);
    Step();
    EXPECT_NEAR(rb->Velocity().x, c.expected, 1e-4f);
    // A continuous force that was not cleared would add another 0.1 in each of these steps.
    Step(3);
    EXPECT_NEAR(rb->Velocity().x, c.expected, 1e-4f) << "and nothing more in later steps";
    // The next case makes its body at the same place, where the two would overlap and push each
    // other.
    vd::DestroyImmediately(&rb->GetObject());
  }
}

TEST_F(RigidBodyTest, ContinuousTorqueActsForOneStep) {
  vd::RigidBody* rb = FreeBody(1);  // a unit cube: inertia m (1 + 1) / 12 = 1/6 about each axis
  Step();
  rb->AddTorque({0, 1, 0});
  // A torque of 1 on an inertia of 1/6 gives 6 * 0.02 = 0.12 in one step. Running three steps
  // shows that it is used once, as it would otherwise reach 0.36.
  Step(3);
  EXPECT_NEAR(rb->AngularVelocity().y, 6 * kDt, 1e-4f);
}

TEST_F(RigidBodyTest, ForceBeforeTheBodyTakesPartStillCounts) {
  vd::RigidBody* rb = FreeBody(1);
  rb->AddForce({0, 0, 5}, vd::ForceMode::VelocityChange);  // same frame as its creation
  Step();
  EXPECT_NEAR(rb->Velocity().z, 5, 1e-4f);
}

TEST_F(RigidBodyTest, KinematicBodiesIgnoreForcesAndFollowTheirTransform) {
  vd::SceneObject* o = Make(Box("Kinematic", Motion::Kinematic, {0, 1, 0}));
  vd::RigidBody* rb = Body(o);
  Step();
  rb->AddForce({100, 0, 0}, vd::ForceMode::VelocityChange);
  // If this velocity were kept, the two steps below would carry the body 0.12 past x = 2.
  rb->SetVelocity({3, 0, 0});
  o->GetTransform().SetPosition({2, 1, 0});
  Step(2);
  ExpectNear(rb->Position(), {2, 1, 0}, 1e-5f, "teleported, not pushed, not falling");
  ExpectNear(rb->Velocity(), {0, 0, 0}, 1e-6f);
}

TEST_F(RigidBodyTest, SwitchingToDynamicStartsAtRest) {
  vd::SceneObject* o = Make(Box("Voxel", Motion::Kinematic, {0, 5, 0}, 0.1f));
  vd::RigidBody* rb = Body(o);
  // Moved fast by its transform, as the skinning moves the cubes.
  for (int i = 0; i < 5; ++i) {
    // Half a unit per step is 25 units per second, a speed that would be plain to see if the
    // switch below passed it on.
    o->GetTransform().SetPosition({0.5f * static_cast<float>(i), 5, 0});
    Step();
  }
  rb->SetKinematic(false);
  EXPECT_FALSE(rb->IsKinematic());
  // Read before any step, so the velocity has to be zero from the switch itself.
  ExpectNear(rb->Velocity(), {0, 0, 0}, 1e-6f, "no velocity inherited from the moves");
  ExpectNear(rb->AngularVelocity(), {0, 0, 0}, 1e-6f);
  Step();
  ExpectNear(rb->Velocity(), {0, -9.81f * kDt, 0}, 1e-4f, "then gravity alone");
  ExpectNear(o->GetTransform().Position(), rb->Position(), 1e-5f, "and its transform follows");

  rb->SetVelocity({1, 0, 0});
  EXPECT_NEAR(rb->Velocity().x, 1, 1e-6f);
  // The switch has to drop the velocity of 1 set just above, or the body would drift on during the
  // five steps below.
  rb->SetKinematic(true);
  ExpectNear(rb->Velocity(), {0, 0, 0}, 1e-6f);
  vd::Vec3 held = o->GetTransform().Position();
  Step(5);
  ExpectNear(o->GetTransform().Position(), held, 1e-5f, "kinematic again: it stays where it was");
}

TEST_F(RigidBodyTest, FallingBodiesComeToRestAndSleep) {
  Floor();
  std::vector<vd::RigidBody*> bodies;
  // The boxes start at 0.6, 1.65 and 2.7, slightly apart, and settle at 0.5, 1.5 and 2.5.
  for (int i = 0; i < 3; ++i) bodies.push_back(Body(Make(Box("Stacked", Motion::Dynamic, {0, 0.6f + 1.05f * i, 0}))));
  bodies.push_back(Body(Make(Box("Ball", Motion::Dynamic, {3, 2, 0}, 0.5f))));
  // Gives up after 400 frames, which is 8 seconds of game time. All the bodies must be asleep at
  // the same moment, not merely one after the other.
  bool allAsleep = f.Runner().RunUntil(
      [&] {
        for (auto* b : bodies) {
          if (!b->IsSleeping()) return false;
        }
        return true;
      },
      400, kDt);
  ASSERT_TRUE(allAsleep);
  for (auto* b : bodies) {
    EXPECT_LT(glm::length(b->Velocity()), 1e-3f);
    // The limit suits the smallest body as well: the cube of size 0.5 rests at 0.25.
    EXPECT_GT(b->Position().y, 0.2f) << "resting on the floor, not through it";
  }
  EXPECT_NEAR(bodies[2]->Position().y, 2.5f, 0.05f) << "the stack stands";

  // The counter also holds steps from before, so only the difference over the ten frames is
  // compared.
  auto before = World().GetStats();
  Step(10);
  auto after = World().GetStats();
  EXPECT_EQ(after.skippedSteps - before.skippedSteps, 10) << "nothing moves: the steps do no work";

  // A body dropped onto the sleeping stack wakes it where it lands.
  vd::RigidBody* dropped = Body(Make(Box("Dropped", Motion::Dynamic, {0, 4.5f, 0})));
  // The box falls 1 unit, from a bottom at 4 to the stack's top at 3, in about 0.45 s. Half a
  // second therefore ends just after the landing, too early for it to sleep again.
  f.Runner().AdvanceGameTime(0.5, kDt);
  EXPECT_FALSE(dropped->IsSleeping());
  EXPECT_NEAR(dropped->Position().y, 3.55f, 0.1f) << "it rests on the stack, not inside it";
}

TEST_F(RigidBodyTest, SleepingBodiesWakeWhenPushed) {
  Floor();
  vd::RigidBody* rb = Body(Make(Box("Box", Motion::Dynamic, {0, 0.5f, 0})));
  ASSERT_TRUE(f.Runner().RunUntil([&] { return rb->IsSleeping(); }, 400, kDt));
  rb->AddForce({0, 5, 0}, vd::ForceMode::VelocityChange);
  // The push itself wakes the body, before a step has run.
  EXPECT_FALSE(rb->IsSleeping());
  // One step moves it up by (5 - 0.196) * 0.02, about 0.096, so it reaches roughly 0.596.
  Step();
  EXPECT_GT(rb->Position().y, 0.55f);

  ASSERT_TRUE(f.Runner().RunUntil([&] { return rb->IsSleeping(); }, 400, kDt));
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());

  // A kinematic body moving through it pushes it awake.
  ASSERT_TRUE(f.Runner().RunUntil([&] { return rb->IsSleeping(); }, 400, kDt));
  vd::SceneObject* pusher = Make(Box("Pusher", Motion::Kinematic, {-2, 0.5f, 0}));
  // The pusher advances 2.5 units per second and ends at x = -0.05 with its front face at 0.45,
  // well inside where the box slept.
  for (int i = 0; i < 40; ++i) {
    pusher->GetTransform().SetPosition({-2 + 0.05f * static_cast<float>(i), 0.5f, 0});
    Step();
  }
  EXPECT_GT(rb->Position().x, 0.2f);
}

// Cubes of one fighter never collide while kinematic; when they break the game may move them to
// a layer that collides with itself.
TEST_F(RigidBodyTest, LayerChangedWithTheSwitchToDynamicIsUsed) {
  constexpr int kDebris = 13;
  // Only the pair of the voxel layer with itself is switched off; the debris layer keeps its
  // setting, so moving the cubes there lets them collide.
  World().SetLayersCollide(fixtures::kVoxelLayer, fixtures::kVoxelLayer, false);
  for (bool newLayer : {false, true}) {
    SCOPED_TRACE(newLayer ? "moved to a layer that collides" : "kept on the voxel layer");
    std::vector<vd::SceneObject*> cubes;
    // Cubes of 0.1 set 0.05 apart overlap by half. If they collide they are pushed to a gap of
    // about 0.1, otherwise the gap stays 0.05.
    for (float x : {0.0f, 0.05f}) {
      ShapeDef d = Box("Cube", Motion::Kinematic, {x, 0, 0}, 0.1f);
      d.layer = fixtures::kVoxelLayer;
      cubes.push_back(Make(d));
    }
    Step(2);
    for (auto* c : cubes) {
      // The layer changes after the bodies were already simulated on the old one, and no step
      // separates it from the switch to dynamic.
      if (newLayer) c->SetLayer(kDebris);
      Body(c)->SetUseGravity(false);
      Body(c)->SetKinematic(false);
    }
    Step(20);
    float gap = cubes[1]->GetTransform().Position().x - cubes[0]->GetTransform().Position().x;
    if (newLayer) {
      EXPECT_GT(gap, 0.09f) << "pushed apart";
    } else {
      EXPECT_NEAR(gap, 0.05f, 1e-4f) << "they pass through each other";
    }
    for (auto* c : cubes) vd::DestroyImmediately(c);
  }
}

TEST_F(RigidBodyTest, DynamicChildrenAreWrittenBackParentsFirst) {
  // Two free-falling bodies, one the child of the other, as rag-doll bones are.
  vd::SceneObject* parent = Make(Box("Parent", Motion::Dynamic, {0, 10, 0}));
  ShapeDef childDef = Box("Child", Motion::Dynamic, {2, 0, 0});
  childDef.parent = &parent->GetTransform();
  vd::SceneObject* child = Make(childDef);
  Body(child)->SetVelocity({0, 0, 1});
  Step(10);
  float t = 10 * kDt;
  float fall = 0;
  // Velocity is updated before position, so step i falls g * dt * i * dt. The ten steps sum to 55
  // * 9.81 * 0.0004, about 0.216, where the continuous formula gives 0.196.
  for (int i = 1; i <= 10; ++i) fall += 9.81f * kDt * static_cast<float>(i) * kDt;  // integrated step by step
  ExpectNear(parent->GetTransform().Position(), {0, 10 - fall, 0}, 1e-3f, "parent");
  // Writing the child's world position before its parent's would let the parent's move carry the
  // child further down.
  ExpectNear(child->GetTransform().Position(), {2, 10 - fall, t}, 1e-3f, "child in world space");
  ExpectNear(child->GetTransform().Position(), Body(child)->Position(), 1e-4f, "transform and body agree");
}

TEST_F(RigidBodyTest, MovingTheParentOfADynamicBodyCarriesIt) {
  vd::SceneObject* holder = vd::CreateObject("Holder");
  ShapeDef d = Box("Cube", Motion::Dynamic, {0, 1, 0});
  d.parent = &holder->GetTransform();
  vd::RigidBody* rb = Body(Make(d));
  rb->SetUseGravity(false);
  rb->SetVelocity({1, 0, 0});
  Step();
  // Only the holder is moved. The body has to notice the change of its world position and jump by
  // 5, on top of the 0.02 it travels in each of the two steps.
  holder->GetTransform().SetPosition({5, 0, 0});
  Step();
  EXPECT_NEAR(rb->Position().x, 5 + 2 * kDt, 1e-3f) << "teleported with its parent, keeping its velocity";
  EXPECT_NEAR(rb->Velocity().x, 1, 1e-4f);
}

TEST_F(RigidBodyTest, MovedKinematicBodyLeavesNoTraceBehind) {
  vd::SceneObject* o = Make(Box("Mover", Motion::Kinematic, {0, 0, 0}));
  vd::SceneObject* trap = Make(Box("Trap", Motion::Static, {0, 0, 0}));
  trap->GetComponent<vd::Collider>()->SetTrigger(true);
  ContactProbe* p = Probe(trap);
  for (int i = 0; i < 30; ++i) {
    o->GetTransform().SetPosition({static_cast<float>(i) * 0.5f, 0, 0});
    Step();
  }
  // The mover starts inside the trap and leaves it for good, so a second begin or end would mean a
  // stale or repeated contact.
  EXPECT_EQ(p->begins.size(), 1u);
  EXPECT_EQ(p->ends.size(), 1u);
  vd::RayHit hit;
  // The mover stood at x = 3 in its seventh frame; a shape left behind there would be hit.
  EXPECT_FALSE(World().RayCast({3, 5, 0}, {0, -1, 0}, hit, 10)) << "nothing left where it passed";
  ASSERT_TRUE(World().RayCast({14.5f, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.object, o);
}

TEST_F(RigidBodyTest, ContinuousDetectionStopsFastBodiesAtThinWalls) {
  for (auto mode : {vd::CollisionDetection::Discrete, vd::CollisionDetection::Continuous}) {
    SCOPED_TRACE(vd::EnumName(mode));
    ShapeDef wall = Box("Wall", Motion::Static, {0, 0, 0});
    wall.size = {0.05f, 4, 4};
    vd::SceneObject* w = Make(wall);
    ShapeDef ball;
    ball.name = "Ball";
    ball.motion = Motion::Dynamic;
    ball.position = {-1, 0, 0};
    ball.radius = 0.05f;
    vd::SceneObject* b = Make(ball);
    vd::RigidBody* rb = Body(b);
    rb->SetUseGravity(false);
    rb->SetCollisionDetectionMode(mode);
    rb->SetVelocity({150, 0, 0});  // 3 units per step
    // The first step alone would take the ball from -1 to 2, across a wall only 0.05 thick, so no
    // step ends with the two touching.
    Step(3);
    if (mode == vd::CollisionDetection::Continuous) {
      EXPECT_LT(b->GetTransform().Position().x, 0.0f) << "stopped at the wall";
    } else {
      EXPECT_GT(b->GetTransform().Position().x, 1.0f) << "passed through between two steps";
    }
    vd::DestroyImmediately(w);
    vd::DestroyImmediately(b);
  }
}

TEST_F(RigidBodyTest, GravityAndDrag) {
  vd::RigidBody* floating = FreeBody(1, {0, 5, 0});
  vd::RigidBody* falling = Body(Make(Box("Falling", Motion::Dynamic, {5, 5, 0})));
  vd::RigidBody* dragged = FreeBody(1, {10, 5, 0});
  dragged->SetDrag(2);
  dragged->SetVelocity({1, 0, 0});
  // Fifty steps make one second. There is no floor, so the falling box meets nothing.
  Step(50);
  EXPECT_NEAR(floating->Position().y, 5, 1e-5f);
  EXPECT_NEAR(falling->Velocity().y, -9.81f, 1e-3f);
  // The tolerance demands exponential decay to 0.135; scaling by 1 - 2 * 0.02 in each step would
  // give about 0.130 and fail.
  EXPECT_NEAR(dragged->Velocity().x, std::exp(-2.0f), 1e-3f) << "dv/dt = -k v over one second";
}

TEST_F(RigidBodyTest, ObjectScaleAppliesToShapes) {
  vd::SceneObject* box = Make(Box("Box", Motion::Static, {0, 0, 0}));
  box->GetTransform().SetLocalScale({2, 3, 2});
  ShapeDef ball;
  ball.name = "Ball";
  ball.position = {10, 0, 0};
  ball.radius = 0.5f;
  vd::SceneObject* sphere = Make(ball);
  sphere->GetTransform().SetLocalScale({1, 4, 1});
  vd::RayHit hit;
  ASSERT_TRUE(World().RayCast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 10 - 1.5f, 1e-3f);
  ASSERT_TRUE(World().RayCast({10, 10, 0}, {0, -1, 0}, hit));
  // The radius of 0.5 is multiplied by 4, the largest of the three factors, which puts the top of
  // the sphere at 2.
  EXPECT_NEAR(hit.distance, 10 - 2.0f, 1e-3f) << "a sphere takes its largest scale";
  box->GetTransform().SetLocalScale({1, 1, 1});
  ASSERT_TRUE(World().RayCast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 10 - 0.5f, 1e-3f) << "a scale change is seen";
}

TEST_F(RigidBodyTest, InactiveObjectsAndDisabledPartsTakeNoPart) {
  vd::SceneObject* o = Make(Box("Box", Motion::Static, {0, 0, 0}));
  vd::RayHit hit;
  ASSERT_TRUE(World().RayCast({0, 5, 0}, {0, -1, 0}, hit));
  o->SetActive(false);
  // No step runs between a switch and its ray cast, so the change has to show at once.
  EXPECT_FALSE(World().RayCast({0, 5, 0}, {0, -1, 0}, hit));
  o->SetActive(true);
  EXPECT_TRUE(World().RayCast({0, 5, 0}, {0, -1, 0}, hit));
  o->GetComponent<vd::Collider>()->SetEnabled(false);
  EXPECT_FALSE(World().RayCast({0, 5, 0}, {0, -1, 0}, hit));

  // A disabled body leaves its collider static.
  vd::SceneObject* c = Make(Box("Cube", Motion::Dynamic, {5, 5, 0}));
  Body(c)->SetEnabled(false);
  Step(10);
  EXPECT_NEAR(c->GetTransform().Position().y, 5, 1e-6f);
  EXPECT_EQ(c->GetComponent<vd::Collider>()->AttachedBody(), nullptr);
  Body(c)->SetEnabled(true);
  Step(10);
  // Ten steps of free fall take it down by about 0.216, to 4.78.
  EXPECT_LT(c->GetTransform().Position().y, 4.9f);
}

TEST_F(RigidBodyTest, CompoundBodyFromChildColliders) {
  Floor();
  vd::SceneObject* root = vd::CreateObject("Dumbbell");
  root->GetTransform().SetPosition({0, 3, 0});
  root->AddComponent<vd::RigidBody>();
  for (float x : {-1.0f, 1.0f}) {
    // Static here adds a collider without a body of its own, so both ends belong to the body on
    // the root.
    ShapeDef d = Box("End", Motion::Static, {x, 0, 0}, 0.5f);
    d.parent = &root->GetTransform();
    Make(d);
  }
  f.Runner().AdvanceGameTime(2.0, kDt);
  EXPECT_NEAR(root->GetTransform().Position().y, 0.25f, 0.02f) << "both ends rest on the floor";
  EXPECT_NEAR(root->GetTransform().Position().x, 0, 0.02f);
  vd::RayHit hit;
  ASSERT_TRUE(World().RayCast({1, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object->Name(), "End");
  // The hit names the child that was struck but the body of the root, which moves it.
  EXPECT_EQ(hit.body, Body(root));
}

}  // namespace
}  // namespace physics_test
