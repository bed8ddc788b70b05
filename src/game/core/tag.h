// The names of the physics tags that contact code compares.
#pragma once

namespace game {

class Tag {
 public:
  static constexpr const char* Player = "Player";
  static constexpr const char* Voxel = "Voxel";
  static constexpr const char* Trap = "Trap";
  static constexpr const char* Shield = "Shield";
  static constexpr const char* Weapon = "Weapon";
  Tag() = delete;
};

}  // namespace game
