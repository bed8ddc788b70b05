// The device clock as a person sets it for one run (--now), to see tomorrow's reward or an
// expired cooldown: a local date and time "yyyy-MM-dd HH:mm:ss", or an offset from the real
// clock made of a sign, a whole number and a unit (d, h, m or s): "+1d", "+26h", "-90m",
// "+30s". Either way the clock runs on in real time from there.
#pragma once

#include "engine/time/clock.h"

#include <string>
#include <string_view>

namespace vd {

struct ClockSetting {
  bool absolute = false;
  DateTime at;                  // absolute: the date and time the run starts at
  long long offsetSeconds = 0;  // otherwise: how far the real clock is moved
};

// False with what is wrong in `error` (the accepted forms are named there).
bool ParseClockSetting(std::string_view text, ClockSetting& out, std::string& error);

// Moves the device clock (DeviceClock::SetOffset); an absolute setting is measured from now.
void ApplyClockSetting(const ClockSetting& setting);

}  // namespace vd
