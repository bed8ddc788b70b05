/*
 * Checks integers against their text with a separator between groups of three digits, then the
 * same grouping with a separator the caller picks.
 */
#include "engine/core/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(FormatThousands, GroupsDigitsInThreesFromTheRight) {
  struct Case {
    int64_t value;
    const char* text;
  };
  // The minimum has a magnitude that int64_t cannot hold, so code that simply negates the value
  // first would overflow.
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {12500, "12,500"},
      {100000, "100,000"},
      {1000000, "1,000,000"},
      {-1, "-1"},
      {-2500, "-2,500"},
      {-999999, "-999,999"},
      {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(vd::FormatThousands(c.value), c.text) << c.value;
  EXPECT_EQ(vd::FormatThousands(1234567, '.'), "1.234.567");
}

}  // namespace
