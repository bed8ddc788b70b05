// Inside the physics module: the records behind the components and the Bullet world that holds
// them. Included only by src/engine/physics/*.cpp (physics_world.cpp lists which does what).
//
//   conversions          glm <-> Bullet
//   records              BodyRec, ColliderRec, JointRec
//   DynamicsWorld        btDiscreteDynamicsWorld with the per-step work trimmed to what moves
//   PhysicsWorld::Impl   registration, flush of structural changes, sync, step, contacts
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/split_broadphase.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vd {

class Transform;

namespace detail {

// --- conversions ----------------------------------------------------------------------------
inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Kinds stored in btCollisionObject::m_userIndex.
enum : int { kUserCollider = 1, kUserBody = 2 };
// m_userIndex3 of a dynamic body that sleeps on its own (see PhysicsWorld::Impl::Freeze).
enum : int { kFrozen = 1 };
inline bool IsFrozen(const btCollisionObject* o) { return o->getUserIndex3() == kFrozen; }

struct BodyRec;
struct JointRec;

// --- records ------------------------------------------------------------------------------
struct ColliderRec {
  Collider* component = nullptr;
  Transform* transform = nullptr;
  SceneObject* object = nullptr;
  uint32_t serial = 0;
  size_t listIndex = 0;

  std::unique_ptr<btCollisionShape> shape;          // scaled; null while the settings are bad
  std::unique_ptr<btCollisionObject> object3;       // own Bullet object: static or trigger colliders
  BodyRec* body = nullptr;                          // attached body
  btTransform offset = btTransform::getIdentity();  // pose relative to the body's object
  Vec3 builtScale{1};
  Vec3 center{0};            // of the shape, in the object's local space
  ColliderShape builtShape;  // the settings `shape` was made from
  std::string problem;       // last warned problem, so that a bad setting warns once
  int layer = 0;
  bool trigger = false;
  bool valid = false;
  bool inWorld = false;
  bool dirty = true;
  bool queued = false;
  bool needsAttach = true;
  bool onBodyTransform = false;  // a solid part on its body's own object: the body syncs it

  bool Standalone() const { return object3 != nullptr; }
  bool Solid() const { return valid && !trigger && body != nullptr; }
};

struct BodyRec {
  RigidBody* component = nullptr;
  Transform* transform = nullptr;
  SceneObject* object = nullptr;
  int id = 0;  // > 0; btCollisionObject::m_userIndex2 of its own Bullet objects
  size_t listIndex = 0;

  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRec*> colliders;           // every attached collider
  std::vector<ColliderRec*> solids;              // the non-trigger ones, in compound child order
  std::vector<JointRec*> joints;                 // joints that use this body
  btTransform com = btTransform::getIdentity();  // object origin -> centre of mass
  btTransform comInverse = btTransform::getIdentity();
  bool comIsIdentity = true;
  btVector3 inertia{0, 0, 0};
  Vec3 builtScale{1};
  int depth = 0;
  int group = 0, mask = 0;
  bool kinematic = false;
  bool inWorld = false;
  bool awake = false;  // active after the last step
  bool dirty = true;
  bool queued = false;
  bool movedThisStep = false;
  bool inMovedList = false;  // in movedKinematic: active while it keeps moving
  bool frozen = false;       // asleep on its own: held as a static body until something pushes it
  int builtLayer = 0;
  // In Bullet's list of simulated bodies (`listed`), and whether it should be (`simulating`):
  // bodies leave the list in batches, one pass over it however many leave (DynamicsWorld).
  bool listed = false;
  bool simulating = false;
  bool switchQueued = false;  // a kinematic switch waits for the next flush
  bool removed = false;       // its component left; the record goes at the end of the flush
  // Its box colliders collide as the one box around them (RigidBody::MergesBoxes).
  bool merged = false;
  std::unique_ptr<btBoxShape> mergedShape;
};

struct JointRec {
  Joint* component = nullptr;
  size_t listIndex = 0;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyRec* own = nullptr;
  BodyRec* connected = nullptr;
  // The joint frame in each object's local space (object origin, not centre of mass), fixed
  // when the joint first takes part so that rebuilding a body keeps the rest placement.
  bool hasRest = false;
  btTransform ownFrame = btTransform::getIdentity();
  btTransform connectedFrame = btTransform::getIdentity();
  std::string problem;
  bool dirty = true;
  bool queued = false;
};

// --- the Bullet world -----------------------------------------------------------------------
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // Kinematic bodies and static or trigger colliders get their boxes when they are synced;
  // only awake dynamic bodies need new ones each step.
  void updateAabbs() override;
  // Kinematic bodies are teleported with zero velocity: nothing to save.
  void saveKinematicState(btScalar) override {}

  // The object's box in the broadphase, tight: padded by its shape's own contact threshold
  // (about 2% of its size, at most Bullet's 0.02) and stretched over the predicted pose only
  // for bodies that sweep (continuous collision). Bullet pads every box by 0.02 and stretches
  // every one, so that each cube of a broken body met all 26 of its neighbours.
  void UpdateAabb(btCollisionObject* object);

  // Entries whose record says `simulating` false are stale until Prune(); every loop over
  // this list skips them.
  btAlignedObjectArray<btRigidBody*>& DynamicBodies() { return m_nonStaticRigidBodies; }
  // Bodies join and leave the simulated list without leaving the world (leaving would sweep
  // the whole pair cache), and many leave in one pass: a fighter breaks into a thousand cubes.
  void AddBody(btRigidBody* body, BodyRec& rec, int group, int mask);
  // Out of the world; its entry in the simulated list goes at the next Prune().
  void RemoveBody(btRigidBody* body, BodyRec& rec);
  void StopSimulating(BodyRec& rec) {
    if (rec.simulating) _stale = true;
    rec.simulating = false;
  }
  void StartSimulating(btRigidBody* body, BodyRec& rec) {
    rec.simulating = true;
    if (!rec.listed) {
      rec.listed = true;
      m_nonStaticRigidBodies.push_back(body);
    }
  }
  // Drops the entries of bodies that stopped simulating; before every step and before a
  // removed body's record goes.
  void Prune();

 private:
  bool _stale = false;
};

}  // namespace detail

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  // --- registration (components call these) ---
  void AddBody(RigidBody& rb);
  void RemoveBody(RigidBody& rb);
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  void JointChanged(Joint& j);
  void BodySettingsChanged(detail::BodyRec& b);
  // Queued: the switches of a break are applied together at the next flush.
  void SetKinematic(detail::BodyRec& b, bool kinematic);
  void Wake(detail::BodyRec& b);

  // Applies pending structural changes and syncs moved transforms; run before every step and
  // every query.
  void Prepare();
  void Step(float dt);
  void DetachAll();

  // --- queries ---
  bool RayCast(Vec3 origin, Vec3 direction, RayHit& hit, float maxDistance, uint32_t mask, TriggerHits triggers);
  std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask, TriggerHits triggers);
  // The collider of a contact or hit on `o`: by compound child, or for a body whose boxes
  // collide as one, the box nearest the world point.
  detail::ColliderRec* ColliderOf(const btCollisionObject* o, int childIndex, const btVector3& point) const;

  void SetLayers(const LayerMatrix& m);
  void SetGravity(Vec3 g);

  // --- internals ---
  void Flush();
  void SyncTransforms();
  void ResolveAttachments();
  void RebuildCollider(detail::ColliderRec& c);
  void RebuildBody(detail::BodyRec& b);
  void RebuildJoint(detail::JointRec& j);
  void RemoveFromWorld(detail::ColliderRec& c);
  void RemoveFromWorld(detail::BodyRec& b);
  void ApplySwitches();
  void SwitchKinematic(detail::BodyRec& b, std::vector<btBroadphaseProxy*>& refresh);
  void FreeRemovedBodies();
  void DropConstraint(detail::JointRec& j);
  void AddBodyToWorld(detail::BodyRec& b);
  void ApplyBodySettings(detail::BodyRec& b);
  void Teleport(detail::BodyRec& b);
  void MarkMoved(detail::BodyRec& b);
  void Teleport(detail::ColliderRec& c);
  void WriteBack();
  void SleepAndWake();
  void Freeze(detail::BodyRec& b);
  void Unfreeze(detail::BodyRec& b);
  void UpdateContacts();
  void Queue(detail::ColliderRec& c);
  void Queue(detail::BodyRec& b);
  void Queue(detail::JointRec& j);
  detail::BodyRec* FindBodyFor(const detail::ColliderRec& c) const;

  LayerMatrix layers;
  Vec3 gravity{0, -9.81f, 0};

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<detail::SplitBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<detail::DynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::unique_ptr<btGhostPairCallback> ghostCallback;
  btEmptyShape emptyShape;

  std::vector<std::unique_ptr<detail::BodyRec>> bodies;
  std::vector<std::unique_ptr<detail::ColliderRec>> colliders;
  std::vector<std::unique_ptr<detail::JointRec>> joints;
  std::vector<detail::ColliderRec*> triggers;  // colliders with a ghost object in the world
  std::vector<detail::ColliderRec*> dirtyColliders;
  std::vector<detail::BodyRec*> dirtyBodies;
  std::vector<detail::JointRec*> dirtyJoints;
  std::vector<detail::BodyRec*> movedKinematic;
  std::vector<Transform*> toClear;
  std::vector<detail::BodyRec*> written;
  std::vector<detail::BodyRec*> toWake, toFreeze;
  std::vector<detail::BodyRec*> toSwitch;                       // kinematic switches to apply
  std::vector<std::unique_ptr<detail::BodyRec>> removedBodies;  // named by lists until the flush
  std::vector<std::unique_ptr<detail::BodyRec>> freeLater;      // then freed at the next step
  std::vector<btBroadphaseProxy*> refreshProxies;
  int frozenBodies = 0;
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;  // freed after the next rebuild

  struct OverlapPair {
    uint64_t key;  // the two colliders' serials, lower first
    Ref<Collider> a, b;
  };
  struct Found {
    uint64_t key;
    detail::ColliderRec* a;
    detail::ColliderRec* b;
  };
  std::vector<OverlapPair> overlaps;  // trigger overlaps after the last step, by key
  std::vector<Found> found;
  btManifoldArray manifolds;

  uint32_t nextSerial = 1;
  int nextBodyId = 1;
  bool attachPending = false;
  bool changed = true;  // something moved or changed since the last step
  int awakeBodies = 0;
  long long steps = 0;
  long long skippedSteps = 0;
  double lastStepMs = 0;
  // Bodies that went from kinematic to dynamic since the last step began (in place or by a
  // rebuild), and in the last step.
  int toDynamic = 0;
  int toDynamicLastStep = 0;
};

}  // namespace vd
