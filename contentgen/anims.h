// The fighters' animations: keyframed clips of every bone of the shared rig and the
// controller that plays them.
//
// Files under <out>/assets/anims/:
//   Idle, Pose, Run, Dance, IdleAction0 .. IdleAction3 (.json)   the clips
//   Fighter.json                                                the controller
//
// The controller's parameters: triggers "idle_actions" (any state to Idle, also from Idle
// itself, so a fired trigger never waits), "pose" (to Pose: a strike into a held stance),
// "run", "dance" (any state to those loops) and "idle_action" with the integer
// "idle_action_index" (0 to 3: from Idle to IdleAction<n>, which goes back to Idle when it
// has played once). It starts in Idle.
#pragma once

#include "contentgen/humanoid.h"
#include "contentgen/posing.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace contentgen {

struct ClipKey {
  float time = 0;
  RigPose pose;
};

struct ClipDef {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<ClipKey> keys;
};

std::vector<ClipDef> FighterClips(const Rig& rig);
nlohmann::ordered_json ClipToJson(const Rig& rig, const ClipDef& clip);
nlohmann::ordered_json FighterControllerJson();

// The stance the intro's "pose" ends in, which the player's handles start from.
Stance ReadyStance();

}  // namespace contentgen
