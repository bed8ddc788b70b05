// The device clock as a run sets it (--now): the forms that are read, the ones refused, and
// a clock that starts elsewhere and runs on in real time.
#include "engine/time/clock_setting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using vd::ClockSetting;
using vd::DateTime;
using vd::DeviceClock;

// Adds the millisecond field as a fraction, so that two readings less than a second apart can
// still be subtracted.
double SecondsOf(const DateTime& t) { return static_cast<double>(t.ToSeconds()) + t.millisecond / 1000.0; }

class ClockSettingTest : public ::testing::Test {
 protected:
  // The clock setting is static state shared by the whole process. TearDown also runs after a
  // failed ASSERT, so a shifted clock doesn't reach the next test.
  void TearDown() override { DeviceClock::Reset(); }
};

TEST_F(ClockSettingTest, DatesAndOffsetsAreRead) {
  struct Case {
    const char* text;
    bool absolute;
    long long offset;
    DateTime at;
  };
  // The +36500d row is accepted, while +36700d is refused in the next test; the two hold the limit
  // between them.
  const Case cases[] = {
      {"+1d", false, 86400, {}},
      {"+26h", false, 26 * 3600, {}},
      {"-90m", false, -90 * 60, {}},
      {"+30s", false, 30, {}},
      {"-0s", false, 0, {}},
      {"+36500d", false, 36500LL * 86400, {}},
      {"2026-01-31 23:59:59", true, 0, {2026, 1, 31, 23, 59, 59}},
      {"2024-02-29 12:00:00", true, 0, {2024, 2, 29, 12, 0, 0}},
      {"1970-01-01 00:00:00", true, 0, {1970, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClockSetting s;
    std::string error;
    // A refused text ends the whole test here, because the fields compared below would mean
    // nothing.
    ASSERT_TRUE(vd::ParseClockSetting(c.text, s, error)) << error;
    EXPECT_EQ(s.absolute, c.absolute);
    // Only the field that the form fills is compared, so the 0 offset in the date rows is never
    // looked at.
    if (c.absolute) {
      EXPECT_EQ(s.at, c.at);
    } else {
      EXPECT_EQ(s.offsetSeconds, c.offset);
    }
  }
}

TEST_F(ClockSettingTest, OtherTextsAreRefusedWithWhatIsWrong) {
  struct Case {
    const char* text;
    const char* says;
  };
  // Shared by the texts of the wrong shape. A text of the right shape with a field out of range
  // gets a message of its own.
  const char* forms = "needs \"yyyy-MM-dd HH:mm:ss\" or an offset such as +1d, +26h, -90m or +30s";
  const Case cases[] = {
      {"", forms},
      {"tomorrow", forms},
      {"1d", forms},
      {"+d", forms},
      {"+1", forms},
      {"+1w", forms},
      {"+1.5h", forms},
      {"+-1d", forms},
      {"+1d ", forms},
      {"+1d2h", forms},
      {"2026-1-05 10:00:00", forms},
      {"2026-01-05T10:00:00", forms},
      {"2026-01-05 10:00", forms},
      {"2026-01-05", forms},
      {" 2026-01-05 10:00:00", forms},
      {"2026-13-01 00:00:00", "there is no month 13"},
      {"2026-00-01 00:00:00", "there is no month 0"},
      {"2026-02-30 10:00:00", "2026-02 has no day 30"},
      {"2023-02-29 10:00:00", "2023-02 has no day 29"},
      {"2026-04-31 10:00:00", "2026-04 has no day 31"},
      {"2026-01-01 24:00:00", "the time of day must be 00:00:00 to 23:59:59"},
      {"2026-01-01 12:60:00", "the time of day must be 00:00:00 to 23:59:59"},
      {"1969-12-31 23:59:59", "the year must be 1970 or later"},
      {"+36700d", "too far (at most 100 years either way)"},
      {"+99999999999999999999s", "too far (at most 100 years either way)"},
      {"9999-12-31 23:59:59", "too far (at most 100 years either way)"},
      {"2200-01-01 00:00:00", "too far (at most 100 years either way)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClockSetting s;
    std::string error;
    EXPECT_FALSE(vd::ParseClockSetting(c.text, s, error));
    // The whole message is compared, so a change of wording in the parser has to be repeated in
    // this table.
    EXPECT_EQ(error, c.says);
  }
}

// An offset moves the system clock; a date is where the clock starts. Either way it runs on.
TEST_F(ClockSettingTest, TheClockStartsWhereItIsSetAndRunsOn) {
  // Read before a setting is applied; it is the base for the offset check and for the reset check
  // at the end.
  const double real = SecondsOf(DeviceClock::Now());
  ClockSetting s;
  std::string error;
  ASSERT_TRUE(vd::ParseClockSetting("+26h", s, error)) << error;
  vd::ApplyClockSetting(s);
  EXPECT_NEAR(SecondsOf(DeviceClock::Now()) - real, 26 * 3600, 2.0);

  // The same setting object is parsed into again, so the date has to replace the offset. If the 26
  // hours still counted, the check of the start would be off by 93600 s.
  ASSERT_TRUE(vd::ParseClockSetting("2030-05-01 08:00:00", s, error)) << error;
  vd::ApplyClockSetting(s);
  const double start = SecondsOf(DeviceClock::Now());
  EXPECT_NEAR(start, SecondsOf(DateTime{2030, 5, 1, 8, 0, 0}), 1.0);
  // The bound below is 50 ms rather than 60, since readings in whole milliseconds may shorten the
  // difference slightly. The 5 s upper bound leaves room for a busy machine.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  const double later = SecondsOf(DeviceClock::Now());
  EXPECT_GE(later - start, 0.05) << "it runs on in real time";
  EXPECT_LT(later - start, 5.0);

  // A fixed clock (tests) replaces it; a reset goes back to the system's.
  DeviceClock::SetFixed(DateTime{2001, 2, 3, 4, 5, 6});
  EXPECT_EQ(DeviceClock::Now(), (DateTime{2001, 2, 3, 4, 5, 6}));
  DeviceClock::Reset();
  EXPECT_NEAR(SecondsOf(DeviceClock::Now()), real, 5.0);
}

}  // namespace
