#pragma once

namespace game {

class Constrains {
 public:
  // Every fifth level is marked on the level progress row.
  static constexpr int CountLevelPerMap = 5;
  // The best deal may follow a won level whose new index is a multiple of this.
  static constexpr int CountLevelToGetBestDeal = 6;
  Constrains() = delete;
};

}  // namespace game
