#include "engine/time/clock.h"

#include <gtest/gtest.h>

namespace {

using Fault = vd::DateTime::TextFault;

// The one text form of a date and time, read for the preferences and for --now: which field is
// wrong, and the fields read so that a caller can say so.
TEST(DateTimeText, NamesTheFieldThatIsWrongAndKeepsWhatItRead) {
  struct Case {
    const char* text;
    Fault fault;
    vd::DateTime fields;  // as read (the untouched sentinel below on a fault of form)
  };
  const vd::DateTime sentinel{1999, 9, 9, 9, 9, 9, 0};
  const Case cases[] = {
      {"2024-02-29 23:59:59", Fault::None, {2024, 2, 29, 23, 59, 59, 0}},
      {"0001-01-01 00:00:00", Fault::None, {1, 1, 1, 0, 0, 0, 0}},
      {"2026-13-01 00:00:00", Fault::Month, {2026, 13, 1, 0, 0, 0, 0}},
      {"2026-00-10 00:00:00", Fault::Month, {2026, 0, 10, 0, 0, 0, 0}},
      {"2023-02-29 10:00:00", Fault::Day, {2023, 2, 29, 10, 0, 0, 0}},
      {"1900-02-29 10:00:00", Fault::Day, {1900, 2, 29, 10, 0, 0, 0}},
      {"2000-02-29 10:00:00", Fault::None, {2000, 2, 29, 10, 0, 0, 0}},
      {"2026-04-00 00:00:00", Fault::Day, {2026, 4, 0, 0, 0, 0, 0}},
      {"2026-01-01 24:00:00", Fault::TimeOfDay, {2026, 1, 1, 24, 0, 0, 0}},
      {"2026-01-01 12:00:60", Fault::TimeOfDay, {2026, 1, 1, 12, 0, 60, 0}},
      {"2026-03-07T09:05:01", Fault::Form, sentinel},
      {"2026-03-07 09:05:01 ", Fault::Form, sentinel},
      {"2026-+3-07 09:05:01", Fault::Form, sentinel},
      {"", Fault::Form, sentinel},
  };
  for (const Case& c : cases) {
    vd::DateTime t = sentinel;
    EXPECT_EQ(vd::DateTime::Parse(c.text, t), c.fault) << c.text;
    EXPECT_EQ(t, c.fields) << c.text;
  }
}

}  // namespace
