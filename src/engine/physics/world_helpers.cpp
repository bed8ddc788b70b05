// Poses and shapes for the physics world, and the merged box of a block.
#include "engine/physics/world_helpers.h"

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

#include <cmath>

namespace vd::detail::helpers {

namespace {
float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }
}  // namespace

// Scale is left out, as a Bullet transform here is rigid; MakeShape puts it into the shape's
// dimensions.
btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.Rotation()), ToBt(t.Position())); }

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, Vec3 scale) {
  // Mirrored objects have negative scale, which must not turn into negative extents.
  Vec3 sc = glm::abs(scale);
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      Vec3 half = s.size * sc * 0.5f;
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // A smallest half extent of 0.1 gives a margin of 0.01; from 0.4 upwards the cap of 0.04
      // holds.
      float smallest = std::min({half.x, half.y, half.z});
      // Bullet's default margin rounds the corners of small boxes away; keep it a fraction.
      box->setMargin(std::min(0.04f, 0.1f * smallest));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      // A sphere cannot stretch along one axis, so the largest scale sets its radius.
      return std::make_unique<btSphereShape>(s.radius * std::max({sc.x, sc.y, sc.z}));
    case ColliderShape::Kind::Capsule: {
      int axis = static_cast<int>(s.axis);
      float along = sc[axis];
      float across = axis == 0 ? MaxAbs(sc.y, sc.z) : axis == 1 ? MaxAbs(sc.x, sc.z) : MaxAbs(sc.x, sc.y);
      float r = s.radius * across;
      // The height setting includes both caps, while Bullet wants the part between their centres.
      // Height 2 with radius 0.5 leaves 1; a height below the diameter leaves 0, which is a
      // sphere.
      float cylinder = std::max(0.0f, s.height * along - 2 * r);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return nullptr;
}

// Measures the bounding box, not the shape itself: a sphere of radius 1 counts as 8. The floor
// keeps a flat shape from having no volume.
float VolumeOf(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 d = hi - lo;
  return std::max(1e-9f, d.x() * d.y() * d.z());
}

// The list must not be empty, as its first entry sets the axes. Gaps are filled: unit cubes
// centred at x = 0 and x = 3 give a box 4 wide centred at 1.5. On false, box and pose are left
// untouched.
bool MergedBox(const std::vector<ColliderRec*>& solids, std::unique_ptr<btBoxShape>& box, btTransform& pose) {
  const btQuaternion axes = solids.front()->offset.getRotation();
  const btTransform toAxes(axes.inverse());
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (const ColliderRec* c : solids) {
    if (c->shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    // A quaternion and its negative are the same rotation, hence the absolute dot product. A
    // quarter turn is refused as well, even though such a box would still line up.
    if (std::abs(std::abs(c->offset.getRotation().dot(axes)) - 1.0f) > 1e-5f) return false;
    const btVector3 half = static_cast<const btBoxShape&>(*c->shape).getHalfExtentsWithMargin();
    const btVector3 at = toAxes * c->offset.getOrigin();
    lo.setMin(at - half);
    hi.setMax(at + half);
  }
  const btVector3 half = 0.5f * (hi - lo);
  box = std::make_unique<btBoxShape>(half);
  box->setMargin(std::min(0.04f, 0.1f * std::min({half.x(), half.y(), half.z()})));
  // The centre was found in the shared axes' frame and is turned back into the body's space.
  pose = btTransform(axes, quatRotate(axes, 0.5f * (lo + hi)));
  return true;
}

// The result is the squared distance, and the collider's shape must be a box, since the cast is
// unchecked. A point 2 beyond one face and within the other two ranges gives 4.
float OutsideBox(const ColliderRec& c, const btVector3& local) {
  const btVector3 p = c.offset.invXform(local);
  const btVector3 half = static_cast<const btBoxShape&>(*c.shape).getHalfExtentsWithMargin();
  const btVector3 out(std::max(0.0f, std::abs(p.x()) - half.x()), std::max(0.0f, std::abs(p.y()) - half.y()),
                      std::max(0.0f, std::abs(p.z()) - half.z()));
  return out.length2();
}

bool SameShape(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius && a.height == b.height &&
         a.axis == b.axis;
}

int DepthOf(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->Parent(); p; p = p->Parent()) ++d;
  return d;
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The order of the arguments doesn't matter: serials 7 and 3 give 3 in the upper 32 bits and 7 in
// the lower, either way round.
uint64_t PairKey(const ColliderRec* a, const ColliderRec* b) {
  uint32_t x = a->serial, y = b->serial;
  if (x > y) std::swap(x, y);
  return (static_cast<uint64_t>(x) << 32) | y;
}

RigidBody* LiveBodyOn(const SceneObject& o) {
  for (auto& c : o.Components()) {
    if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->IsActiveAndEnabled()) return rb;
  }
  return nullptr;
}

}  // namespace vd::detail::helpers
