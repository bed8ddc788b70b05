/*
 * Keeps the local position, rotation and scale as the source and derives the world pose from them
 * on demand. Setters store local values, converting world input into the parent's space first, and
 * mark the transform and its descendants dirty; the next world read rebuilds the cached matrix and
 * rotation up the parent chain. Re-parenting goes to the object system, while sibling order under
 * a parent is edited here.
 */
#include "engine/object/transform.h"

#include "engine/object/object_system.h"
#include "engine/object/scene_object.h"
#include "engine/object/scene_roots.h"
#include "engine/object/type_builder.h"

namespace vd {

void Transform::Describe(TypeBuilder<Transform>& t) {
  t.Property("position", &Transform::LocalPosition, &Transform::SetLocalPosition);
  t.Property("rotation", &Transform::LocalRotation, &Transform::SetLocalRotation);
  t.Property("scale", &Transform::LocalScale, &Transform::SetLocalScale);
}

VD_REGISTER(Transform)

void Transform::MarkDirty() {
  // Set before the early return, so moving a transform that is still dirty flags it again after
  // ClearChangedFlag().
  _changed = true;
  // This holds because LocalToWorld() on a child also cleans its ancestors, so a child is not left
  // clean under a dirty parent.
  if (_dirty) return;  // descendants are dirty already
  _dirty = true;
  for (Transform* c : _children) c->MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
  if (_dirty) {
    // T * R * S composed directly: physics syncs thousands of moved cubes per step.
    Mat4 local = glm::mat4_cast(_localRotation);
    local[0] *= _localScale.x;
    local[1] *= _localScale.y;
    local[2] *= _localScale.z;
    local[3] = Vec4(_localPosition, 1);
    if (_parent) {
      _world = _parent->LocalToWorld() * local;
      // Rotation is cached apart as a quaternion, since the columns of _world also carry scale and
      // can't be read back as a plain rotation.
      _worldRotation = glm::normalize(_parent->Rotation() * _localRotation);
    } else {
      _world = local;
      _worldRotation = _localRotation;
    }
    _dirty = false;
  }
  return _world;
}

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

Quat Transform::Rotation() const {
  LocalToWorld();
  return _worldRotation;
}

Vec3 Transform::LossyScale() const {
  Vec3 s = _localScale;
  // A per-axis product that ignores the rotations in between: x scales of 2 and 3 give 6. For a
  // rotated child under an uneven parent scale this is only an approximation.
  for (Transform* p = _parent; p; p = p->_parent) s *= p->_localScale;
  return s;
}

Vec3 Transform::LocalEulerAngles() const { return math::ToEuler(_localRotation); }
Vec3 Transform::EulerAngles() const { return math::ToEuler(Rotation()); }

void Transform::SetLocalPosition(Vec3 p) {
  _localPosition = p;
  MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
  _localRotation = glm::normalize(q);
  MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
  _localScale = s;
  MarkDirty();
}

void Transform::SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(math::FromEuler(degrees)); }

void Transform::SetLocalPositionAndRotation(Vec3 p, Quat q) {
  _localPosition = p;
  _localRotation = glm::normalize(q);
  MarkDirty();
}

void Transform::SetPosition(Vec3 p) {
  _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
  MarkDirty();
}

void Transform::SetRotation(Quat q) {
  q = glm::normalize(q);
  // Solves world = parent * local for local: with the parent turned 30 degrees about Y and 90
  // wanted, the local turn becomes 60.
  _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * q) : q;
  MarkDirty();
}

void Transform::SetEulerAngles(Vec3 degrees) { SetRotation(math::FromEuler(degrees)); }

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::Translate(Vec3 delta, Space space) {
  if (space == Space::Self) delta = Rotation() * delta;
  SetPosition(Position() + delta);
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
  Quat r = math::FromEuler(eulerDegrees);
  if (space == Space::Self) {
    SetLocalRotation(_localRotation * r);
  } else {
    SetRotation(r * Rotation());
  }
}

// Turns the offset from the point, then the orientation. Around (1,0,0) by 90 degrees about Y, a
// position of (3,0,0) has the offset (2,0,0), which turns to (0,0,-2) and gives (1,0,-2).
void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat r = glm::angleAxis(degrees * math::kDeg2Rad, math::SafeNormalize(axis));
  SetPosition(point + r * (Position() - point));
  SetRotation(r * Rotation());
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
  Vec3 dir = worldTarget - Position();
  if (glm::length(dir) < 1e-9f) return;
  SetRotation(math::LookRotation(dir, up));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  GetObject().System().SetParent(*this, parent, keepWorld);
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return t;
}

Transform* Transform::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return _children[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const {
  if (!_parent) {
    Scene* s = GetObject().GetScene();
    if (!s) return 0;
    const auto& roots = s->Roots();
    for (size_t i = 0; i < roots.size(); ++i) {
      if (roots[i] == &GetObject()) return static_cast<int>(i);
    }
    return 0;
  }
  const auto& sib = _parent->_children;
  for (size_t i = 0; i < sib.size(); ++i) {
    if (sib[i] == this) return static_cast<int>(i);
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& sib = _parent->_children;
  std::erase(sib, this);
  // The upper bound is the size after the removal: with 3 siblings SetAsLastSibling() passes 3,
  // which is clamped to 2 and so appends.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->_parent) {
    if (t == other) return true;
  }
  return false;
}

// An empty path returns this transform. Each step takes the first child with the name and does not
// backtrack: for "A/B", a second child named A is not tried when the first has no B.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : cur->_children) {
      if (c->GetObject().Name() == name) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

// A child's whole subtree is searched before the next sibling, so a deep match under the first
// child beats a direct match on the second.
Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* c : _children) {
    if (c->GetObject().Name() == name) return c;
    if (Transform* t = c->FindDeep(name)) return t;
  }
  return nullptr;
}

}  // namespace vd
