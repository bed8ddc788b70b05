// One slot of the spin wheel: its prize's icon and count, or the mark of a prize won.
#pragma once

#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class UIItemSpinReward : public vd::Component {
  VD_TYPE(UIItemSpinReward, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIItemSpinReward>& t);

  void Init(int count);
  void Init(vd::Sprite* icon, float scaleIcon, bool isSkin, int count);
  void Received();

  bool IsReceived() const { return _goMarkReceived && _goMarkReceived->ActiveSelf(); }
  vd::Image* Icon() const { return _icon.Get(); }
  vd::Text* Label() const { return _tmp.Get(); }

 private:
  vd::Ref<vd::Image> _icon;
  vd::Ref<vd::Text> _tmp;
  vd::Ref<vd::SceneObject> _goMarkReceived;
};

}  // namespace game
