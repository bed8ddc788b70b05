// The stage maps' geometry: the arena floor, its props, the far backdrop, the jump-path cliffs,
// the winter map's cliffs and the trap models, each a mesh of coloured cubes (only the faces
// that show, one colour per cube), and one prefab per map that the authored stage scene
// places. The gameplay parts (traps, paths, the stage's managers, the light) are authored in
// content/scenes/<Map>.json.
//
// Files under <out>:
//   assets/meshes/stages/<Map>_<Part>.json   Ground, Props, Backdrop, Cliffs, TrapUp, TrapDown,
//                                            and on Forest_Winter WinterCliffL, WinterCliffR
//   prefabs/Stages/<Map>.json                Stage_<Map> [stage]
//     ├─ Ground [ground]     the floor, with a static collider whose top is y = 0
//     ├─ Props [props], Backdrop [backdrop]
//     ├─ Cliffs [cliffs]     inactive: ledges topped at y = 2.5 behind both home marks, with
//     │                      static colliders
//     └─ WinterCliffL/R [winterCliffL]/[winterCliffR]   Forest_Winter only, inactive
//
// Layout (world units; the duel runs along x, the player on the left): the floor spans x
// -10..10 and z -4.5..9 with a worn lane along z = 0; nothing stands on the lane or within
// 1.5 of it in depth, where the fighters and the traps are. Trap models sit at their object's
// origin: the upper one a spiked bar at 1.45-1.75 between two posts at z = +-1.65, the lower
// one a row of spikes 0-0.3 high, both 3 deep.
#pragma once

#include "engine/core/math.h"
#include "engine/serial/codec.h"
#include "game/data/types.h"

#include <string>
#include <vector>

namespace contentgen {

std::string StagePrefabPath(game::TypeMap map);
std::string StageMeshPath(game::TypeMap map, const std::string& part);

bool WriteStageAssets(const std::string& outDir);

// Cubes of one size, for the pictures of a map.
struct StageCubes {
  std::vector<vd::Vec3> centres;
  std::vector<vd::Color> colors;
  float cubeSize = 1;
};
// A small island of the map's ground with its typical props: the model of the map's icon.
StageCubes MapIconCubes(game::TypeMap map);

}  // namespace contentgen
