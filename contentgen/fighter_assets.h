// The fighters as engine content, made from the humanoid and the skins. Files under <out>:
//   assets/meshes/<Skin>.json         the hidden skinned mesh of each voxel body (base64 arrays)
//   assets/materials/Voxel.json       the cubes' material
//   sprites/handles/Idle.json, Held.json (and their PNGs)  the limb handles' markers
//   assets/anims/...                  clips and controller (anims.h)
//   prefabs/FighterSkins/<Skin>.json  one skin under its own wrapper (the template below)
//   prefabs/Fighter.json              a fighter: the 14 skins, the skin switch, the name
//                                     label and the death effect
//
// One skin, below its wrapper (ids in the prefab file in brackets):
//   Wrap_<Skin> [wrap]
//   └─ Skin_<Skin> [skin]  CharacterSkin, Animator          (inactive; the fighter switches one on)
//      ├─ Skeleton [skeleton]  CharacterRig: the 17 bones in rig order
//      │  └─ Hips ... every bone with a CharacterIK, named and ordered as the rig
//      │        LeftHand ─ WeaponLeft [anchorL], RightHand ─ WeaponRight [anchorR]
//      ├─ Body [body]  SkinnedMeshRenderer (hidden), CharacterVoxel
//      │  └─ Voxel [v0 .. v<N-1>]  one per vertex, in vertex order: Voxel, MeshRenderer cube,
//      │                         box collider, kinematic rigid body, scale 0.1, tag "Voxel",
//      │                         voxel layer
//      └─ Handles [handles]  CharacterDummyPoint (inactive; turned by -90 degrees about y, so that
//         │                  the markers face the camera when the fighter faces +x)
//         └─ HandL, HandR, LegL, LegR, Head, Pelvic, Hip, WeaponL, WeaponR (the last two
//            inactive): a limb handle each on the handle layer with a sphere collider and a
//            Marker child with the sprite renderer
// The weapon anchors hang below the hands so that they turn with them; the body moves only
// their positions. HeadMarker (on Head), PelvisMarker (on Spine) and WeaponMarkerL/R (on the
// hands) are where the head, pelvis and weapon handles rest. Anchors and markers carry no
// CharacterIK: the rig's list is the bones alone. The handles are tuned for a fighter that
// faces +x, as the player does: both elbows bend down, both knees forward.
#pragma once

#include "contentgen/humanoid.h"
#include "contentgen/skins.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace contentgen {

// Content paths.
std::string SkinMeshPath(const SkinBody& body);
std::string SkinPrefabPath(const SkinBody& body);
inline constexpr const char* kFighterPrefab = "prefabs/Fighter.json";
inline constexpr const char* kVoxelMaterial = "assets/materials/Voxel.json";
inline constexpr const char* kHandleIdleSprite = "sprites/handles/Idle.json";
inline constexpr const char* kHandleHeldSprite = "sprites/handles/Held.json";

nlohmann::json SkinMeshJson(const Rig& rig, const SkinBody& body);
nlohmann::ordered_json SkinPrefabJson(const Rig& rig, const SkinBody& body);
// `defaultSkin` is the one authored switched on.
nlohmann::ordered_json FighterPrefabJson(const std::vector<SkinBody>& bodies, game::TypeSkin defaultSkin);

bool WriteFighterAssets(const std::string& outDir, const Rig& rig, const std::vector<SkinBody>& bodies);

}  // namespace contentgen
