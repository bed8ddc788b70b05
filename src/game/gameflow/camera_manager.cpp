/*
 * Switches between camera objects by turning the remembered one off and the requested one on. Each
 * public ShowCam method passes its own field to Show, which does the switching and keeps
 * _currentCam up to date. Only the object in _currentCam is ever turned off, so a view activated
 * by other means stays on beside the new one.
 */
#include "game/gameflow/camera_manager.h"

#include "engine/core/log.h"

namespace game {

void CameraManager::Describe(vd::TypeBuilder<CameraManager>& t) {
  t.Field("_camHome", &CameraManager::_camHome);
  t.Field("_camHomeJumpPath", &CameraManager::_camHomeJumpPath);
  t.Field("_camFocusEnemy", &CameraManager::_camFocusEnemy);
  t.Field("_camFocusPlayer", &CameraManager::_camFocusPlayer);
  t.Field("_camRunFight", &CameraManager::_camRunFight);
  t.Field("_camFight", &CameraManager::_camFight);
  t.Field("_camFightJump", &CameraManager::_camFightJump);
  t.Field("_camWin", &CameraManager::_camWin);
  t.Field("_camLose", &CameraManager::_camLose);
  t.Field("_camMapBonus", &CameraManager::_camMapBonus);
  t.Field("_camUI", &CameraManager::_camUI);
  t.Method("ShowCamHomeJumpPath", &CameraManager::ShowCamHomeJumpPath);
  t.Method("ShowCamFonusEnemy", &CameraManager::ShowCamFonusEnemy);
  t.Method("ShowCamFonusPlayer", &CameraManager::ShowCamFonusPlayer);
  t.Method("ShowCamRunFight", &CameraManager::ShowCamRunFight);
  t.Method("ShowCamFight", &CameraManager::ShowCamFight);
  t.Method("ShowCamFightJump", &CameraManager::ShowCamFightJump);
  t.Method("ShowCamWin", &CameraManager::ShowCamWin);
  t.Method("ShowCamLose", &CameraManager::ShowCamLose);
  t.Method("ShowCamMapBonus", &CameraManager::ShowCamMapBonus);
}
VD_REGISTER(CameraManager)

void CameraManager::OnCreate() {
  // This override replaces the base's OnCreate, so the singleton's own set-up runs only through
  // this call.
  Singleton::OnCreate();
  // The home view is recorded but not activated here; recording it lets the first Show turn it
  // off.
  _currentCam = _camHome;
}

// The second argument is the field's name, used only in the warning, so it has to follow any
// renaming of the field.
void CameraManager::ShowCamHomeJumpPath() { Show(_camHomeJumpPath, "_camHomeJumpPath"); }
void CameraManager::ShowCamFonusEnemy() { Show(_camFocusEnemy, "_camFocusEnemy"); }
void CameraManager::ShowCamFonusPlayer() { Show(_camFocusPlayer, "_camFocusPlayer"); }
void CameraManager::ShowCamRunFight() { Show(_camRunFight, "_camRunFight"); }
void CameraManager::ShowCamFight() { Show(_camFight, "_camFight"); }
void CameraManager::ShowCamFightJump() { Show(_camFightJump, "_camFightJump"); }
void CameraManager::ShowCamWin() { Show(_camWin, "_camWin"); }
void CameraManager::ShowCamLose() { Show(_camLose, "_camLose"); }
void CameraManager::ShowCamMapBonus() { Show(_camMapBonus, "_camMapBonus"); }

void CameraManager::Show(const vd::Ref<vd::SceneObject>& view, const char* field) {
  // An empty view would leave the screen without a camera; the current one stays instead.
  if (!view) {
    vd::Log::Warning("CameraManager '{}': the view {} is not set; the current view stays", GetObject().Name(), field);
    return;
  }
  // Off comes before on, so showing the current view again works: a second ShowCamFight turns
  // _camFight off and then on. In the opposite order it would end switched off.
  if (vd::SceneObject* current = _currentCam.Get()) current->SetActive(false);
  // Stored only after the old view is off, since this overwrites the sole reference used to find
  // it.
  _currentCam = view;
  view->SetActive(true);
}

}  // namespace game
