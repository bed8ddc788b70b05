// UIBonusLevel: the bonus level's power gauge: an arrow that swings from one end of the gauge
// to the other and back for ever; the launch button takes the arrow's place as the power
// (0 at the start end, 1 at the far end) and throws the fighter with it.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace game {

class UIBonusLevel : public vd::Component {
  VD_TYPE(UIBonusLevel, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIBonusLevel>& t);

  void Force();
  // The power of the arrow where it stands now.
  float CurrentPower() const;
  float CurPower() const { return _curPower; }
  vd::RectTransform* Arrow() const { return _arrow.Get(); }

 protected:
  void OnFirstFrame() override;

 private:
  vd::Ref<vd::RectTransform> _arrow;
  vd::Vec2 _range{0};
  float _time = 1;
  float _curPower = 0;
  vd::TweenHandle _swing;
};

}  // namespace game
