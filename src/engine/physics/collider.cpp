/*
 * Box, sphere and capsule colliders hold plain settings and hand them to the physics world as a
 * ColliderShape. Enabling one looks up the current world and registers there, which gives it a
 * record; disabling or destroying it gives the record up. Setters store the value and call
 * ShapeChanged, which only queues the record, so the Bullet shape is made again at a later flush
 * and not inside the setter. Problem explains settings that cannot work and is empty when they
 * can.
 */
#include "engine/physics/collider.h"

#include "engine/object/scene_object.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/rigid_body.h"

#include <fmt/format.h>

#include <cmath>

namespace vd {

namespace {
bool Finite(float v) { return std::isfinite(v); }
std::string Describe3(Vec3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
}  // namespace

// --- Collider -------------------------------------------------------------------------------

void Collider::Describe(TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::_isTrigger);
  t.Field("center", &Collider::_center);
}
VD_REGISTER(Collider)

Collider::~Collider() {
  // Both pointers are null after OnDisable or after the world's own teardown, so this acts only on
  // a collider that is still registered.
  if (_world && _rec) _world->Internal().RemoveCollider(*this);
}

void Collider::OnEnable() {
  _world = PhysicsWorld::Current();
  // With no current world the collider stays unregistered until it is enabled again.
  if (_world) _world->Internal().AddCollider(*this);
}

void Collider::OnDisable() {
  if (_world) _world->Internal().RemoveCollider(*this);
  _world = nullptr;
}

void Collider::ShapeChanged() {
  // Without a record an edit is only stored; AddCollider queues the new record when the collider
  // is next enabled.
  if (_world && _rec) _world->Internal().ColliderChanged(*this);
}

void Collider::SetTrigger(bool trigger) {
  // An unchanged flag queues no rebuild, unlike the other setters here, which queue on every call.
  if (_isTrigger == trigger) return;
  _isTrigger = trigger;
  ShapeChanged();
}

void Collider::SetCenter(Vec3 center) {
  _center = center;
  ShapeChanged();
}

RigidBody* Collider::AttachedBody() const {
  // The walk starts at this object and goes up, so the nearest body wins. A disabled body is
  // passed over and the search goes on to the parents.
  for (const SceneObject* o = &GetObject(); o; o = o->ParentObject()) {
    for (auto& c : o->Components()) {
      if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->IsActiveAndEnabled()) return rb;
    }
  }
  return nullptr;
}

// --- BoxCollider ----------------------------------------------------------------------------

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) { t.Field("size", &BoxCollider::_size); }
VD_REGISTER(BoxCollider)

void BoxCollider::SetSize(Vec3 size) {
  _size = size;
  ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = _center;
  s.size = _size;
  return s;
}

std::string BoxCollider::Problem() const {
  // The finite tests are needed beside the sign tests, since NaN < 0 is false. A side of zero is
  // accepted.
  if (!Finite(_size.x) || !Finite(_size.y) || !Finite(_size.z) || _size.x < 0 || _size.y < 0 || _size.z < 0) {
    return "size " + Describe3(_size) + " has a negative or non-finite side";
  }
  return {};
}

// --- SphereCollider -------------------------------------------------------------------------

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) { t.Field("radius", &SphereCollider::_radius); }
VD_REGISTER(SphereCollider)

void SphereCollider::SetRadius(float radius) {
  _radius = radius;
  ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = _center;
  s.radius = _radius;
  return s;
}

std::string SphereCollider::Problem() const {
  if (!Finite(_radius) || _radius < 0) return fmt::format("radius {} is negative or not finite", _radius);
  return {};
}

// --- CapsuleCollider ------------------------------------------------------------------------

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.Field("radius", &CapsuleCollider::_radius);
  t.Field("height", &CapsuleCollider::_height);
  t.Field("direction", &CapsuleCollider::_direction);
}
VD_REGISTER(CapsuleCollider)

void CapsuleCollider::SetRadius(float radius) {
  _radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  _height = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleAxis axis) {
  _direction = axis;
  ShapeChanged();
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = _center;
  s.radius = _radius;
  // The height counts both caps: the defaults, radius 0.5 and height 2, leave a straight part of
  // 1.
  s.height = _height;
  s.axis = _direction;
  return s;
}

std::string CapsuleCollider::Problem() const {
  if (!Finite(_radius) || _radius < 0) return fmt::format("radius {} is negative or not finite", _radius);
  if (!Finite(_height) || _height < 0) return fmt::format("height {} is negative or not finite", _height);
  // An enum over int can hold a number without a name, such as 3, so the range is checked on the
  // number.
  int axis = static_cast<int>(_direction);
  if (axis < 0 || axis > 2) return fmt::format("direction {} is not X, Y or Z", axis);
  return {};
}

}  // namespace vd
