/*
 * Registers the level record types and binds the fields of a wave and of a normal level to their
 * stored names. The base and bonus records have no fields, so they are registered without a
 * description.
 */
#include "game/data/level_info.h"

namespace game {

VD_REGISTER(LevelInfoSO)

void WaveInfoSO::Describe(vd::TypeBuilder<WaveInfoSO>& t) {
  t.Field("EnemyPose", &WaveInfoSO::EnemyPose);
  t.Field("TypeWeapon", &WaveInfoSO::TypeWeapon);
  t.Field("TypeSkin", &WaveInfoSO::TypeSkin);
  t.Field("IsJumpPath", &WaveInfoSO::IsJumpPath);
  t.Field("IsHaveTrapUp", &WaveInfoSO::IsHaveTrapUp);
  t.Field("IsHaveTrapDown", &WaveInfoSO::IsHaveTrapDown);
}
VD_REGISTER(WaveInfoSO)

void LevelInfoNormalSO::Describe(vd::TypeBuilder<LevelInfoNormalSO>& t) {
  t.Field("WaveInfoSOs", &LevelInfoNormalSO::WaveInfoSOs);
  t.Field("TypeMap", &LevelInfoNormalSO::TypeMap);
}
VD_REGISTER(LevelInfoNormalSO)

VD_REGISTER(LevelInfoBonusSO)

}  // namespace game
