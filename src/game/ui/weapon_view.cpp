/*
 * Keeps the set of open windows and switches the camera on while at least one of them is alive;
 * windows sign in when enabled and out when disabled.
 */
#include "game/ui/weapon_view.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"

#include <algorithm>

namespace game {

void WeaponView::Describe(vd::TypeBuilder<WeaponView>& t) { t.Field("_camera", &WeaponView::_camera); }
VD_REGISTER(WeaponView)

void WeaponView::Open(const vd::Component& window) {
  // A window is listed once, so a single Close is enough after repeated Opens.
  for (auto& w : _windows) {
    if (w.Get() == &window) return;
  }
  _windows.emplace_back(const_cast<vd::Component*>(&window));
  Apply();
}

void WeaponView::Close(const vd::Component& window) {
  // References whose window has been destroyed are cleared out along the way.
  std::erase_if(_windows, [&](const vd::Ref<vd::Component>& w) { return !w || w.Get() == &window; });
  Apply();
}

bool WeaponView::IsOpen() const {
  return std::any_of(_windows.begin(), _windows.end(),
                     [](const vd::Ref<vd::Component>& w) { return static_cast<bool>(w); });
}

void WeaponView::Apply() {
  vd::SceneObject* camera = _camera.Get();
  if (!camera) {
    vd::Log::Warning("WeaponView '{}': no camera to show the weapon stand with", GetObject().Name());
    return;
  }
  const bool open = IsOpen();
  if (camera->ActiveSelf() != open) camera->SetActive(open);
}

VD_REGISTER(UIWeaponWindow)

void UIWeaponWindow::OnEnable() {
  if (WeaponView* view = WeaponView::I()) view->Open(*this);
}

void UIWeaponWindow::OnDisable() {
  if (WeaponView* view = WeaponView::I()) view->Close(*this);
}

}  // namespace game
