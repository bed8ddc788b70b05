// PhysicsWorld: the engine module that owns the simulation. Bullet runs underneath; no Bullet
// type is visible outside src/engine/physics/. RigidBody, the colliders and the joints are thin
// components that register here while they are enabled in an active object.
//
// Each fixed step (frame phase 5, after the physics-step hooks):
//   1. structural changes are applied (bodies, colliders, joints added, removed or edited);
//   2. transforms written since the last step are synced in: kinematic bodies, static and
//      trigger colliders are teleported. A dynamic body whose world pose was changed by game
//      code, also through an ancestor, is teleported as well and keeps its velocity;
//   3. the simulation advances one step;
//   4. dynamic bodies are written back into their transforms (world pose, parents first);
//   5. trigger contacts: each new overlap of two colliders of which at least one is a trigger
//      is delivered to the components of both colliders' objects and of their bodies' objects
//      (Component::OnTriggerContact); an overlap that ends while both stay enabled calls
//      OnTriggerContactEnd. A collider disabled or deactivated during the dispatch takes no
//      further part in it.
//
// Which pairs meet: two colliders without a body never do; two non-trigger colliders do only
// when one is on a dynamic body; the colliders of one body never meet each other; the layer
// matrix can exclude any pair of layers. When nothing moves and every dynamic body sleeps, a
// step costs next to nothing.
//
// Queries (ray casts, overlaps) see the transforms as they are at the time of the call.
#pragma once

#include "engine/core/module.h"
#include "engine/core/math.h"
#include "engine/physics/layer_matrix.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vd {

class Collider;
class RigidBody;
class SceneObject;

// Whether queries report trigger colliders.
enum class TriggerHits { Include, Ignore };

struct RayHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  // Valid for the duration of the calling code's step only (keep a Ref to hold on).
  Collider* collider = nullptr;
  SceneObject* object = nullptr;  // the collider's object
  RigidBody* body = nullptr;      // the collider's attached body, or null
};

class PhysicsWorld final : public EngineModule {
 public:
  static constexpr float kDefaultRayDistance = 1.0e6f;

  explicit PhysicsWorld(EngineContext& context);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the running engine, or null.
  static PhysicsWorld* Current();

  Vec3 Gravity() const;
  void SetGravity(Vec3 gravity);

  const LayerMatrix& Layers() const;
  bool LayersCollide(int a, int b) const { return Layers().Collide(a, b); }
  void SetLayersCollide(int a, int b, bool collide);
  void SetLayers(const LayerMatrix& matrix);

  // Nearest hit along the ray within maxDistance, among colliders whose object's layer is in
  // layerMask. False (hit untouched) when nothing is hit or the direction is zero.
  bool RayCast(Vec3 origin, Vec3 direction, RayHit& hit, float maxDistance = kDefaultRayDistance,
               uint32_t layerMask = kAllLayers, TriggerHits triggers = TriggerHits::Include);
  // Colliders overlapping a sphere or an oriented box (each once, in no particular order).
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                       TriggerHits triggers = TriggerHits::Include);
  std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation = Quat(1, 0, 0, 0),
                                    uint32_t layerMask = kAllLayers, TriggerHits triggers = TriggerHits::Include);

  struct Stats {
    int bodies = 0;
    int dynamicBodies = 0;
    int awakeBodies = 0;  // dynamic bodies awake after the last step
    int colliders = 0;
    int triggers = 0;
    int pairs = 0;              // broadphase pairs
    int manifolds = 0;          // narrow-phase contact manifolds, touching or not
    int touchingManifolds = 0;  // those with contact points
    int overlaps = 0;           // trigger overlaps after the last step
    int joints = 0;
    long long steps = 0;
    long long skippedSteps = 0;  // steps where nothing could change
    double lastStepMs = 0;       // wall time of the last step, everything the world did in it
    int switchedToDynamic = 0;   // bodies switched from kinematic to dynamic in the last step
  };
  Stats GetStats() const;

  // --- engine module ---------------------------------------------------------------------
  void OnFixedStep(float dt) override;

  // The internal state (Bullet objects); defined and used inside src/engine/physics/ only.
  struct Impl;
  Impl& Internal() { return *_impl; }

 private:
  EngineContext& _context;
  std::unique_ptr<Impl> _impl;
};

// Shorthands over the running engine's world, for game code.
namespace physics {
bool RayCast(Vec3 origin, Vec3 direction, RayHit& hit, float maxDistance = PhysicsWorld::kDefaultRayDistance,
             uint32_t layerMask = kAllLayers, TriggerHits triggers = TriggerHits::Include);
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                     TriggerHits triggers = TriggerHits::Include);
bool LayersCollide(int a, int b);
void SetLayersCollide(int a, int b, bool collide);
inline uint32_t LayerBit(int layer) { return LayerMatrix::IsLayer(layer) ? (1u << layer) : 0u; }
}  // namespace physics

}  // namespace vd
