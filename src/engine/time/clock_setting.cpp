#include "engine/time/clock_setting.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <ctime>

namespace vd {
namespace {

constexpr const char* kForms = "needs \"yyyy-MM-dd HH:mm:ss\" or an offset such as +1d, +26h, -90m or +30s";
// A run a hundred years away is a typing mistake, and the date arithmetic stays in range.
constexpr long long kMaxOffset = 100LL * 366 * 86400;

bool Digits(std::string_view text, size_t at, size_t count, int& out) {
  if (at + count > text.size()) return false;
  int v = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    v = v * 10 + (text[i] - '0');
  }
  out = v;
  return true;
}

int DaysIn(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool ParseDate(std::string_view text, ClockSetting& out, std::string& error) {
  // yyyy-MM-dd HH:mm:ss
  DateTime t;
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':' || !Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
      !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute) || !Digits(text, 17, 2, t.second)) {
    error = kForms;
    return false;
  }
  if (t.year < 1970) {
    error = "the year must be 1970 or later";
    return false;
  }
  if (t.month < 1 || t.month > 12) {
    error = fmt::format("there is no month {}", t.month);
    return false;
  }
  if (t.day < 1 || t.day > DaysIn(t.year, t.month)) {
    error = fmt::format("{:04d}-{:02d} has no day {}", t.year, t.month, t.day);
    return false;
  }
  if (t.hour > 23 || t.minute > 59 || t.second > 59) {
    error = "the time of day must be 00:00:00 to 23:59:59";
    return false;
  }
  // Bound like an offset: measured from the real clock (UTC against local time is a day at most).
  if (std::llabs(t.ToSeconds() - static_cast<long long>(std::time(nullptr))) > kMaxOffset) {
    error = "too far (at most 100 years either way)";
    return false;
  }
  out.absolute = true;
  out.at = t;
  return true;
}

bool ParseOffset(std::string_view text, ClockSetting& out, std::string& error) {
  // [+-] digits unit
  if (text.size() < 3) {
    error = kForms;
    return false;
  }
  const char unit = text.back();
  long long perUnit = unit == 'd' ? 86400 : unit == 'h' ? 3600 : unit == 'm' ? 60 : unit == 's' ? 1 : 0;
  std::string_view number = text.substr(1, text.size() - 2);
  long long n = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
  if (perUnit == 0 || ec == std::errc::invalid_argument || end != number.data() + number.size() ||
      !std::isdigit(static_cast<unsigned char>(number.front()))) {
    error = kForms;
    return false;
  }
  if (ec == std::errc::result_out_of_range || n > kMaxOffset / perUnit) {
    error = "too far (at most 100 years either way)";
    return false;
  }
  out.absolute = false;
  out.offsetSeconds = (text[0] == '-' ? -n : n) * perUnit;
  return true;
}

}  // namespace

bool ParseClockSetting(std::string_view text, ClockSetting& out, std::string& error) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) return ParseOffset(text, out, error);
  return ParseDate(text, out, error);
}

void ApplyClockSetting(const ClockSetting& setting) {
  if (!setting.absolute) {
    DeviceClock::SetOffset(static_cast<double>(setting.offsetSeconds));
    return;
  }
  DeviceClock::SetOffset(0);
  const DateTime now = DeviceClock::Now();
  const double nowSeconds = static_cast<double>(now.ToSeconds()) + now.millisecond / 1000.0;
  DeviceClock::SetOffset(static_cast<double>(setting.at.ToSeconds()) - nowSeconds);
}

}  // namespace vd
