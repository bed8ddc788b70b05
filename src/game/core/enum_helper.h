#pragma once

#include <string>

namespace game {

// Pools by kind; no kind is named yet.
enum class TypePool : int {};

class EnumHelper {
 public:
  // Only an integer written in digits parses; any other text throws std::invalid_argument.
  static TypePool ConvertToPool(const std::string& type);
};

}  // namespace game
