/*
 * Shows or hides the loading interface when the bool channel is raised, and restarts the fill bar
 * through one tween handle. The channel is listened to only between OnEnable and OnDisable. A
 * separate small component turns its own rectangle every frame and shares nothing with the bar.
 */
#include "game/gameflow/loading_screen_manager.h"

#include "engine/core/log.h"
#include "engine/time/time.h"

namespace game {

void LoadingScreenManager::Describe(vd::TypeBuilder<LoadingScreenManager>& t) {
  t.Field("_ToggleLoadingScreen", &LoadingScreenManager::_ToggleLoadingScreen);
  t.Field("loadingInterface", &LoadingScreenManager::loadingInterface);
  t.Field("_fillLoadingBar", &LoadingScreenManager::_fillLoadingBar);
}
VD_REGISTER(LoadingScreenManager)

void LoadingScreenManager::OnEnable() {
  if (BoolEventChannelSO* c = _ToggleLoadingScreen.Get()) {
    c->OnEventRaised.Add(this, &LoadingScreenManager::ToggleLoadingScreen);
  }
}

void LoadingScreenManager::OnDisable() {
  if (BoolEventChannelSO* c = _ToggleLoadingScreen.Get()) {
    c->OnEventRaised.Remove(this, &LoadingScreenManager::ToggleLoadingScreen);
  }
}

void LoadingScreenManager::ToggleLoadingScreen(bool state) {
  if (vd::SceneObject* ui = loadingInterface.Get()) {
    ui->SetActive(state);
  } else {
    vd::Log::Warning("LoadingScreenManager '{}': loadingInterface is not set", GetObject().Name());
  }
  vd::Image* bar = _fillLoadingBar.Get();
  if (!bar) return;
  // One fill at a time: a restart would otherwise leave the old fill writing beside it.
  _fill.Kill();
  // The tween's getter reads this amount, so the bar is emptied before the new fill is created.
  bar->SetFillAmount(0);
  _fill = vd::tween::Value<float>(
      bar, [bar] { return bar->FillAmount(); }, [bar](const float& v) { bar->SetFillAmount(v); }, 1.0f, kFillSeconds);
}

void SpinningUI::Describe(vd::TypeBuilder<SpinningUI>& t) {
  t.Field("rectComponent", &SpinningUI::rectComponent);
  t.Field("rotateSpeed", &SpinningUI::rotateSpeed);
}
VD_REGISTER(SpinningUI)

void SpinningUI::OnFirstFrame() {
  // The cast yields null when the object's transform is not a RectTransform; OnFrame then does
  // nothing.
  rectComponent = vd::Ref<vd::RectTransform>(dynamic_cast<vd::RectTransform*>(&GetTransform()));
}

void SpinningUI::OnFrame() {
  vd::RectTransform* rect = rectComponent.Get();
  if (!rect) return;
  // rotateSpeed is per second: at 200, a frame of 0.02 s turns by 4.
  rect->Rotate(vd::Vec3(0, 0, rotateSpeed * vd::Time::Delta()));
}

}  // namespace game
