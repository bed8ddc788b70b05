// Output of the humanoid generator: an intermediate JSON form that the asset step turns into
// the engine's skinned meshes and prefabs, plus textures and a contact sheet.
//
// Files under <out>/humanoid/:
//   rig.json               the shared skeleton
//   skins/<Skin>.json      one voxel body per skin, <Skin> spelt as the skin enumeration
//   skins/<Skin>.png       that skin's texture (the colours are baked from it)
//   contact_sheet.png      every skin side by side, for a look
//
// Numbers: vectors are arrays [x, y, z], quaternions [x, y, z, w], matrices 16 numbers in
// column order (column 3 holds the translation); all in skin space (left-handed, y up, the
// figure faces +z, soles on y = 0). Floats are written in their shortest exact form.
//
// rig.json:
//   "root": name of the rig root object (no bone of its own, at the skin origin)
//   "bones": in rig order (depth first, parents first), which is also the bind-pose order:
//     {"name", "parent" (bone name, or the root's name), "parentIndex" (-1 for the root),
//      "localPosition", "localRotation", "bindPose" (inverse of the bone's skin-space matrix
//      at bind), "tail" (skin-space end of the bone)}
//
// skins/<Skin>.json:
//   "skin", "cubeSize", "texture" (file name beside it), "bones" (names in bind-pose order),
//   "leftHandVertex" (4), "rightHandVertex" (159), "bakeShift" (where the cubes sit in the
//   reference mesh the colours were baked from),
//   and per vertex, in vertex order, one cube each: "positions" (cube centres), "uvs" (into
//   the texture; v up, (0, 0) the lower left corner), "boneIndices" and "boneWeights" (four
//   each; the weights sum to 1, unused slots are bone 0 with weight 0), "colors" [r, g, b, a]
//   in 0..1.
#pragma once

#include "contentgen/humanoid.h"
#include "contentgen/skins.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace contentgen {

nlohmann::ordered_json RigToJson(const Rig& rig);
nlohmann::ordered_json SkinToJson(const Rig& rig, const SkinBody& body);

// Every skin in TypeSkin order, in tiles with its name.
Image RenderContactSheet(const std::vector<SkinBody>& bodies);

// Writes every file listed above; logs each failure naming the file, returns false on any.
// Writes a text file, making its folders; false (with an error line) when it fails.
bool WriteFile(const std::filesystem::path& path, const std::string& text);

bool WriteHumanoidContent(const std::string& outDir, const Rig& rig, const std::vector<SkinBody>& bodies);

}  // namespace contentgen
