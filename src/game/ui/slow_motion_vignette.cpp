/*
 * Sets the image's alpha from the global time scale on every frame: at scale 0.5 it is 0.5 /
 * 0.875, about 0.57, and at 1 or above it is 0.
 */
#include "game/ui/slow_motion_vignette.h"

#include "engine/object/scene_object.h"
#include "engine/time/time.h"

#include <algorithm>

namespace game {

void SlowMotionVignette::Describe(vd::TypeBuilder<SlowMotionVignette>& t) { (void)t; }
VD_REGISTER(SlowMotionVignette)

float SlowMotionVignette::AlphaFor(float timeScale) { return std::clamp((1 - timeScale) / 0.875f, 0.0f, 1.0f); }

void SlowMotionVignette::OnCreate() {
  _image = vd::Ref<vd::Image>(GetComponent<vd::Image>());
  if (vd::Image* image = _image.Get()) {
    // Keeps the overlay from catching taps meant for widgets under it.
    image->SetRaycastTarget(false);
    image->SetAlpha(AlphaFor(vd::Time::Scale()));
  }
}

void SlowMotionVignette::OnFrame() {
  if (vd::Image* image = _image.Get()) image->SetAlpha(AlphaFor(vd::Time::Scale()));
}

}  // namespace game
