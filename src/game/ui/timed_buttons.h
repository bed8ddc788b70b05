// Timed buttons: two widgets that ration a button by time, keeping their state in the
// preferences under a fixed prefix followed by the name of the button's object (renaming the
// object starts it afresh).
//
// ButtonClockCount: a cooldown. A press starts a cooldown of `_hoursUnlock` hours during which
// the button cannot be pressed and its clock board shows the time left ("3h59m"). The end of
// the cooldown is stored under "ButtonClockCount" + name. The widget does not tick: the label
// changes when it is enabled again or asked whether it is ready.
//
// ButtonDayCount: a number of uses per calendar day, "N left" on the button; none left and the
// button cannot be pressed. "ButtonDayTime" + name holds when it was last enabled,
// "ButtonDayCount" + name the uses left that day.
//
// Neither does the button's work. Each ClickMe is called by the handler of the button's work
// once that delivered (a spin that started, an advertisement that granted its reward), never
// for a press that gave nothing; the handler saves the widget's Entries() with the reward, as
// one step. Dates are kept as "yyyy-MM-dd HH:mm:ss" local time; a stored date that does not
// read back counts as ready (cooldown) or as a new day (uses), with a warning.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/save_data.h"

#include <string>

namespace game {

class ButtonClockCount : public vd::Component {
  VD_TYPE(ButtonClockCount, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ButtonClockCount>& t);

  std::string Key() const { return "ButtonClockCount" + GetObject().Name(); }
  // True when no cooldown is stored or it has run out; otherwise writes the time left into
  // the clock label and returns false. Works on a widget whose object is inactive too.
  bool IsCanSpin();
  // Starts the cooldown.
  void ClickMe();
  // What the widget keeps in the preferences now.
  PrefEntries Entries() const;

  // "3h59m": hours and minutes of a span, whole days dropped, seconds cut.
  static std::string TimeLeftText(long long milliseconds);
  // The cooldown's end as stored, when there is one that reads back.
  bool StoredEnd(vd::DateTime& out) const;

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  vd::Button* Btn();

  int _hoursUnlock = 4;
  vd::Ref<vd::SceneObject> _clockBoard;
  vd::Ref<vd::Text> _tmpClock;
  vd::Ref<vd::SceneObject> _goNotify;
  vd::Ref<vd::Button> _btn;
};

class ButtonDayCount : public vd::Component {
  VD_TYPE(ButtonDayCount, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ButtonDayCount>& t);

  // Uses of a day whose count was lost.
  static constexpr int kMissingCount = 5;

  std::string KeyTime() const { return "ButtonDayTime" + GetObject().Name(); }
  std::string KeyCount() const { return "ButtonDayCount" + GetObject().Name(); }
  int CurCount() const { return _curCount; }
  // Uses one of today's uses.
  void ClickMe();
  // What the widget keeps in the preferences now.
  PrefEntries Entries() const;

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  void Reset();
  void ShowCount();

  int _numberPerDay = 5;
  vd::Ref<vd::Text> _tmpCount;
  vd::Ref<vd::Button> _btn;
  int _curCount = 0;
};

}  // namespace game
