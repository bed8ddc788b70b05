// Shared pieces of the physics tests: an engine stepped one fixed step per frame, and a probe
// component that records the trigger contacts its object receives.
#pragma once

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "fixtures/engine_fixture.h"
#include "fixtures/physics_scenes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

// Every contact any probe receives, as "receiver<-other" (object names), in delivery order.
std::vector<std::string>& Trace();

class ContactProbe : public vd::Component {
  VD_TYPE(ContactProbe, vd::Component)
 public:
  std::vector<std::string> begins, ends;  // names of the other colliders' objects
  std::function<void(vd::Collider&)> onContact;

 protected:
  void OnTriggerContact(vd::Collider& other) override;
  void OnTriggerContactEnd(vd::Collider& other) override;
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() { Trace().clear(); }
  // Frames of 0.02 s: one fixed step each.
  void Step(int frames = 1) { f.Runner().Frames(frames, 0.02); }
  vd::PhysicsWorld& World() { return *f.GetEngine().Module<vd::PhysicsWorld>(); }
  static vd::SceneObject* Make(const fixtures::ShapeDef& def) { return fixtures::MakeShape(def); }
  static ContactProbe* Probe(vd::SceneObject* o) {
    auto* p = o->GetComponent<ContactProbe>();
    return p ? p : o->AddComponent<ContactProbe>();
  }
  static vd::RigidBody* Body(vd::SceneObject* o) { return o->GetComponent<vd::RigidBody>(); }

  fixtures::EngineFixture f;
};

}  // namespace physics_test
