/*
 * Tests two helpers that other game code depends on: the shuffle, for how many random numbers it
 * uses as well as for its result, and the dictionary that is stored as two lists. The shuffle test
 * replays the generator from the same seed to compare its state. The dictionary test goes from
 * lists to map and back.
 */
#include "engine/core/random.h"
#include "game/core/extension.h"
#include "game/core/serialized_dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Draws made by a shuffle of n items: later draws of the game see exactly n - 1 fewer.
TEST(Extension, ShuffleMakesOneDrawPerItemButTheLast) {
  for (int n : {0, 1, 2, 5, 14}) {
    SCOPED_TRACE(n);
    std::vector<int> list(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) list[static_cast<size_t>(i)] = i;
    vd::Random::Seed(77);
    game::Extension::Shuffle(list);
    int afterShuffle = vd::Random::Range(0, 1000000);
    vd::Random::Seed(77);
    // For n = 5 this skips four draws, so the fifth must equal the one made after the shuffle; for
    // 0 and 1 nothing is skipped.
    for (int i = 0; i + 1 < n; ++i) vd::Random::Range(0, 1000000);
    EXPECT_EQ(afterShuffle, vd::Random::Range(0, 1000000));
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i) << "a permutation";
  }
}

TEST(SerializedDictionary, PairsUpToTheShorterListAndTheLastDuplicateWins) {
  struct Case {
    std::vector<int> keys;
    std::vector<int> values;
    std::map<int, int> expected;
  };
  const Case cases[] = {
      {{1, 2, 1}, {10, 20, 30}, {{1, 30}, {2, 20}}},
      {{1, 2}, {10}, {{1, 10}}},
      {{}, {5}, {}},
  };
  for (const Case& c : cases) {
    game::SerializedDictionary<int, int> d;
    d.keyData = c.keys;
    d.valueData = c.values;
    d.AfterLoad("test");
    EXPECT_EQ(d.Map(), c.expected);
    // In the first case three pairs come back as two, because key 1 took 10 and then 30.
    d.BeforeStore();
    EXPECT_EQ(d.keyData.size(), c.expected.size()) << "storing rewrites the lists from the dictionary";
    EXPECT_EQ(d.valueData.size(), c.expected.size());
  }
}

}  // namespace
