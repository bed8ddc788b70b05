// Dates kept in the preferences: one fixed, locale-independent text form,
// "yyyy-MM-dd HH:mm:ss" in local time, and the calendar-day comparison of the daily rules.
#pragma once

#include "engine/time/clock.h"

#include <string>
#include <string_view>

namespace game {

class DateText {
 public:
  static std::string Format(const vd::DateTime& t);
  // False when the text is not a valid date and time of that form; `out` is then unchanged.
  static bool Parse(std::string_view text, vd::DateTime& out);
  // Whole dates compared: year, month and day.
  static bool IsAnotherDay(const vd::DateTime& a, const vd::DateTime& b) {
    return a.year != b.year || a.month != b.month || a.day != b.day;
  }

  DateText() = delete;
};

}  // namespace game
