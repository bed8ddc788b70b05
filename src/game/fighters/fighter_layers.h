// Physics layers of the fighters' parts, the one table of them: the generated prefabs carry
// their numbers, content/physics.json names them to say which of them meet (each is named
// to the engine under the name in kNamed).
#pragma once

namespace game::layers {

inline constexpr int kVoxel = 8;
inline constexpr int kWeapon = 9;
inline constexpr int kRagdoll = 10;
inline constexpr int kHandle = 11;
// The pieces of broken weapons: they fall on the stage and the cubes and keep out of the
// weapons', the rag dolls' and the handles' way.
inline constexpr int kDebris = 12;

struct NamedLayer {
  const char* name;
  int layer;
};
inline constexpr NamedLayer kNamed[] = {
    {"Voxel", kVoxel}, {"Weapon", kWeapon}, {"Ragdoll", kRagdoll}, {"Handle", kHandle}, {"Debris", kDebris},
};

}  // namespace game::layers
