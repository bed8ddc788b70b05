/*
 * Writes and reads the fixed date text. Parsing checks the length and separators, then the digits
 * of each field, then the ranges; only a text that passes all three reaches the caller's variable.
 */
#include "game/data/date_text.h"

#include <charconv>

namespace game {

std::string DateText::Format(const vd::DateTime& t) {
  char buffer[32];
  return std::string(t.Format(buffer));
}

namespace {
// Each character is checked first because from_chars alone would accept "-1" and would read "1x"
// as 1.
bool Digits(std::string_view text, size_t at, size_t count, int& out) {
  if (at + count > text.size()) return false;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return std::from_chars(text.data() + at, text.data() + at + count, out).ec == std::errc();
}

// Needs a month of 1 to 12, since it indexes the table. By the leap rule February has 29 days in
// 2000 and 2024, but 28 in 1900.
int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}
}  // namespace

bool DateText::Parse(std::string_view text, vd::DateTime& out) {
  // yyyy-MM-dd HH:mm:ss
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
    return false;
  }
  vd::DateTime t;
  if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
      !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute) || !Digits(text, 17, 2, t.second)) {
    return false;
  }
  // The month is tested before DaysInMonth uses it. Hours, minutes and seconds need no lower
  // bound, as Digits admits no sign.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
      t.minute > 59 || t.second > 59) {
    return false;
  }
  out = t;
  return true;
}

}  // namespace game
