/*
 * Advances game and physics time frame by frame, converts between calendar dates and second
 * counts, and answers what the device time is. BeginFrame feeds an accumulator that TakeFixedStep
 * drains one physics step at a time. Date arithmetic goes through one count of seconds since 1970
 * that ignores time zones, so AddSeconds is a conversion there and back. The device clock reads
 * one mutex-guarded override state: a fixed time wins over a source function, which wins over the
 * system clock plus offset.
 */
#include "engine/time/clock.h"

#include "engine/core/trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace vd {

// Real time takes the whole delta, while game time and the physics accumulator take the capped and
// scaled one. The cap comes before the scale: a 0.5 s frame at scale 2 adds 0.5 s of real time but
// about 0.667 s of game time.
void FrameClock::BeginFrame(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  ++_frame;
  _unscaledDelta = static_cast<float>(realDelta);
  _realTime += realDelta;
  _delta = std::min(static_cast<float>(realDelta), kMaxDelta) * _timeScale;
  _gameTime += _delta;
  _fixedAccumulator += _delta;
}

// Negative scales become 0. The comparison uses the clamped value, so going from 0 to -1 reports
// no change.
void FrameClock::SetTimeScale(float scale) {
  const float old = _timeScale;
  _timeScale = scale < 0 ? 0 : scale;
  if (_trace && _timeScale != old) _trace->TimeScaleChanged(old, _timeScale);
}

// Meant to be called until it returns false. An accumulator of 0.05 s yields two steps and keeps
// 0.01 s for later frames.
bool FrameClock::TakeFixedStep() {
  // A small tolerance so that 0.02 s of accumulated float time counts as one step.
  if (_fixedAccumulator + 1e-7 < kFixedDelta) return false;
  _fixedAccumulator -= kFixedDelta;
  _fixedTime += kFixedDelta;
  return true;
}

// --- dates ------------------------------------------------------------------------------------

namespace {
// Days from civil date, proleptic Gregorian (Howard Hinnant's algorithm).
long long DaysFromCivil(int y, int m, int d) {
  // Years are counted from 1 March, so January and February belong to the year before and the leap
  // day comes last. For 1970-01-01 this gives y = 1969, doy = 306 and a result of 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  // Subtracting 146096 before dividing rounds negative values down, which keeps doe within 0 to
  // 146096 and lets it be unsigned.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Undoes the March-based year: January and February move on to the next calendar year.
  y = static_cast<int>(yy + (m <= 2));
}

// The caller must make sure that at + count lies within the text; Parse does so by checking the
// length first. `out` is written only when every character is a digit.
bool Digits(std::string_view text, size_t at, size_t count, int& out) {
  int v = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  out = v;
  return true;
}

// `month` must be 1 to 12 because it indexes the table; Parse rejects other months before calling
// this.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// When neither `fixed` nor `source` is set, `offset` applies to the system clock.
struct ClockOverride {
  std::mutex mutex;
  DateTime (*source)() = nullptr;
  bool fixed = false;
  DateTime fixedNow;
  double offset = 0;
};

ClockOverride& Override() {
  static ClockOverride o;
  return o;
}
}  // namespace

long long DateTime::ToSeconds() const {
  return DaysFromCivil(year, month, day) * 86400LL + hour * 3600LL + minute * 60LL + second;
}

DateTime DateTime::FromSeconds(long long s, int ms) {
  // Rounds toward the earlier day so that the remainder is never negative: s = -1 gives day -1 and
  // rem = 86399, which is 1969-12-31 23:59:59.
  long long days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  long long rem = s - days * 86400;
  DateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>((rem % 3600) / 60);
  t.second = static_cast<int>(rem % 60);
  t.millisecond = ms;
  return t;
}

DateTime DateTime::AddSeconds(double seconds) const {
  double total = static_cast<double>(ToSeconds()) + millisecond / 1000.0 + seconds;
  // Together with the next line this rounds down for negative totals too: -1.5 becomes whole = -2
  // with 500 ms.
  long long whole = static_cast<long long>(total >= 0 ? total : total - 1);
  if (static_cast<double>(whole) > total) --whole;
  int ms = static_cast<int>((total - static_cast<double>(whole)) * 1000.0 + 0.5);
  // Rounding can reach a full second, which must carry over. An exact -2.0 also comes through
  // here: whole starts at -3 with 1000 ms and ends at -2 with 0.
  if (ms >= 1000) {
    ms -= 1000;
    ++whole;
  }
  return FromSeconds(whole, ms);
}

// The returned view points into the caller's buffer and lives only as long as it does.
// Milliseconds are not written.
std::string_view DateTime::Format(char (&buffer)[32]) const {
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return std::string_view(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

DateTime::TextFault DateTime::Parse(std::string_view text, DateTime& fields) {
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
    return TextFault::Form;
  }
  DateTime t;
  if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
      !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute) || !Digits(text, 17, 2, t.second)) {
    return TextFault::Form;
  }
  // Stored before the range checks so that a caller can name the bad value, as ParseDate does with
  // the month or day.
  fields = t;
  if (t.month < 1 || t.month > 12) return TextFault::Month;
  if (t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return TextFault::Day;
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return TextFault::TimeOfDay;
  return TextFault::None;
}

DateTime DeviceClock::Now() {
  double offset = 0;
  {
    auto& o = Override();
    std::lock_guard lock(o.mutex);
    // Returning here keeps the source call under the lock, so a source function must not call back
    // into DeviceClock.
    if (o.fixed) return o.fixedNow;
    if (o.source) return o.source();
    offset = o.offset;
  }
  auto now = std::chrono::system_clock::now();
  std::time_t tt = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&tt, &local);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  DateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.millisecond = static_cast<int>(ms);
  // The offset is added to the local date fields, so +86400 s gives the same time of day tomorrow,
  // even across a daylight saving change.
  return offset != 0 ? t.AddSeconds(offset) : t;
}

void DeviceClock::SetOverride(DateTime (*source)()) {
  auto& o = Override();
  std::lock_guard lock(o.mutex);
  o.source = source;
  o.fixed = false;
}

void DeviceClock::SetFixed(const DateTime& now) {
  auto& o = Override();
  std::lock_guard lock(o.mutex);
  o.fixed = true;
  o.fixedNow = now;
}

// Does nothing unless a fixed time is set.
void DeviceClock::Advance(double seconds) {
  auto& o = Override();
  std::lock_guard lock(o.mutex);
  if (o.fixed) o.fixedNow = o.fixedNow.AddSeconds(seconds);
}

void DeviceClock::SetOffset(double seconds) {
  auto& o = Override();
  std::lock_guard lock(o.mutex);
  // Now tests the fixed time and the source first, so both must be cleared for the offset to
  // count.
  o.fixed = false;
  o.source = nullptr;
  o.offset = seconds;
}

void DeviceClock::Reset() {
  auto& o = Override();
  std::lock_guard lock(o.mutex);
  o.fixed = false;
  o.source = nullptr;
  o.offset = 0;
}

}  // namespace vd
