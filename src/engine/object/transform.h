// Transform: position, rotation and scale relative to the parent, the hierarchy (parent and
// ordered children) and the cached local-to-world matrix. Every scene object has exactly one.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"

#include <string_view>
#include <vector>

namespace vd {

enum class Space { World, Self };

class Transform : public Component {
  VD_TYPE(Transform, Component)
 public:
  static void Describe(TypeBuilder<Transform>& t);

  Vec3 LocalPosition() const { return _localPosition; }
  Quat LocalRotation() const { return _localRotation; }
  Vec3 LocalScale() const { return _localScale; }
  Vec3 LocalEulerAngles() const;
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees);
  void SetLocalPositionAndRotation(Vec3 p, Quat q);

  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 EulerAngles() const;
  Vec3 LossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees);
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

  void Translate(Vec3 delta, Space space = Space::Self);
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void LookAt(Vec3 worldTarget, Vec3 up = {0, 1, 0});

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(Vec3 p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
  Vec3 InverseTransformPoint(Vec3 p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }
  Vec3 TransformDirection(Vec3 d) const { return Rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(Rotation()) * d; }
  Vec3 TransformVector(Vec3 v) const { return Vec3(LocalToWorld() * Vec4(v, 0)); }
  Vec3 InverseTransformVector(Vec3 v) const { return Vec3(WorldToLocal() * Vec4(v, 0)); }

  // --- hierarchy -----------------------------------------------------------------------
  Transform* Parent() const { return _parent; }
  // Re-parents; with keepWorld the world position, rotation and scale stay as they were.
  void SetParent(Transform* parent, bool keepWorld = true);
  Transform* Root();
  int ChildCount() const { return static_cast<int>(_children.size()); }
  Transform* Child(int index) const;
  const std::vector<Transform*>& Children() const { return _children; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* other) const;  // true for itself too
  // Descendant by slash-separated path of names ("Hips/Spine/Chest"), or null.
  Transform* Find(std::string_view path) const;
  // Descendant (depth-first, itself excluded) with the name, or null.
  Transform* FindDeep(std::string_view name) const;

  // Set when the world pose changed (also through an ancestor); physics clears it on sync.
  bool ChangedFlag() const { return _changed; }
  void ClearChangedFlag() { _changed = false; }

 private:
  friend class SceneObject;
  friend class ObjectSystem;
  void MarkDirty();
  void DetachFromParent();

  Vec3 _localPosition{0};
  Quat _localRotation{1, 0, 0, 0};
  Vec3 _localScale{1};
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  mutable Mat4 _world{1};
  mutable Quat _worldRotation{1, 0, 0, 0};
  mutable bool _dirty = true;
  bool _changed = true;
};

}  // namespace vd
