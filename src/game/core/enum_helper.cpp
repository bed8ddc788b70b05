/*
 * Turns the text of a whole number into a pool kind, after checking that it holds only digits
 * behind an optional sign.
 */
#include "game/core/enum_helper.h"

#include <cctype>
#include <stdexcept>

namespace game {

TypePool EnumHelper::ConvertToPool(const std::string& type) {
  size_t i = 0;
  if (i < type.size() && (type[i] == '-' || type[i] == '+')) ++i;
  if (i == type.size()) throw std::invalid_argument("'" + type + "' is not a TypePool");
  for (; i < type.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(type[i])))
      throw std::invalid_argument("'" + type + "' is not a TypePool");
  }
  // Digits beyond the int range make std::stoi throw std::out_of_range.
  return static_cast<TypePool>(std::stoi(type));
}

}  // namespace game
