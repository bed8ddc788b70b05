// CameraManager: the authored views of a wave, one scene object each; exactly one is active
// after the first switch. A switch only toggles objects: how a view moves or blends into the
// next belongs to the view (its camera's blend time). The home view is the one the scene opens
// with; nothing switches back to it.
#pragma once

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "game/core/singleton.h"

namespace game {

class CameraManager : public Singleton<CameraManager> {
  VD_TYPE(CameraManager, Singleton<CameraManager>)
 public:
  static void Describe(vd::TypeBuilder<CameraManager>& t);

  void ShowCamHomeJumpPath();
  void ShowCamFonusEnemy();
  void ShowCamFonusPlayer();
  void ShowCamRunFight();
  void ShowCamFight();
  void ShowCamFightJump();
  void ShowCamWin();
  void ShowCamLose();
  void ShowCamMapBonus();

  // The interface view's transform.
  vd::Transform* CamUI() const { return _camUI.Get(); }
  vd::SceneObject* CurrentCam() const { return _currentCam.Get(); }
  vd::SceneObject* CamHome() const { return _camHome.Get(); }

 protected:
  void OnCreate() override;

 private:
  void Show(const vd::Ref<vd::SceneObject>& view, const char* field);

  vd::Ref<vd::SceneObject> _camHome;
  vd::Ref<vd::SceneObject> _camHomeJumpPath;
  vd::Ref<vd::SceneObject> _camFocusEnemy;
  vd::Ref<vd::SceneObject> _camFocusPlayer;
  vd::Ref<vd::SceneObject> _camRunFight;
  vd::Ref<vd::SceneObject> _camFight;
  vd::Ref<vd::SceneObject> _camFightJump;
  vd::Ref<vd::SceneObject> _camWin;
  vd::Ref<vd::SceneObject> _camLose;
  vd::Ref<vd::SceneObject> _camMapBonus;
  vd::Ref<vd::Transform> _camUI;
  vd::Ref<vd::SceneObject> _currentCam;
};

}  // namespace game
