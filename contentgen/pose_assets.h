// Pictures of poses: the icon of every authored enemy pose, rendered at each build from the
// pose files of the content folder, and a sheet of the enemies' stances to look at.
//
// Files under <out>:
//   sprites/poses/<Pose>.png   one per content assets/poses/<Pose>.json, the posed fighter
//                              seen the way the duel camera sees the enemy
//   humanoid/stances.png       every stance of EnemyStances(), named
#pragma once

#include "contentgen/humanoid.h"
#include "contentgen/image.h"
#include "contentgen/posing.h"
#include "contentgen/skins.h"

#include <optional>
#include <string>
#include <vector>

namespace contentgen {

inline constexpr int kPoseIconSize = 128;
// The body whose shape the icons show; they are drawn in their own colours, a light grey
// figure with a dark rim.
inline constexpr game::TypeSkin kPoseIconSkin = game::TypeSkin::Blue;
inline constexpr uint32_t kPoseIconGrey = 0xD5DAE1;
inline constexpr uint32_t kPoseIconRim = 0x1F2A44;

std::string PoseIconPath(const std::string& poseName);

Image RenderPoseIcon(const Rig& rig, const SkinBody& body, const RigPose& pose, int size = kPoseIconSize);

// A pose file's entries as a pose of the rig; none (with an error naming the file) when it
// is not one entry per bone.
std::optional<RigPose> ReadPoseFile(const Rig& rig, const std::string& file);

bool WritePoseIcons(const std::string& outDir, const std::string& contentDir, const Rig& rig,
                    const std::vector<SkinBody>& bodies);
bool WriteStanceSheet(const std::string& outDir, const Rig& rig, const std::vector<SkinBody>& bodies);

}  // namespace contentgen
