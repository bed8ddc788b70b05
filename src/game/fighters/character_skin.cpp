#include "game/fighters/character_skin.h"

#include "engine/object/scene_object.h"
#include "game/core/event_manager.h"

namespace game {

void CharacterSkin::Describe(vd::TypeBuilder<CharacterSkin>& t) {
  t.Field("_renders", &CharacterSkin::_renders);
  t.Field("_rootBone", &CharacterSkin::_rootBone);
  t.Field("_hitBone", &CharacterSkin::_hitBone);
}
VD_REGISTER(CharacterSkin)

void CharacterSkin::OnCreate() {
  // Searches that start at the parent need each skin under a wrapper of its own.
  vd::SceneObject* parent = GetObject().ParentObject();
  vd::SceneObject& scope = parent ? *parent : GetObject();
  _characterDummyPoint =
      vd::Ref<game::CharacterDummyPoint>(scope.GetComponentInChildren<game::CharacterDummyPoint>(true));
  _characterVoxel = vd::Ref<game::CharacterVoxel>(GetComponentInChildren<game::CharacterVoxel>());
  _characterRig = vd::Ref<game::CharacterRig>(scope.GetComponentInChildren<game::CharacterRig>());
  _animator = vd::Ref<vd::Animator>(GetComponentInParent<vd::Animator>());
  _characterWeapon = vd::Ref<game::CharacterWeapon>(GetComponentInParent<game::CharacterWeapon>());
  _ragdollController = vd::Ref<game::RagdollController>(scope.GetComponentInChildren<game::RagdollController>());
}

void CharacterSkin::OnEnable() {
  EventManager::OnOpenCloseShop.Add(this, &CharacterSkin::OnOpenCloseShop);
  // A skin switched on takes the shop's state at once: the hit bone unless the shop is open.
  OnOpenCloseShop(EventManager::IsShopOpen);
}

void CharacterSkin::OnDisable() { EventManager::OnOpenCloseShop.Remove(this, &CharacterSkin::OnOpenCloseShop); }

void CharacterSkin::OnOpenCloseShop(bool b) {
  // An unset bone reaches the renderers as null.
  vd::Transform* bone = (b ? _rootBone : _hitBone).Get();
  for (auto& r : _renders) {
    if (r) r->SetRootBone(bone);
  }
}

}  // namespace game
