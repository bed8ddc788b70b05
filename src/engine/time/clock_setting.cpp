/*
 * Turns a typed clock setting into either an absolute date or a signed number of seconds, and then
 * shifts the device clock by it. The first character picks the parser, and both parsers write
 * `out` only after every check has passed, so a refused text leaves it unchanged. Applying either
 * kind ends in DeviceClock::SetOffset.
 */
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

bool ParseDate(std::string_view text, ClockSetting& out, std::string& error) {
  DateTime t;
  const DateTime::TextFault fault = DateTime::Parse(text, t);
  if (fault == DateTime::TextFault::Form) {
    error = kForms;
    return false;
  }
  // The form fault must be handled before this, since `t` holds the text's values only for the
  // other faults. A bad year is reported ahead of a bad month or day.
  if (t.year < 1970) {
    error = "the year must be 1970 or later";
    return false;
  }
  if (fault == DateTime::TextFault::Month) {
    error = fmt::format("there is no month {}", t.month);
    return false;
  }
  if (fault == DateTime::TextFault::Day) {
    error = fmt::format("{:04d}-{:02d} has no day {}", t.year, t.month, t.day);
    return false;
  }
  if (fault == DateTime::TextFault::TimeOfDay) {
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
  // The length check above leaves at least one character between sign and unit, so number.front()
  // below is valid.
  std::string_view number = text.substr(1, text.size() - 2);
  long long n = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
  // from_chars accepts a minus sign of its own, so the digit test is what refuses "+-5d".
  if (perUnit == 0 || ec == std::errc::invalid_argument || end != number.data() + number.size() ||
      !std::isdigit(static_cast<unsigned char>(number.front()))) {
    error = kForms;
    return false;
  }
  // Dividing the limit instead of multiplying n avoids overflow. For days the limit is 36600, so
  // "+36600d" passes and "+36601d" does not.
  if (ec == std::errc::result_out_of_range || n > kMaxOffset / perUnit) {
    error = "too far (at most 100 years either way)";
    return false;
  }
  out.absolute = false;
  out.offsetSeconds = (text[0] == '-' ? -n : n) * perUnit;
  return true;
}

}  // namespace

// Empty text goes to ParseDate, which refuses it with the list of accepted forms.
bool ParseClockSetting(std::string_view text, ClockSetting& out, std::string& error) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) return ParseOffset(text, out, error);
  return ParseDate(text, out, error);
}

void ApplyClockSetting(const ClockSetting& setting) {
  if (!setting.absolute) {
    DeviceClock::SetOffset(static_cast<double>(setting.offsetSeconds));
    return;
  }
  // Clears any fixed time, source or earlier offset first, so that Now returns the real clock to
  // measure from.
  DeviceClock::SetOffset(0);
  const DateTime now = DeviceClock::Now();
  const double nowSeconds = static_cast<double>(now.ToSeconds()) + now.millisecond / 1000.0;
  // Both sides are local times read the same way, so the time zone cancels out. At 12:00:00.250, a
  // setting of 12:01:00 the same day gives an offset of 59.75 s.
  DeviceClock::SetOffset(static_cast<double>(setting.at.ToSeconds()) - nowSeconds);
}

}  // namespace vd
