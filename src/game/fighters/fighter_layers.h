// Physics layers of the fighters' parts; content/physics.json says which of them meet.
#pragma once

namespace game::layers {

inline constexpr int kVoxel = 8;
inline constexpr int kWeapon = 9;
inline constexpr int kRagdoll = 10;
inline constexpr int kHandle = 11;
// The pieces of broken weapons: they fall on the stage and the cubes and keep out of the
// weapons', the rag dolls' and the handles' way.
inline constexpr int kDebris = 12;

}  // namespace game::layers
