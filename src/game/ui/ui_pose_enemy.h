// UIPoseEnemy: the card that shows the icon of the pose the enemy takes.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"

namespace game {

class UIPoseEnemy : public vd::Component {
  VD_TYPE(UIPoseEnemy, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIPoseEnemy>& t);

  void Show(vd::Sprite* sprPose);
  void Hide();
  vd::Image* PoseImage() const { return _imgPose.Get(); }

 private:
  vd::Ref<vd::Image> _imgPose;
};

}  // namespace game
