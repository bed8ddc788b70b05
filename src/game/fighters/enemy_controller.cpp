/*
 * Takes the opponent from set-up through pose and run to its death. Init dresses it from the
 * current wave; LoadPose keeps its pose in _pose, and Fight blends into whatever _pose then holds,
 * so the last LoadPose decides the stance at the clash. Without a current skin neither of them
 * touches a rig.
 */
#include "game/fighters/enemy_controller.h"

#include "engine/core/log.h"
#include "game/audio/sound_manager.h"
#include "game/core/util_game.h"
#include "game/core/event_manager.h"
#include "game/data/level_info.h"
#include "game/fighters/level_info.h"
#include "game/fighters/run_move.h"

#include <stdexcept>

namespace game {

void EnemyController::Describe(vd::TypeBuilder<EnemyController>& t) {
  t.Field("_pose", &EnemyController::_pose);
  t.Method("StartRun", &EnemyController::StartRun);
  t.Method("Fight", &EnemyController::Fight);
}
VD_REGISTER(EnemyController)

void EnemyController::Init() {
  // A step that fails (a bonus level has no wave, a wave without a skin) ends the set-up
  // quietly: the steps after it are skipped.
  try {
    ILevelInfo* level = ILevelInfo::Find();
    WaveInfoSO* wave = level ? level->CurrentWave() : nullptr;
    if (!wave) throw std::runtime_error("no current wave");
    SkinController* skins = _skinController.Get();
    if (!skins || !skins->Init(wave->TypeSkin)) throw std::runtime_error("no skin for the wave");
    Character::Init();
    skins->SetName(UtilGame::GenerateName(kNameLength));
    CharacterSkin* skin = _currentSkin.Get();
    if (!skin || !skin->CharacterDummyPoint()) throw std::runtime_error("no limb handles");
    // Reached only when the steps above succeeded; after a failure the handles are not switched
    // off here.
    skin->CharacterDummyPoint()->SetActive(false);
  } catch (const std::exception&) {
  }
}

void EnemyController::ShowWeapon(TypeWeapon typeWeapon) { SelectWeapon(typeWeapon); }

void EnemyController::LoadPose(CharacterPoseInfoSO* pose) {
  // Stored before the skin check, so Fight can still use the pose once there is a skin.
  _pose = vd::Ref<CharacterPoseInfoSO>(pose);
  CharacterSkin* skin = _currentSkin.Get();
  if (!skin) return;
  if (vd::Animator* a = skin->Animator()) a->SetEnabled(false);
  if (CharacterRig* rig = skin->CharacterRig()) rig->Load(pose);
}

void EnemyController::StartRun() {
  RunToFight(GetTransform(), _currentSkin.Get(), RunSide::Enemy, _posFight, _timeMoveToFight);
}

void EnemyController::Fight() {
  CharacterSkin* skin = _currentSkin.Get();
  if (!skin) return;
  if (vd::Animator* a = skin->Animator()) a->SetEnabled(false);
  // Starts another 2 s blend, which runs beside the one from LoadPose if that is still going.
  if (CharacterRig* rig = skin->CharacterRig()) rig->Load(_pose.Get());
}

void EnemyController::Die() {
  Character::Die();
  if (SoundManager* sound = SoundManager::I()) sound->PlaySFX(TypeSound::SFX_Break, GetTransform().Position());
  // The result is told from the player's side, so the opponent's death reports true; it goes out
  // even without a sound manager.
  EventManager::OnDuelEnd.Invoke(/*won=*/true);
}

}  // namespace game
