// The pose authoring run: the generated fighter (prefabs/Fighter.json of a previous build) is
// put in every stance of EnemyStances() bone by bone, the pose recorder (SavePoseHelper)
// records each one from the fighter's rig and writes it as
// <content>/assets/poses/<Stance>.json, with its icon at sprites/poses/<Stance>.png (the
// build renders the icons again from the files). The poses are authored content: commit them.
#pragma once

#include "contentgen/humanoid.h"
#include "contentgen/skins.h"

#include <string>
#include <vector>

namespace contentgen {

bool AuthorEnemyPoses(const std::string& outDir, const std::string& contentDir, const Rig& rig,
                      const std::vector<SkinBody>& bodies);

}  // namespace contentgen
