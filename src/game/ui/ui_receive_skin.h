#pragma once

#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"

namespace game {

// The reveal of a won skin or weapon: its icon grows in for a second, and it goes after two.
class UIReceiveSkin : public vd::Component {
  VD_TYPE(UIReceiveSkin, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIReceiveSkin>& t);
  static constexpr float kShowSeconds = 2.0f;
  void Show(vd::Sprite* sprite);

 protected:
  void OnDisable() override;

 private:
  vd::Routine IE_Hide();
  vd::Ref<vd::Image> _imgSkin;
  vd::Ref<vd::Transform> _center;
};

}  // namespace game
