#include "game/core/util_game.h"

#include "engine/app/engine.h"
#include "engine/core/random.h"
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <random>

namespace game {

std::string UtilGame::GenerateName(int len) {
  // A fresh generator per call, apart from the shared one; its seed comes from the run's seed
  // sequence, so calls in quick succession differ and a run with a given seed repeats.
  std::mt19937 gen(vd::Random::NextStreamSeed());
  static constexpr std::array<const char*, 22> kConsonants = {"b", "c", "d", "f", "g", "h",  "j",  "k", "l", "m", "l",
                                                              "n", "p", "q", "r", "s", "sh", "zh", "t", "v", "w", "x"};
  static constexpr std::array<const char*, 7> kVowels = {"a", "e", "i", "o", "u", "ae", "y"};
  auto pick = [&](auto& table) {
    return std::string(table[std::uniform_int_distribution<size_t>(0, table.size() - 1)(gen)]);
  };

  std::string first = pick(kConsonants);
  std::transform(first.begin(), first.end(), first.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  std::string name = first + pick(kVowels);
  if (len >= 3) {
    int picks = 2;
    do {
      name += pick(kConsonants);
      name += pick(kVowels);
      picks += 2;
    } while (picks < len);
  }
  return name;
}

bool UtilGame::CheckTouchUI() {
  if (!vd::Engine::HasCurrent()) return false;
  const vd::Input& input = vd::Engine::Current().GetInput();
  for (const vd::Touch& t : input.Touches()) {
    if (input.IsPointerOverWidget(t.fingerId)) return true;
  }
  return false;
}

bool UtilGame::GetRandom(int valueCheck) { return vd::Random::Range(0, 100) < valueCheck; }

}  // namespace game
