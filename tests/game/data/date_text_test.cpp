/*
 * Pins down the one text form of a date, year-month-day, a space and a 24-hour time, that Parse
 * accepts and Format writes, and checks the whole-date comparison. The tests are plain tables with
 * no fixture behind them.
 */
#include "game/data/date_text.h"

#include <gtest/gtest.h>

namespace {

using game::DateText;

TEST(DateText, ParsesOnlyTheOneFixedForm) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"2026-03-07 09:05:01", true},  {"2024-02-29 23:59:59", true},   {"2023-02-29 10:00:00", false},
      {"2026-13-01 00:00:00", false}, {"2026-00-10 00:00:00", false},  {"2026-04-31 00:00:00", false},
      {"2026-01-01 24:00:00", false}, {"2026-01-01 12:60:00", false},  {"3/7/2026 9:05:01 AM", false},
      {"2026-03-07T09:05:01", false}, {"2026-03-07 09:05:01 ", false}, {"", false},
      {"2026-+3-07 09:05:01", false},
  };
  for (const Case& c : cases) {
    vd::DateTime t;
    // A year that no case text contains, so a failed parse that had already written part of its
    // result, such as 2023 from the invalid 2023-02-29, would show.
    t.year = 1999;
    EXPECT_EQ(DateText::Parse(c.text, t), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(t.year, 1999) << "unchanged on failure: " << c.text;
    }
  }
}

TEST(DateText, FormatAndParseRoundTrip) {
  // The seventh field stays 0 because the text ends at the seconds and could not carry it back.
  vd::DateTime t{2026, 12, 31, 23, 4, 5, 0};
  EXPECT_EQ(DateText::Format(t), "2026-12-31 23:04:05");
  vd::DateTime back;
  ASSERT_TRUE(DateText::Parse(DateText::Format(t), back));
  EXPECT_EQ(back, t);
}

TEST(DateText, AnotherDayComparesWholeDates) {
  struct Case {
    vd::DateTime a, b;
    bool another;
  };
  const Case cases[] = {
      {{2026, 3, 7, 0, 0, 1, 0}, {2026, 3, 7, 23, 59, 59, 0}, false},
      {{2026, 3, 7, 23, 59, 59, 0}, {2026, 3, 8, 0, 0, 0, 0}, true},
      {{2026, 3, 7, 12, 0, 0, 0}, {2026, 4, 7, 12, 0, 0, 0}, true},  // same day of the month, another month
      {{2025, 3, 7, 12, 0, 0, 0}, {2026, 3, 7, 12, 0, 0, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(DateText::IsAnotherDay(c.a, c.b), c.another);
}

}  // namespace
