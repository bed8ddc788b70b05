// CharacterSkin: one skin's set of parts, on the skin's root object. It finds them when it
// wakes: the voxel body in its own subtree, the limb handles (switched off or not), the pose
// rig and the rag doll in its parent's subtree, the weapon hands and the animator on itself or
// above. While the shop is open its visible parts take `_rootBone` as their root
// bone, otherwise `_hitBone`.
#pragma once

#include "engine/anim/animator.h"
#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/fighters/character_dummy_point.h"
#include "game/fighters/character_weapon.h"
#include "game/fighters/character_rig.h"
#include "game/fighters/character_voxel.h"
#include "game/fighters/ragdoll_controller.h"

#include <vector>

namespace game {

class CharacterSkin : public vd::Component {
  VD_TYPE(CharacterSkin, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<CharacterSkin>& t);

  const std::vector<vd::Ref<vd::SkinnedMeshRenderer>>& Renders() const { return _renders; }
  game::CharacterVoxel* CharacterVoxel() const { return _characterVoxel.Get(); }
  game::CharacterRig* CharacterRig() const { return _characterRig.Get(); }
  game::CharacterDummyPoint* CharacterDummyPoint() const { return _characterDummyPoint.Get(); }
  vd::Animator* Animator() const { return _animator.Get(); }
  game::CharacterWeapon* CharacterWeapon() const { return _characterWeapon.Get(); }
  game::RagdollController* RagdollController() const { return _ragdollController.Get(); }

  void OnOpenCloseShop(bool b);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<vd::Ref<vd::SkinnedMeshRenderer>> _renders;
  vd::Ref<vd::Transform> _rootBone;
  vd::Ref<vd::Transform> _hitBone;

  vd::Ref<game::CharacterVoxel> _characterVoxel;
  vd::Ref<game::CharacterRig> _characterRig;
  vd::Ref<game::CharacterDummyPoint> _characterDummyPoint;
  vd::Ref<vd::Animator> _animator;
  vd::Ref<game::CharacterWeapon> _characterWeapon;
  vd::Ref<game::RagdollController> _ragdollController;
};

}  // namespace game
