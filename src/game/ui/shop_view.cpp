/*
 * Switches the shop's camera and the home screen's objects as panels open and close. ShopCamera
 * acts on the open and close event, while HomeBehindPanels checks the open panels after every
 * frame and lets Apply bring the hidden objects in line with the list for that state.
 */
#include "game/ui/shop_view.h"

#include "engine/render/camera.h"
#include "game/core/event_manager.h"
#include "game/ui/panel_daily_reward.h"
#include "game/ui/panel_setting.h"
#include "game/ui/panel_shop.h"
#include "game/ui/panel_spin.h"
#include "game/ui/ui_element_anim.h"

#include <algorithm>

namespace game {

void ShopCamera::Describe(vd::TypeBuilder<ShopCamera>& t) {
  t.Field("_target", &ShopCamera::_target);
  t.Field("_offset", &ShopCamera::_offset);
  t.Field("_lookAt", &ShopCamera::_lookAt);
}
VD_REGISTER(ShopCamera)

void ShopCamera::OnEnable() { EventManager::OnOpenCloseShop.Add(this, &ShopCamera::OnOpenCloseShop); }
void ShopCamera::OnDisable() { EventManager::OnOpenCloseShop.Remove(this, &ShopCamera::OnOpenCloseShop); }

void ShopCamera::OnOpenCloseShop(bool b) {
  auto* camera = GetComponent<vd::Camera>();
  if (!camera) return;
  if (b) {
    // Without a target the camera is still switched on, from wherever it stands.
    if (vd::Transform* target = _target.Get()) {
      vd::Transform& self = GetObject().GetTransform();
      self.SetPosition(target->TransformPoint(_offset));
      // Turned after the move, since the direction depends on the new position. Both are set once
      // per opening, so a target that moves later is not followed.
      self.LookAt(target->TransformPoint(_lookAt));
    }
    camera->SetEnabled(true);
    camera->MakeActive();
  } else {
    // Only the Camera is disabled, so this component stays subscribed and hears the next opening.
    camera->SetEnabled(false);
  }
}

void HomeBehindPanels::Describe(vd::TypeBuilder<HomeBehindPanels>& t) {
  t.Field("_underShop", &HomeBehindPanels::_underShop);
  t.Field("_underModals", &HomeBehindPanels::_underModals);
}
VD_REGISTER(HomeBehindPanels)

namespace {

template <class T>
bool IsOpen() {
  PanelBase* p = UIManager::I() ? UIManager::I()->TryGet<T>() : nullptr;
  return p && p->GetObject().ActiveSelf();
}

}  // namespace

void HomeBehindPanels::OnAfterFrame() {
  // The shop is tested first, so its list applies even when one of the other panels is open as
  // well.
  if (IsOpen<PanelShop>()) {
    Apply(&_underShop);
  } else if (IsOpen<PanelSpin>() || IsOpen<PanelDailyReward>() || IsOpen<PanelSetting>()) {
    Apply(&_underModals);
  } else {
    Apply(nullptr);
  }
}

// _hidden holds only what was switched off here. Going from a list of A and B to one of B and C, A
// is switched on and forgotten, B stays off, and C is switched off and remembered. A null list
// brings everything back.
void HomeBehindPanels::Apply(const std::vector<vd::Ref<vd::SceneObject>>* hide) {
  auto listed = [hide](vd::SceneObject* o) {
    if (!hide) return false;
    return std::any_of(hide->begin(), hide->end(), [o](const vd::Ref<vd::SceneObject>& r) { return r.Get() == o; });
  };
  // Back on first: what the new set no longer hides.
  for (auto it = _hidden.begin(); it != _hidden.end();) {
    vd::SceneObject* o = it->Get();
    if (o && listed(o)) {
      ++it;
      continue;
    }
    if (o) o->SetActive(true);
    it = _hidden.erase(it);
  }
  if (!hide) return;
  for (const auto& r : *hide) {
    vd::SceneObject* o = r.Get();
    // Objects already off are skipped, so repeated calls add nothing twice and an object that was
    // off beforehand is never switched on later.
    if (!o || !o->ActiveSelf()) continue;
    // A button still sliding in lands first: switching it off would freeze it half way.
    for (UIElementAnim* anim : o->GetComponents<UIElementAnim>()) anim->ValueAnim().Kill(true);
    o->SetActive(false);
    _hidden.push_back(r);
  }
}

}  // namespace game
