// The panel registry: every screen is a PanelBase below the one UIManager of the gameplay
// scene, opened, closed and found by its class.
#pragma once

#include "engine/core/log.h"
#include "engine/object/component.h"
#include "engine/tween/tween.h"
#include "game/core/singleton.h"
#include "game/ui/ui_element_anim.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

using UICallback = std::function<void()>;

VD_ENUM(TypePanelUI, int, PanelMain, PanelGameOver, PanelGameWin, PanelInGame, PanelPause, PanelSetting, PanelShop,
        PanelTutorial, PanelSession)

class IUIActive {
 public:
  virtual ~IUIActive() = default;
  virtual void ActiveMe(UICallback callBack) = 0;
  virtual void DeActiveMe(UICallback callBack) = 0;
};

class PanelBase : public vd::Component, public IUIActive {
  VD_TYPE(PanelBase, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<PanelBase>& t);

  // Overrides run the base first with the same callback.
  void ActiveMe(UICallback callBack) override;
  void DeActiveMe(UICallback callBack) override;
  void Show(UICallback callBack);
  void Hide(UICallback callBack);

  std::vector<vd::Ref<UIElementAnim>> m_elementAnims;

 private:
  vd::TweenHandle Timer(float d, UICallback done);
  // Every close still pending: a reopening cancels them all, not only the last.
  std::vector<vd::TweenHandle> _hideTimers;
};

class IUIManager {
 public:
  virtual ~IUIManager() = default;
};

class UIManager : public vd::Component, public IUIManager, public InstanceSlot<UIManager> {
  VD_TYPE(UIManager, vd::Component)
 public:
  // The current manager, set when one is created (a later one replaces it).
  static UIManager* I() { return Registered(); }

  template <class T>
  void Show(UICallback callBack = nullptr) {
    if (PanelBase* p = Find(T::StaticType().name)) {
      p->ActiveMe(std::move(callBack));
    } else {
      vd::Log::Warning("{} not register", T::StaticType().name);
    }
  }
  template <class T>
  void Hide(UICallback callBack = nullptr) {
    if (PanelBase* p = Find(T::StaticType().name)) {
      p->DeActiveMe(std::move(callBack));
    } else {
      vd::Log::Warning("{}not register", T::StaticType().name);
    }
  }
  // The registered panel of the class; an unregistered one logs an error and gives none.
  template <class T>
  T* Get() {
    PanelBase* p = Find(T::StaticType().name);
    if (!p) vd::Log::Error("{} is not a registered panel", T::StaticType().name);
    return dynamic_cast<T*>(p);
  }
  // The registered panel of the class, or none without a word: for callers that also work
  // in scenes without that screen.
  template <class T>
  T* TryGet() const {
    return dynamic_cast<T*>(Find(T::StaticType().name));
  }
  // Whether a registered screen other than these (by class name) is open.
  bool IsOpenOtherThan(std::initializer_list<std::string_view> classNames) const;

 protected:
  void OnCreate() override;

 private:
  PanelBase* Find(const std::string& key) const;
  std::map<std::string, vd::Ref<PanelBase>> _mapper;
};

}  // namespace game
