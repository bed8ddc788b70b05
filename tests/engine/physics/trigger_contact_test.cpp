/*
 * Puts pairs of half-unit boxes into and out of overlap and compares what their probes recorded. A
 * test makes its shapes, attaches probes, moves or switches an object and then steps the world,
 * since contacts are delivered during a step and not by the transform write. Begins and ends hold
 * the names of the other side per probe, while the shared trace holds deliveries in order across
 * probes. Cases that loop within one test destroy their objects and clear the trace, so that
 * nothing carries over.
 */
#include "physics_test.h"

#include "engine/scene/world.h"

#include <algorithm>

namespace physics_test {
namespace {

using fixtures::Motion;
using fixtures::ShapeDef;
using Names = std::vector<std::string>;

// Two of these boxes overlap while their centres are less than 0.5 apart on every axis; the
// positions in the tests are chosen by that.
ShapeDef Def(const char* name, Motion motion, bool trigger, vd::Vec3 position) {
  ShapeDef d;
  d.name = name;
  d.motion = motion;
  d.trigger = trigger;
  d.position = position;
  d.size = vd::Vec3(0.5f);
  return d;
}

class TriggerContact : public PhysicsTest {};

struct PairCase {
  const char* what;
  Motion motionA;
  bool triggerA;
  Motion motionB;
  bool triggerB;
  bool contacts;
};

// Two colliders are brought together by writing B's transform, kept overlapping while B
// keeps moving a little, pulled apart and brought together again.
TEST_F(TriggerContact, PairKindsMeetOncePerOverlapOnBothSides) {
  // A contact is expected where at least one side is a trigger and at least one side has a body,
  // kinematic or dynamic. Static shapes have no body, so two of them never meet.
  const PairCase cases[] = {
      {"kinematic trigger vs kinematic solid (weapon vs voxel)", Motion::Kinematic, true, Motion::Kinematic, false,
       true},
      {"trigger vs trigger, both kinematic (weapon vs weapon)", Motion::Kinematic, true, Motion::Kinematic, true, true},
      {"kinematic solid vs static trigger (voxel vs pick-up)", Motion::Static, true, Motion::Kinematic, false, true},
      {"dynamic solid vs static trigger", Motion::Static, true, Motion::Dynamic, false, true},
      {"dynamic trigger vs static solid", Motion::Static, false, Motion::Dynamic, true, true},
      {"kinematic trigger vs static trigger", Motion::Static, true, Motion::Kinematic, true, true},
      {"static trigger vs static solid: no body, no contact", Motion::Static, true, Motion::Static, false, false},
      {"static trigger vs static trigger", Motion::Static, true, Motion::Static, true, false},
      {"kinematic solid vs kinematic solid: no trigger", Motion::Kinematic, false, Motion::Kinematic, false, false},
      {"dynamic solid vs static solid: a collision, not a contact", Motion::Static, false, Motion::Dynamic, false,
       false},
  };
  for (const PairCase& c : cases) {
    // Either side may be the one that moves in; the other has rested for a while.
    for (bool moveA : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (moveA ? ", A moves onto B" : ", B moves onto A"));
      Trace().clear();
      vd::SceneObject* a = Make(Def("A", c.motionA, c.triggerA, {0, 0, 0}));
      vd::SceneObject* b = Make(Def("B", c.motionB, c.triggerB, {5, 0, 0}));
      // Without this a dynamic box would fall out of line before the pair is brought together. A
      // static shape has no body, hence the null check.
      if (auto* rb = Body(b)) rb->SetUseGravity(false);
      if (auto* rb = Body(a)) rb->SetUseGravity(false);
      ContactProbe* pa = Probe(a);
      ContactProbe* pb = Probe(b);
      Step(5);
      EXPECT_TRUE(pa->begins.empty());
      vd::SceneObject* mover = moveA ? a : b;
      // The mover stops 0.3 from the resting box, so they overlap by 0.2. The drift below adds at
      // most 0.04, which keeps them overlapping.
      vd::Vec3 home = moveA ? vd::Vec3(5.3f, 0, 0) : vd::Vec3(0.3f, 0, 0);
      vd::Vec3 away = moveA ? vd::Vec3(0, 0, 0) : vd::Vec3(5, 0, 0);
      if (moveA) {
        // A comes from afar onto B's place.
        a->GetTransform().SetPosition({-5, 0, 0});
        // A rests at its new place first, so its later arrival is a move from far off and B has
        // been still for ten steps.
        Step(5);
      }
      mover->GetTransform().SetPosition(home);
      Step();
      for (int i = 0; i < 5; ++i) {
        mover->GetTransform().SetPosition(home + vd::Vec3(0.01f * static_cast<float>(i), 0, 0));
        Step();
      }
      // The overlap has lasted six steps by now, yet one entry is expected: standing or drifting
      // inside does not begin it again.
      Names once = c.contacts ? Names{"B"} : Names{};
      EXPECT_EQ(pa->begins, once);
      EXPECT_EQ(pb->begins, c.contacts ? Names{"A"} : Names{});

      mover->GetTransform().SetPosition(moveA ? vd::Vec3(-5, 0, 0) : away);
      Step(2);
      EXPECT_EQ(pa->ends, once);
      EXPECT_EQ(pb->ends, c.contacts ? Names{"A"} : Names{});

      // This is 0.2 from the other box, a clear overlap again. Begins are not cleared in between,
      // so the total becomes two.
      mover->GetTransform().SetPosition(home - vd::Vec3(0.1f, 0, 0));
      Step(2);
      EXPECT_EQ(pa->begins.size(), c.contacts ? 2u : 0u) << "a new overlap is a new contact";
      // The next case puts its own pair at the same places, so these two must be gone first.
      vd::DestroyImmediately(a);
      vd::DestroyImmediately(b);
      Step();
    }
  }
}

TEST_F(TriggerContact, ReachesTheAttachedBodysObject) {
  // A weapon: a kinematic body whose blade is a trigger on a child object.
  vd::SceneObject* weapon = vd::CreateObject("Weapon");
  weapon->AddComponent<vd::RigidBody>()->SetKinematic(true);
  // Static gives the blade a collider but no body of its own, so it attaches to the weapon's body
  // above it.
  ShapeDef blade = Def("Blade", Motion::Static, true, {0, 1, 0});
  blade.parent = &weapon->GetTransform();
  vd::SceneObject* bladeObject = Make(blade);
  vd::SceneObject* voxel = Make(Def("Voxel", Motion::Kinematic, false, {5, 1, 0}));
  ContactProbe* onWeapon = Probe(weapon);
  ContactProbe* onBlade = Probe(bladeObject);
  ContactProbe* onVoxel = Probe(voxel);
  Step();
  EXPECT_EQ(bladeObject->GetComponent<vd::Collider>()->AttachedBody(), weapon->GetComponent<vd::RigidBody>());

  // The voxel now overlaps the blade at (0, 1, 0) by 0.3. The weapon object has no collider, so
  // what its probe hears can come only through the blade.
  voxel->GetTransform().SetPosition({0.2f, 1, 0});
  Step(3);
  EXPECT_EQ(onBlade->begins, Names{"Voxel"});
  EXPECT_EQ(onWeapon->begins, Names{"Voxel"}) << "the body's object hears its child collider's contacts";
  EXPECT_EQ(onVoxel->begins, Names{"Blade"}) << "the other side names the collider that touched it";

  // Moving the weapon (the parent) carries the blade away: the overlap ends.
  weapon->GetTransform().SetPosition({-5, 0, 0});
  // The blade follows its parent to (-5, 1, 0) though its own transform was not written.
  Step(2);
  EXPECT_EQ(onVoxel->ends, Names{"Blade"});
}

TEST_F(TriggerContact, NoContactsBetweenOneBodysColliders) {
  vd::SceneObject* body = Make(Def("Body", Motion::Kinematic, false, {0, 0, 0}));
  ShapeDef child = Def("Child", Motion::Static, true, {0.1f, 0, 0});
  child.parent = &body->GetTransform();
  vd::SceneObject* c = Make(child);
  Step(3);
  EXPECT_TRUE(Probe(body)->begins.empty());
  EXPECT_TRUE(Probe(c)->begins.empty());
}

// One voxel meets two weapons in the same step; the first handler to run deactivates it (or
// disables its collider). It gets no later contact in that dispatch, and no later contact
// names it. Which side hears first depends on the order the colliders joined the world, so
// both orders are tried.
TEST_F(TriggerContact, DeactivatedDuringTheDispatchGetsNoLaterContact) {
  struct Case {
    const char* what;
    bool voxelFirst;
    std::function<void(vd::SceneObject* voxel)> act;
  };
  auto deactivate = [](vd::SceneObject* v) { v->SetActive(false); };
  auto disable = [](vd::SceneObject* v) { v->GetComponent<vd::Collider>()->SetEnabled(false); };
  const Case cases[] = {
      {"voxel deactivated by its own handler", true, deactivate},
      {"voxel deactivated by a weapon's handler", false, deactivate},
      {"voxel's collider disabled by its own handler", true, disable},
      {"voxel's collider disabled by a weapon's handler", false, disable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Trace().clear();
    // Creation order sets the order in which the colliders join the world, so the voxel is made
    // either before both weapons or after them.
    vd::SceneObject* voxel = c.voxelFirst ? Make(Def("Voxel", Motion::Kinematic, false, {5, 0, 0})) : nullptr;
    vd::SceneObject* w1 = Make(Def("W1", Motion::Kinematic, true, {0, 0, 0}));
    // The weapons are 0.6 apart and do not touch each other. A voxel at y 0.3 is 0.3 from both and
    // overlaps each by 0.2.
    vd::SceneObject* w2 = Make(Def("W2", Motion::Kinematic, true, {0, 0.6f, 0}));
    if (!voxel) voxel = Make(Def("Voxel", Motion::Kinematic, false, {5, 0, 0}));
    // The flag is shared by the three probes, so whichever handler runs first acts and the others
    // do nothing. The handler holds references to locals of this loop pass, so the objects
    // carrying it are destroyed before the pass ends.
    bool acted = false;
    auto act = [&](vd::Collider&) {
      if (!acted) c.act(voxel);
      acted = true;
    };
    Probe(w1)->onContact = act;
    Probe(w2)->onContact = act;
    Probe(voxel)->onContact = act;
    Step();
    // The voxel still waits at x = 5, so whatever the trace holds later comes from the move below.
    ASSERT_TRUE(Trace().empty());
    voxel->GetTransform().SetPosition({0, 0.3f, 0});
    Step(3);
    // Undisturbed, two overlaps heard on both sides would give four entries. One entry shows that
    // the other three were dropped, including those addressed to the weapons.
    ASSERT_EQ(Trace().size(), 1u) << "only the delivery that acted";
    EXPECT_EQ(Trace()[0], c.voxelFirst ? "Voxel<-W1" : "W1<-Voxel");
    vd::DestroyImmediately(voxel);
    vd::DestroyImmediately(w1);
    vd::DestroyImmediately(w2);
    Step();
  }
}

TEST_F(TriggerContact, LayerMatrixExcludesPairs) {
  ShapeDef weapon = Def("Weapon", Motion::Kinematic, true, {0, 0, 0});
  weapon.layer = fixtures::kWeaponLayer;
  ShapeDef voxel = Def("Voxel", Motion::Kinematic, false, {0.2f, 0, 0});
  voxel.layer = fixtures::kVoxelLayer;
  // The pair is switched off before the first step, because the boxes overlap from the start. The
  // layers are given in the opposite order when read back and when switched on again, which
  // exercises the symmetry.
  World().SetLayersCollide(fixtures::kWeaponLayer, fixtures::kVoxelLayer, false);
  EXPECT_FALSE(World().LayersCollide(fixtures::kVoxelLayer, fixtures::kWeaponLayer)) << "the matrix is symmetric";
  ContactProbe* p = Probe(Make(weapon));
  Make(voxel);
  Step(3);
  EXPECT_TRUE(p->begins.empty());

  World().SetLayersCollide(fixtures::kVoxelLayer, fixtures::kWeaponLayer, true);
  Step(2);
  // Neither box moved between the two steps, so the contact comes from the changed matrix alone.
  EXPECT_EQ(p->begins, Names{"Voxel"}) << "allowed again, the standing overlap is found";
}

TEST_F(TriggerContact, ReenabledColliderStartsANewOverlap) {
  vd::SceneObject* weapon = Make(Def("Weapon", Motion::Kinematic, true, {0, 0, 0}));
  vd::SceneObject* voxel = Make(Def("Voxel", Motion::Kinematic, false, {0.2f, 0, 0}));
  ContactProbe* p = Probe(weapon);
  Step(2);
  ASSERT_EQ(p->begins, Names{"Voxel"});
  // Switching the object off takes its collider out of the world, which differs from moving it
  // away: no end is delivered.
  voxel->SetActive(false);
  Step(2);
  EXPECT_TRUE(p->ends.empty()) << "a collider that leaves the world ends its overlaps silently";
  voxel->SetActive(true);
  Step(2);
  // The extra parentheses are needed: the preprocessor would take the comma inside the braces as
  // separating macro arguments.
  EXPECT_EQ(p->begins, (Names{"Voxel", "Voxel"}));
}

TEST_F(TriggerContact, DynamicBodyFallsIntoAStaticTrigger) {
  vd::SceneObject* trap = Make(Def("Trap", Motion::Static, true, {0, 0, 0}));
  // The cube touches the trap once its centre is below 0.5, a fall of 1.5. The trap does not stop
  // it, so it passes through within the second and is still reported once.
  Make(Def("Cube", Motion::Dynamic, false, {0, 2, 0}));
  ContactProbe* p = Probe(trap);
  f.Runner().AdvanceGameTime(1.0, 0.02);
  EXPECT_EQ(p->begins, Names{"Cube"});
}

TEST_F(TriggerContact, BodyFallingAsleepInsideATriggerStaysInside) {
  ShapeDef floor = Def("Floor", Motion::Static, false, {0, -0.5f, 0});
  floor.size = {10, 1, 10};
  Make(floor);
  // The zone spans y -0.5 to 1.5 and also overlaps the floor, whose top is at 0. Both are static,
  // so the floor never appears among the begins.
  ShapeDef zone = Def("Zone", Motion::Static, true, {0, 0.5f, 0});
  zone.size = vd::Vec3(2);
  ContactProbe* p = Probe(Make(zone));
  vd::RigidBody* cube = Body(Make(Def("Cube", Motion::Dynamic, false, {0, 1, 0})));
  ASSERT_TRUE(f.Runner().RunUntil([&] { return cube->IsSleeping(); }, 500, 0.02));
  Step(20);
  EXPECT_EQ(p->begins, Names{"Cube"});
  EXPECT_TRUE(p->ends.empty()) << "sleeping inside is still inside";
  // The push gives 10 units per second upwards. Three steps lift the cube by at most 0.6, still
  // inside; its centre has to rise from about 0.25 past 1.75 to leave, which the next 25 steps
  // allow.
  cube->AddForce({0, 10, 0}, vd::ForceMode::VelocityChange);
  Step(3);
  EXPECT_TRUE(p->ends.empty());
  Step(25);
  EXPECT_EQ(p->ends, Names{"Cube"}) << "thrown out of the zone";
}

TEST_F(TriggerContact, DestroyedColliderLeavesTheWorld) {
  vd::SceneObject* weapon = Make(Def("Weapon", Motion::Kinematic, true, {0, 0, 0}));
  vd::SceneObject* voxel = Make(Def("Voxel", Motion::Kinematic, false, {0.2f, 0, 0}));
  ContactProbe* p = Probe(weapon);
  Step(2);
  ASSERT_EQ(p->begins, Names{"Voxel"});
  vd::Destroy(voxel);
  Step(3);
  EXPECT_TRUE(p->ends.empty());
  vd::RayHit hit;
  // The weapon's box reaches x = 0.25 and lies under this ray too. Ignoring triggers leaves the
  // solid voxel as the one thing it could have hit.
  EXPECT_FALSE(World().RayCast({0.2f, 5, 0}, {0, -1, 0}, hit, 10, vd::kAllLayers, vd::TriggerHits::Ignore));
  // With triggers counted, the same kind of ray still finds the weapon, so the miss above is not
  // an empty world.
  EXPECT_TRUE(World().RayCast({0.0f, 5, 0}, {0, -1, 0}, hit, 10));
}

}  // namespace
}  // namespace physics_test
