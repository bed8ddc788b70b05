// SlowMotionVignette: darkens the edges of the screen while the game runs slowed (the clash):
// its image's alpha follows how far the time scale is below normal speed, up to full at an
// eighth.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/ui/image.h"

namespace game {

class SlowMotionVignette : public vd::Component {
  VD_TYPE(SlowMotionVignette, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<SlowMotionVignette>& t);
  // The alpha for a time scale.
  static float AlphaFor(float timeScale);

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  vd::Ref<vd::Image> _image;
};

}  // namespace game
