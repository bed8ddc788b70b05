// Colliders: the shapes of the physics world. A collider belongs to the nearest enabled
// RigidBody on its object or an ancestor (a body with several colliders is their compound);
// a collider without any body is static. The object's scale applies to the shape; `center` is
// in the object's local space.
//
// The layer is the object's: it is read when the collider is enabled or edited, when its object
// moves, and when its body switches between kinematic and dynamic.
//
// A trigger collider reports overlaps (Component::OnTriggerContact) instead of colliding.
// Shape settings that cannot work (a negative size or radius) log a warning naming the object
// and the collider takes no part until they are mended.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/physics/physics_world.h"

#include <string>

namespace vd {

class RigidBody;

namespace detail {
struct ColliderRec;
}

// The long axis of a capsule in its object's local space.
VD_ENUM(CapsuleAxis, int, X, Y, Z)

// A shape description in the object's local space, before scaling.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule } kind = Kind::Box;
  Vec3 center{0};
  Vec3 size{1};         // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule, end to end
  CapsuleAxis axis = CapsuleAxis::Y;
};

class Collider : public Component {
  VD_TYPE(Collider, Component)
 public:
  static void Describe(TypeBuilder<Collider>& t);
  ~Collider() override;

  bool IsTrigger() const { return _isTrigger; }
  void SetTrigger(bool trigger);
  Vec3 Center() const { return _center; }
  void SetCenter(Vec3 center);

  // The nearest enabled body on this object or an ancestor, or null (a static collider).
  RigidBody* AttachedBody() const;

  virtual ColliderShape Shape() const = 0;
  // Why the shape settings cannot work, or empty.
  virtual std::string Problem() const { return {}; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Called by setters of shape settings.
  void ShapeChanged();

  bool _isTrigger = false;
  Vec3 _center{0};

 private:
  friend struct PhysicsWorld::Impl;
  PhysicsWorld* _world = nullptr;
  detail::ColliderRec* _rec = nullptr;
};

class BoxCollider : public Collider {
  VD_TYPE(BoxCollider, Collider)
 public:
  static void Describe(TypeBuilder<BoxCollider>& t);
  Vec3 Size() const { return _size; }
  void SetSize(Vec3 size);
  ColliderShape Shape() const override;
  std::string Problem() const override;

 private:
  Vec3 _size{1};
};

class SphereCollider : public Collider {
  VD_TYPE(SphereCollider, Collider)
 public:
  static void Describe(TypeBuilder<SphereCollider>& t);
  float Radius() const { return _radius; }
  void SetRadius(float radius);
  ColliderShape Shape() const override;
  std::string Problem() const override;

 private:
  float _radius = 0.5f;
};

class CapsuleCollider : public Collider {
  VD_TYPE(CapsuleCollider, Collider)
 public:
  static void Describe(TypeBuilder<CapsuleCollider>& t);
  float Radius() const { return _radius; }
  void SetRadius(float radius);
  // End to end, caps included; a height under twice the radius gives a sphere.
  float Height() const { return _height; }
  void SetHeight(float height);
  CapsuleAxis Direction() const { return _direction; }
  void SetDirection(CapsuleAxis axis);
  ColliderShape Shape() const override;
  std::string Problem() const override;

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  CapsuleAxis _direction = CapsuleAxis::Y;
};

}  // namespace vd
