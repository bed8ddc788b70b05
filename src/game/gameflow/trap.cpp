/*
 * Narrows a trigger contact down to a voxel owned by a player fighter that has neither died nor
 * won, then calls that fighter's TakeDamage; a failed step ends the contact without effect.
 */
#include "game/gameflow/trap.h"

#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "game/core/tag.h"
#include "game/fighters/voxel.h"
#include "game/fighters/player_fighter.h"

namespace game {

VD_REGISTER(Trap)

void Trap::OnTriggerContact(vd::Collider& other) {
  if (!other.CompareTag(Tag::Voxel)) return;
  auto* voxel = other.GetComponent<Voxel>();
  if (!voxel) return;
  Character* owner = voxel->Owner();
  if (!owner || !PlayerFighter::Is(owner)) return;
  if (owner->IsDie() || owner->IsWin()) return;
  owner->TakeDamage();
}

}  // namespace game
