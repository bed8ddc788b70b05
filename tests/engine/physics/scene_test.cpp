/*
 * Writes JSON content, lets the engine load it, and checks both the values that arrive in the
 * components and the way the simulation then behaves. The scene test goes from getters to
 * stepping: joints counted, legs held by kinematic hips, the doll dropped once they are released,
 * and a ray cast at a trigger. The settings test is a plain TEST with a fixture of its own,
 * because its physics.json has to be on disk and named in the options before the engine is
 * constructed.
 */
#include "physics_test.h"

#include "engine/scene/scene.h"

namespace physics_test {
namespace {

class PhysicsScene : public PhysicsTest {};

// Everything the physics components configure is describable in scene files.
TEST_F(PhysicsScene, ComponentsAreConfiguredFromSceneFiles) {
  // Child positions are relative to the hips at y 3, so the thigh starts at world y 2.4 and the
  // shin at 1.8. The floor box is 1 high and centred at -0.5, which puts its top at y 0.
  f.WriteScene("Ragdoll", R"({"objects": [
    {"id": "floor", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"id": "pickup", "layer": 12, "transform": {"position": [3, 0.5, 0]},
     "components": [{"type": "SphereCollider", "radius": 0.75, "center": [0, 0.25, 0], "isTrigger": true}]},
    {"id": "hips", "tag": "Player", "transform": {"position": [0, 3, 0]},
     "components": [
       {"type": "RigidBody", "mass": 4, "isKinematic": true, "useGravity": true, "drag": 0.5,
        "angularDrag": 0.2, "collisionDetection": "Continuous", "sleepLinearThreshold": 0.2,
        "sleepAngularThreshold": 0.3},
       {"type": "CapsuleCollider", "radius": 0.2, "height": 1.0, "direction": "Z"}],
     "children": [
       {"id": "thigh", "transform": {"position": [0, -0.6, 0]},
        "components": [
          {"type": "RigidBody", "mass": 2},
          {"type": "BoxCollider", "size": [0.2, 0.5, 0.2]},
          {"type": "CharacterJoint", "connectedBody": "hips", "anchor": [0, 0.3, 0], "axis": [0, 1, 0],
           "swingAxis": [1, 0, 0], "lowTwistLimit": -15, "highTwistLimit": 25, "swing1Limit": 50,
           "swing2Limit": 10}]},
       {"id": "shin", "transform": {"position": [0, -1.2, 0]},
        "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.2, 0.5, 0.2]},
                       {"type": "FixedJoint", "connectedBody": "thigh"}]}]}
  ]})");
  vd::Scene* scene = f.LoadScene("Ragdoll");
  ASSERT_NE(scene, nullptr);
  // Roots keep the order of the file: floor 0, pickup 1, hips 2. An object added before the hips
  // shifts this index.
  vd::SceneObject* hips = scene->Roots()[2];
  auto* rb = hips->GetComponent<vd::RigidBody>();
  EXPECT_EQ(rb->Mass(), 4);
  EXPECT_TRUE(rb->IsKinematic());
  EXPECT_EQ(rb->Drag(), 0.5f);
  EXPECT_EQ(rb->AngularDrag(), 0.2f);
  EXPECT_EQ(rb->GetCollisionDetectionMode(), vd::CollisionDetection::Continuous);
  EXPECT_EQ(rb->SleepLinearThreshold(), 0.2f);
  EXPECT_EQ(rb->SleepAngularThreshold(), 0.3f);
  auto* capsule = hips->GetComponent<vd::CapsuleCollider>();
  EXPECT_EQ(capsule->Direction(), vd::CapsuleAxis::Z);
  EXPECT_EQ(capsule->Height(), 1.0f);
  vd::SceneObject* thigh = &hips->GetTransform().Child(0)->GetObject();
  auto* joint = thigh->GetComponent<vd::CharacterJoint>();
  // The file names an object id; what the joint holds is that object's RigidBody.
  EXPECT_EQ(joint->ConnectedBody(), rb);
  EXPECT_EQ(joint->HighTwistLimit(), 25);
  EXPECT_EQ(joint->Swing2Limit(), 10);
  Step();
  EXPECT_EQ(World().GetStats().joints, 2);

  // Held by the kinematic hips, the legs hang; let go, the whole doll falls onto the floor.
  Step(25);
  // After about half a second the thigh is still near 3 - 0.6 = 2.4, where a free fall would have
  // taken it more than a metre down.
  EXPECT_NEAR(thigh->GetTransform().Position().y, 2.4f, 0.1f);
  rb->SetKinematic(false);
  f.Runner().AdvanceGameTime(3, 0.02);
  EXPECT_LT(hips->GetTransform().Position().y, 1.8f);
  for (vd::SceneObject* o : {hips, thigh, &hips->GetTransform().Child(1)->GetObject()}) {
    EXPECT_GT(o->GetTransform().Position().y, 0.05f) << o->Name() << " rests on the floor";
  }

  vd::RayHit hit;
  // The floor also lies under x = 3, so the mask lets through layer 12 alone.
  ASSERT_TRUE(World().RayCast({3, 5, 0}, {0, -1, 0}, hit, 10, vd::physics::LayerBit(12)));
  EXPECT_NEAR(hit.point.y, 0.5f + 0.25f + 0.75f, 1e-3f);
  EXPECT_TRUE(hit.collider->IsTrigger());
}

TEST(PhysicsContent, LayerPairsAndGravityComeFromPhysicsJson) {
  // The name must be known before the engine reads physics.json, or the pair that uses it could
  // not be resolved.
  vd::NameLayer("PhysicsContentLab", 20);
  fixtures::TempDir content("physics-content");
  content.Write("physics.json", R"({"gravity": [0, -5, 0], "disabledLayerPairs": [[8, 10], [9, 9], [40, 1], "x",
                                     ["PhysicsContentLab", 21], ["NoSuchLayer", 1], [3, true]]})");
  vd::LogCapture log;
  fixtures::EngineOptions options;
  options.extraContent = content.Path();
  fixtures::EngineFixture f(options);
  auto* world = f.GetEngine().Module<vd::PhysicsWorld>();
  EXPECT_FALSE(world->LayersCollide(8, 10));
  EXPECT_FALSE(world->LayersCollide(10, 8));
  EXPECT_FALSE(world->LayersCollide(9, 9));
  EXPECT_TRUE(world->LayersCollide(8, 9));
  EXPECT_FALSE(world->LayersCollide(21, 20)) << "a layer by its name";
  EXPECT_TRUE(world->LayersCollide(1, 1));
  // The pair [3, true] is among the bad ones: true must not be read as layer 1.
  EXPECT_TRUE(world->LayersCollide(3, 1));
  EXPECT_EQ(world->Gravity(), vd::Vec3(0, -5, 0));
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "physics.json"), 4) << "the four bad pairs are named and skipped";
}

}  // namespace
}  // namespace physics_test
