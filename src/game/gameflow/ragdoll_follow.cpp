/*
 * Eases the view toward the launched player's rag doll, going from the player through its current
 * skin to the root body anew each frame, so a changed skin is picked up. A missing link leaves the
 * view where it is.
 */
#include "game/gameflow/ragdoll_follow.h"

#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"
#include "game/fighters/player_controller.h"
#include "game/fighters/ragdoll_controller.h"

#include <algorithm>

namespace game {

void RagdollFollow::Describe(vd::TypeBuilder<RagdollFollow>& t) {
  t.Field("_player", &RagdollFollow::_player);
  t.Field("_offset", &RagdollFollow::_offset);
  t.Field("_speed", &RagdollFollow::_speed);
}
VD_REGISTER(RagdollFollow)

void RagdollFollow::OnAfterFrame() {
  PlayerController* player = _player.Get();
  if (!player || !player->IsShot()) return;
  CharacterSkin* skin = player->CurrentSkin();
  RagdollController* ragdoll = skin ? skin->RagdollController() : nullptr;
  vd::RigidBody* root = ragdoll ? ragdoll->RootIK() : nullptr;
  if (!root) return;
  const vd::Vec3 target = root->Position();
  vd::Transform& self = GetTransform();
  // At speed 4, a 0.02 s frame gives t = 0.08; the clamp stops frames longer than 0.25 s from
  // overshooting.
  const float t = std::clamp(_speed * vd::Time::Delta(), 0.0f, 1.0f);
  self.SetPosition(glm::mix(self.Position(), target + _offset, t));
  self.LookAt(target);
}

}  // namespace game
