// Voxel: one cube of a voxel body. The body places it every frame; it knows the fighter it
// belongs to, which is what every hit test asks a cube tagged "Voxel". Its renderer gets the
// cube's own colour at creation.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/object/type_builder.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"

namespace game {

class Character;

class Voxel : public vd::Component {
  VD_TYPE(Voxel, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<Voxel>& t);

  vd::Color MyColor = vd::Color::White();

  Character* Owner() const;
  void SetOwner(Character* owner);
  void Init(Character* owner) { SetOwner(owner); }

  void UpdatePosition(vd::Vec3 pos);
  // The body writes positions through this (cached at creation; the own transform before).
  vd::Transform* CachedTransform() const { return _transform ? _transform : &GetTransform(); }

  // Makes the cube's rigid body dynamic: it falls from where it stands. False when the cube
  // has no body.
  bool Break();
  vd::RigidBody* Body() const { return _rigidbody.Get(); }

  // --- editor commands ---
  // MyColor as {"r","g","b","a"} in the preferences, under the object's instance id.
  void SaveColor();
  void LoadColor();
  void SyncColor();
  void ResetTrasform();

 protected:
  void OnCreate() override;

 private:
  vd::Ref<vd::Material> _material;
  vd::Ref<vd::RigidBody> _rigidbody;
  vd::Ref<Character> _owner;
  vd::Transform* _transform = nullptr;
};

}  // namespace game
