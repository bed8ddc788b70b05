/*
 * Rations two kinds of button by the device clock and keeps the state in the preferences, so it
 * outlives the screen. For the cooldown, a press stores an end date, and each later check compares
 * that date with the present. For the daily count, enabling the widget decides whether the stored
 * count still applies, and a press lowers it. Entries reports the state as it stands, so it has to
 * be called after ClickMe for the press to be part of what is saved.
 */
#include "game/ui/timed_buttons.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/store/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/date_text.h"

#include <fmt/format.h>

namespace game {

namespace {
vd::Preferences& Prefs() { return vd::Engine::Current().Prefs(); }

// Puts a date on one millisecond scale so that two can be subtracted: 10 seconds and 250
// milliseconds become 10250.
long long MillisecondsOf(const vd::DateTime& t) { return t.ToSeconds() * 1000 + t.millisecond; }

// An empty reference is skipped, so the boards and dots are optional, and an object already in the
// wanted state is left alone.
void SetShown(const vd::Ref<vd::SceneObject>& o, bool shown) {
  if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}
}  // namespace

// --- cooldown ------------------------------------------------------------------------------

void ButtonClockCount::Describe(vd::TypeBuilder<ButtonClockCount>& t) {
  t.Field("_hoursUnlock", &ButtonClockCount::_hoursUnlock);
  t.Field("_clockBoard", &ButtonClockCount::_clockBoard);
  t.Field("_tmpClock", &ButtonClockCount::_tmpClock);
  t.Field("_goNotify", &ButtonClockCount::_goNotify);
  t.Method("ClickMe", &ButtonClockCount::ClickMe);
}
VD_REGISTER(ButtonClockCount)

void ButtonClockCount::OnCreate() { _btn = vd::Ref<vd::Button>(GetComponent<vd::Button>()); }

vd::Button* ButtonClockCount::Btn() {
  // Asked before its object was ever active (the home screen asks the closed spin screen).
  if (!_btn) _btn = vd::Ref<vd::Button>(GetComponent<vd::Button>());
  return _btn.Get();
}

// Integer division cuts downwards: 14,399,999 ms is 239 whole minutes, which gives 239 / 60 = 3
// hours and 239 % 60 = 59 minutes, "3h59m".
std::string ButtonClockCount::TimeLeftText(long long milliseconds) {
  long long minutes = milliseconds / 60000;
  return fmt::format("{}h{}m", (minutes / 60) % 24, minutes % 60);
}

// Fails quietly on an unreadable date, while IsCanSpin logs a warning for the same text.
bool ButtonClockCount::StoredEnd(vd::DateTime& out) const {
  std::string text = Prefs().GetString(Key(), "");
  return !text.empty() && DateText::Parse(text, out);
}

bool ButtonClockCount::IsCanSpin() {
  std::string text = Prefs().GetString(Key(), "");
  if (text.empty()) return true;
  vd::DateTime end;
  if (!DateText::Parse(text, end)) {
    vd::Log::Warning("ButtonClockCount '{}': the stored end '{}' is not a date; the button is ready",
                     GetObject().Name(), text);
    return true;
  }
  long long left = MillisecondsOf(end) - MillisecondsOf(vd::DeviceClock::Now());
  // With exactly zero left the cooldown still counts as running and the label reads "0h0m"; the
  // button is ready once the end has passed.
  if (left < 0) return true;
  if (vd::Text* label = _tmpClock.Get()) label->SetText(TimeLeftText(left));
  return false;
}

// IsCanSpin runs first because it also fills the clock label, so the text is current before the
// board appears.
void ButtonClockCount::OnEnable() {
  bool ready = IsCanSpin();
  if (vd::Button* b = Btn()) b->SetInteractable(ready);
  SetShown(_clockBoard, !ready);
  // The dot says "ready": a screen built anew while the cooldown runs does not show it.
  if (!ready) SetShown(_goNotify, false);
}

// Sets the waiting look itself, as OnEnable does not run again while the screen stays open. It
// does not ask whether a cooldown is running: a second call starts the full time over from now.
void ButtonClockCount::ClickMe() {
  SetShown(_goNotify, false);
  if (vd::Button* b = Btn()) b->SetInteractable(false);
  SetShown(_clockBoard, true);
  vd::DateTime end = vd::DeviceClock::Now().AddSeconds(_hoursUnlock * 3600.0);
  if (vd::Text* label = _tmpClock.Get()) {
    label->SetText(TimeLeftText(MillisecondsOf(end) - MillisecondsOf(vd::DeviceClock::Now())));
  }
  Prefs().SetString(Key(), DateText::Format(end));
}

// The end date is an empty string while none has been stored.
PrefEntries ButtonClockCount::Entries() const { return {{Key(), Prefs().GetString(Key(), "")}}; }

// --- uses per day --------------------------------------------------------------------------

void ButtonDayCount::Describe(vd::TypeBuilder<ButtonDayCount>& t) {
  t.Field("_numberPerDay", &ButtonDayCount::_numberPerDay);
  t.Field("_tmpCount", &ButtonDayCount::_tmpCount);
  t.Method("ClickMe", &ButtonDayCount::ClickMe);
}
VD_REGISTER(ButtonDayCount)

void ButtonDayCount::OnCreate() { _btn = vd::Ref<vd::Button>(GetComponent<vd::Button>()); }

// Stores the count only; OnEnable, its caller, writes the day that goes with it.
void ButtonDayCount::Reset() {
  _curCount = _numberPerDay;
  Prefs().SetInt(KeyCount(), _curCount);
}

void ButtonDayCount::ShowCount() {
  if (vd::Text* label = _tmpCount.Get()) label->SetText(fmt::format("{} left", _curCount));
}

// The stored day is judged before the last line replaces it with the present one. Written earlier,
// it would match today each time and the count would never be refilled.
void ButtonDayCount::OnEnable() {
  const vd::DateTime now = vd::DeviceClock::Now();
  std::string text = Prefs().GetString(KeyTime(), "");
  vd::DateTime last;
  if (text.empty()) {
    Reset();
  } else if (!DateText::Parse(text, last)) {
    vd::Log::Warning("ButtonDayCount '{}': the stored day '{}' is not a date; a new day starts", GetObject().Name(),
                     text);
    Reset();
  } else if (DateText::IsAnotherDay(last, now)) {
    Reset();
  } else {
    // The fallback serves a record that has a day but no count.
    _curCount = Prefs().GetInt(KeyCount(), kMissingCount);
  }
  ShowCount();
  if (_btn) _btn->SetInteractable(_curCount > 0);
  Prefs().SetString(KeyTime(), DateText::Format(now));
}

// The guard keeps the count from going below zero. The last use takes it from 1 to 0, shows "0
// left", stores 0 and then locks the button.
void ButtonDayCount::ClickMe() {
  if (_curCount <= 0) return;
  --_curCount;
  ShowCount();
  Prefs().SetInt(KeyCount(), _curCount);
  if (_curCount == 0 && _btn) _btn->SetInteractable(false);
}

// The count comes from the field, which is 0 until OnEnable has run, while the day is read back
// from the preferences.
PrefEntries ButtonDayCount::Entries() const {
  return {{KeyCount(), _curCount}, {KeyTime(), Prefs().GetString(KeyTime(), "")}};
}

}  // namespace game
