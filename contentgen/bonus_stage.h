// The bonus stage: a long, bright throw lane of cubes for the bonus level. The thrown body
// flies up and along +z (the launch pushes along (0, 1, 2), whatever the fighter faces), so
// the lane runs from the launch pad at the world origin out to z = 48, walled on both sides
// and at its end. Files under <out>:
//   prefabs/BonusStage.json   the stage, placed at the world origin:
//     Lane       the floor (one collider) in checkered tiles with a stripe every 5 units, the
//                side rails and the end wall
//     PickUps    RandomPositionBonusObject over the coins, the multiplier coins and the weapon
//                pick-up: their heights and sides are authored, their depths dealt at load from
//                kBonusDepths (more values than pick-ups)
//     Crates     loose crates on the lane that the body knocks over, each with a ClampPosition
//                that keeps it between the rails
//     Sun        the light; Scenery  towers of cubes beside the lane
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace contentgen {

inline constexpr const char* kBonusStagePrefab = "prefabs/BonusStage.json";
inline constexpr float kBonusLaneHalfWidth = 2.0f;
inline constexpr float kBonusLaneLength = 48.0f;

// The depths the pick-ups are dealt from.
const std::vector<float>& BonusDepths();

nlohmann::ordered_json BonusStageJson();
bool WriteBonusStage(const std::string& outDir);

}  // namespace contentgen
