/*
 * Opens and closes screens by class name and runs the caller's callback once the longest element
 * animation has had its time. UIManager fills its map on creation, and its Show and Hide look a
 * panel up there and hand the callback on. Opening activates the object before animating its
 * elements; closing animates first and deactivates when the timer ends.
 */
#include "game/ui/ui_manager.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"

#include <algorithm>

namespace game {

void PanelBase::Describe(vd::TypeBuilder<PanelBase>& t) { t.Field("m_elementAnims", &PanelBase::m_elementAnims); }
VD_REGISTER(PanelBase)

vd::TweenHandle PanelBase::Timer(float d, UICallback done) {
  // A throw-away number animated over the longest element duration; it belongs to no object.
  return vd::tween::Float(0, d, d, [](float) {}, {.onFinished = std::move(done)});
}

void PanelBase::ActiveMe(UICallback callBack) {
  // Reopening cancels the pending closes, which would otherwise hide the panel just opened.
  for (auto& t : _hideTimers) t.Kill();
  _hideTimers.clear();
  if (!GetObject().ActiveSelf()) GetObject().SetActive(true);
  Show([callBack] {
    if (callBack) callBack();
  });
}

void PanelBase::DeActiveMe(UICallback callBack) {
  // Tested again when the timer ends, as the object may be gone by then.
  vd::Ref<vd::SceneObject> self(&GetObject());
  Hide([self, callBack] {
    if (self && self->ActiveSelf()) self->SetActive(false);
    if (callBack) callBack();
  });
}

void PanelBase::Show(UICallback callBack) {
  float d = 0;
  for (auto& e : m_elementAnims) {
    if (!e) continue;
    float duration = e->DurationShow();
    e->Show();
    // The elements start together, so the longest sets the wait: 0.2 s and 0.5 s give 0.5 s, and
    // no elements give 0.
    d = std::max(d, duration);
  }
  Timer(d, std::move(callBack));
}

void PanelBase::Hide(UICallback callBack) {
  float d = 0;
  for (auto& e : m_elementAnims) {
    if (!e) continue;
    float duration = e->DurationHide();
    e->Hide();
    d = std::max(d, duration);
  }
  // Finished timers are dropped first, so repeated closes do not pile up handles.
  std::erase_if(_hideTimers, [](const vd::TweenHandle& t) { return !t.IsActive(); });
  _hideTimers.push_back(Timer(d, std::move(callBack)));
}

VD_REGISTER(UIManager)

void UIManager::OnCreate() {
  TakeSlot(this);
  _mapper.clear();
  for (PanelBase* p : GetObject().GetComponentsInChildren<PanelBase>(true)) {
    std::string key = p->TypeName();
    // Of two panels of one class, the first found keeps the key.
    if (_mapper.count(key)) {
      vd::Log::Warning("{}has been register !", key);
      continue;
    }
    _mapper[key] = vd::Ref<PanelBase>(p);
  }
}

bool UIManager::IsOpenOtherThan(std::initializer_list<std::string_view> classNames) const {
  for (const auto& [key, panel] : _mapper) {
    const PanelBase* p = panel.Get();
    if (!p || !p->GetObject().ActiveInHierarchy()) continue;
    if (std::find(classNames.begin(), classNames.end(), std::string_view(key)) == classNames.end()) return true;
  }
  return false;
}

PanelBase* UIManager::Find(const std::string& key) const {
  auto it = _mapper.find(key);
  // Null for an unknown name and also for a panel whose reference has gone empty.
  return it == _mapper.end() ? nullptr : it->second.Get();
}

}  // namespace game
