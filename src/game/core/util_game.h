#pragma once

#include <string>

namespace game {

class UtilGame {
 public:
  // A random pronounceable name: consonant-vowel pairs, the first consonant in capitals. `len`
  // counts letter picks (one pair up to 2, two for 3 or 4, ...). Uses a generator of its own.
  static std::string GenerateName(int len);
  // Any touch currently over an interface element.
  static bool CheckTouchUI();
  // Percent roll on the shared generator: true when a draw from 0..99 is below the value.
  static bool GetRandom(int valueCheck);

  UtilGame() = delete;
};

}  // namespace game
