/*
 * Binds the fields of the pose asset and of its nested position-and-rotation struct to the names
 * by which the type system knows them.
 */
#include "game/data/character_pose_info.h"

namespace game {

void PosRotInfo::Describe(vd::TypeBuilder<PosRotInfo>& t) {
  t.Field("Pos", &PosRotInfo::Pos);
  t.Field("Rot", &PosRotInfo::Rot);
}
VD_REGISTER(PosRotInfo)

void CharacterPoseInfoSO::Describe(vd::TypeBuilder<CharacterPoseInfoSO>& t) {
  t.Field("SprIcon", &CharacterPoseInfoSO::SprIcon);
  t.Field("PosRotInfos", &CharacterPoseInfoSO::PosRotInfos);
  t.Field("IsPending", &CharacterPoseInfoSO::IsPending);
}
VD_REGISTER(CharacterPoseInfoSO)

}  // namespace game
