// Where the fighters stand along the duel line, for the player (the enemy's marks mirror
// them at +x): at home (the home screen), at the start of the duel, where a straight run ends,
// and where a winner celebrates. Jump-path waves put the fighters on the cliffs at home.
// The gameplay scene configures the fighters with these values; the stage content keeps its
// traps clear of them.
#pragma once

#include "engine/core/math.h"

namespace game::marks {

inline constexpr float kHomeX = -3.5f;
inline constexpr float kStartX = -2.5f;
inline constexpr float kFightX = -0.45f;
inline constexpr vd::Vec3 kWin{0, 0, 0};
// The level controller's placement on jump-path waves.
inline constexpr float kJumpHomeY = 2.5f;

inline constexpr vd::Vec3 Player(float x, float y = 0) { return {x, y, 0}; }
inline constexpr vd::Vec3 Enemy(float x, float y = 0) { return {-x, y, 0}; }

}  // namespace game::marks
