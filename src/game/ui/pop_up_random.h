// PopUpRandom: the reveal of a shop prize. It covers the shop, rolls a few item icons past its
// window (the animator state "PopUpRandom") and lands on the prize; after 1.75 s the prize's
// background and a burst of light show, and 1 s later it calls back. The prize is granted
// before the reveal starts: the reveal only shows it.
#pragma once

#include "engine/anim/animator.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <functional>
#include <vector>

namespace game {

class SkinInfoSO;
class WeaponInfoSO;

class PopUpRandom : public vd::Component {
  VD_TYPE(PopUpRandom, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<PopUpRandom>& t);

  static constexpr int kRollCount = 5;
  static constexpr float kRevealSeconds = 1.75f;
  static constexpr float kEndSeconds = 1.0f;
  static constexpr const char* kState = "PopUpRandom";

  void Show(SkinInfoSO* skinInfoSO, std::function<void()> callBack);
  void Show(WeaponInfoSO* weaponInfoSO, std::function<void()> callBack);
  // The reveal with what is already set.
  void Show();
  bool IsRevealing() const { return _reveal.IsRunning(); }
  vd::Image* Item() const { return _imgItem.Get(); }
  const std::vector<vd::Ref<vd::Image>>& Rolls() const { return _imgItemRandoms; }

 protected:
  void OnEnable() override;

 private:
  vd::Routine IE_Show();

  std::vector<vd::Ref<vd::Image>> _imgItemRandoms;
  vd::Ref<vd::Image> _imgItem;
  vd::Ref<vd::Animator> _animator;
  vd::Ref<vd::SceneObject> _fx;
  vd::Ref<vd::Image> _imgBG;
  vd::Ref<vd::Sprite> _sprDefaultBG;
  // The prize's name under the window.
  vd::Ref<vd::Text> _tmpName;
  std::function<void()> _callBack;
  vd::Ref<vd::Sprite> _sprBG;
  vd::RoutineHandle _reveal;
};

}  // namespace game
