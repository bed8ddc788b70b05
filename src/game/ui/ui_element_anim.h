// Element animations: small components on a panel's interface elements that move, scale or
// fade an element between a hidden and a shown value when the panel opens or closes.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/tween/tween.h"

namespace vd {
class RectTransform;
class Image;
}  // namespace vd

namespace game {

class UIElementAnim : public vd::Component {
  VD_TYPE(UIElementAnim, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIElementAnim>& t);

  const vd::TweenHandle& ValueAnim() const { return _valueAnim; }
  void ValueAnim(vd::TweenHandle h) { _valueAnim = std::move(h); }
  float DurationShow() const { return _durationShow; }
  float DurationHide() const { return _durationHide; }

  virtual void Show() = 0;
  virtual void Hide() = 0;

 protected:
  // Stops the current animation where it stands, without completing it.
  void OnDisable() override;
  bool CanAnimate() const;

  float _durationShow = 0.5f;
  float _durationHide = 0.25f;
  vd::TweenHandle _valueAnim;
};

class UIMove : public UIElementAnim {
  VD_TYPE(UIMove, UIElementAnim)
 public:
  static void Describe(vd::TypeBuilder<UIMove>& t);
  vd::Vec3 _HidePos() const { return _hidePos; }
  vd::Vec3 _ShowPos() const { return _showPos; }
  void Show() override;
  void Hide() override;

 protected:
  void OnCreate() override;

 private:
  void Play(vd::Vec3 from, vd::Vec3 to, float duration);
  vd::Vec3 _hidePos{0};
  vd::Vec3 _showPos{0};
  vd::Ease _ease = vd::Ease::Linear;
  vd::Ref<vd::RectTransform> m_curTrf;
};

class UIScale : public UIElementAnim {
  VD_TYPE(UIScale, UIElementAnim)
 public:
  static void Describe(vd::TypeBuilder<UIScale>& t);
  vd::Vec3 _HidePos() const { return _hidePos; }
  vd::Vec3 _ShowPos() const { return _showPos; }
  void Show() override;
  void Hide() override;

 protected:
  void OnCreate() override;

 private:
  void Play(vd::Vec3 from, vd::Vec3 to, float duration, vd::Ease ease);
  vd::Vec3 _hidePos{0};
  vd::Vec3 _showPos{1};
  vd::Ease _easeShow = vd::Ease::OutBack;
  vd::Ease _easeHide = vd::Ease::Linear;
  vd::Ref<vd::RectTransform> m_curTrf;
};

class UIFade : public UIElementAnim {
  VD_TYPE(UIFade, UIElementAnim)
 public:
  static void Describe(vd::TypeBuilder<UIFade>& t);
  void Show() override;
  // Fading out is not done: the element keeps its shown colour.
  void Hide() override {}

 protected:
  void OnCreate() override;

 private:
  vd::Color _hideValue{0, 0, 0, 0};
  vd::Color _showValue{0, 0, 0, 0};
  vd::Ease _ease = vd::Ease::Linear;
  vd::Ref<vd::Image> m_curImg;
};

}  // namespace game
