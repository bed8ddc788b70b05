/*
 * Moves a bone from where it stands now toward a target, so that repeated calls each close a share
 * of the gap that is left. The forms without a target hand the values of the last Record to the
 * ones with a target.
 */
#include "game/fighters/character_ik.h"

#include "engine/object/transform.h"
#include "game/fighters/pose_math.h"

namespace game {

void CharacterIK::Describe(vd::TypeBuilder<CharacterIK>&) {}
VD_REGISTER(CharacterIK)

void CharacterIK::Record() {
  _savePos = GetTransform().LocalPosition();
  _saveRot = GetTransform().LocalRotation();
}

void CharacterIK::LoadPos(float percent) { LoadPos(_savePos, percent); }
void CharacterIK::LoadRot(float percent) { LoadRot(_saveRot, percent); }

void CharacterIK::LoadPos(vd::Vec3 target, float percent) {
  vd::Transform& t = GetTransform();
  // From 0 toward 10, a step of 0.5 gives 5 and a second one gives 7.5; a step of 1 lands on the
  // target.
  const vd::Vec3 p = pose::Lerp(t.LocalPosition(), target, percent);
  if (p != t.LocalPosition()) t.SetLocalPosition(p);
}

void CharacterIK::LoadRot(vd::Quat target, float percent) {
  vd::Transform& t = GetTransform();
  // Setting normalises, which may move the last bit: a bone already there is left alone.
  const vd::Quat q = pose::Slerp(t.LocalRotation(), target, percent);
  if (q != t.LocalRotation()) t.SetLocalRotation(q);
}

}  // namespace game
