// Easing curves of value animations: a curve maps the linear progress t in [0, 1] of one play
// to the eased progress. Every curve gives exactly 0 at t <= 0 and exactly 1 at t >= 1, so an
// animation lands on its end value without float drift; back and elastic curves leave [0, 1]
// in between (they overshoot and settle back).
#pragma once

#include "engine/object/type_info.h"

namespace vd {

// Declared with a name table so that components can configure an easing in scene files.
VD_ENUM(Ease, int, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine,
        InExpo, OutExpo, InOutExpo, InBack, OutBack, InOutBack, InElastic, OutElastic, InOutElastic, InBounce,
        OutBounce, InOutBounce)

// The easing used when a caller names none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float ApplyEase(Ease ease, float t);

}  // namespace vd
