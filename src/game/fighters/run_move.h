// The fighters' run after the push: a straight move of x alone to the fight mark, or on a
// jump-path wave a path move from where the fighter stands through the stage's path points,
// at constant speed; both linear, in game time, aimed at the fighter's transform (so a win
// stops it).
#pragma once

#include "engine/core/math.h"

#include <vector>

namespace vd {
class Transform;
}

namespace game {

void RunMove(vd::Transform& fighter, bool isJumpPath, float posFight, float seconds,
             const std::vector<vd::Vec3>& path);

}  // namespace game
