// The timed buttons against the injected device clock: the cooldown's label and readiness
// over time, a press, a stored date that does not read back; the uses per day over a day, a
// new day, the same day of the next month and a lost count.
#include "meta_fixture.h"

#include "engine/ui/button.h"
#include "game/data/date_text.h"
#include "game/ui/timed_buttons.h"

#include <gtest/gtest.h>

namespace metatest {
namespace {

using game::ButtonClockCount;
using game::ButtonDayCount;

// Two buttons under the canvas, switched off until a test switches them on (the widgets read
// the preferences when enabled).
MetaOptions TimedScene(vd::DateTime now, std::function<void(game::DataManager&)> before = {}) {
  // Each test passes the moment the device clock starts at. The optional hook is where a test
  // seeds stored preferences, which have to be in place before a widget is enabled and reads them.
  MetaOptions o;
  o.now = now;
  // Each button's onClick names ClickMe on its own object, so a tap runs the same route as in a
  // game scene. The board starts inactive, so a test that sees it shown knows the widget switched
  // it on. The second button sits 400 units lower and both are 150 high, so a tap on one cannot
  // land on the other.
  o.canvasObjects = {
      R"({"id": "clockButton", "name": "FreeSpin", "active": false, "transform": {"type": "RectTransform", "sizeDelta": [400, 150]},
          "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "clockButton", "component": "ButtonClockCount", "method": "ClickMe"}]},
                         {"type": "ButtonClockCount", "_clockBoard": "board", "_tmpClock": "clock", "_goNotify": "notify"}],
          "children": [{"id": "board", "active": false, "transform": {"type": "RectTransform"},
                        "children": [{"id": "clock", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]}]},
                       {"id": "notify", "transform": {"type": "RectTransform"}}]})",
      R"({"id": "dayButton", "name": "AdSpin", "active": false, "transform": {"type": "RectTransform", "anchoredPosition": [0, -400], "sizeDelta": [400, 150]},
          "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "dayButton", "component": "ButtonDayCount", "method": "ClickMe"}]},
                         {"type": "ButtonDayCount", "_numberPerDay": 3, "_tmpCount": "left"}],
          "children": [{"id": "left", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]}]})"};
  o.before = std::move(before);
  return o;
}

// Stored dates in the tables below are chosen relative to this moment.
const vd::DateTime kNoon{2024, 5, 1, 12, 0, 0, 0};

// The label cuts down to whole minutes and drops whole days: 25 hours read "1h0m", and 100 ms less
// than four hours already read "3h59m". 59 seconds read "0h0m", so that label does not mean the
// time is up.
TEST(TimeLeftText, HoursAndMinutesWithoutDaysOrSeconds) {
  struct Case {
    long long ms;
    const char* text;
  };
  const Case cases[] = {
      {4LL * 3600 * 1000, "4h0m"}, {4LL * 3600 * 1000 - 100, "3h59m"},          {25LL * 3600 * 1000, "1h0m"},
      {59 * 1000, "0h0m"},         {(2 * 3600 + 5 * 60 + 59) * 1000LL, "2h5m"}, {0, "0h0m"}};
  for (const Case& c : cases) EXPECT_EQ(ButtonClockCount::TimeLeftText(c.ms), c.text) << c.ms;
}

class Cooldown : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, which would otherwise use widgets of
  // a scene that did not load.
  void SetUp() override { ASSERT_TRUE(run.Loaded()); }
  ButtonClockCount* Widget() { return run.Get<ButtonClockCount>("FreeSpin"); }
  vd::Button* Btn() { return run.Get<vd::Button>("FreeSpin"); }
  bool BoardShown() { return run.Find("FreeSpin/board")->ActiveSelf(); }
  // The stored end takes effect on the button and the board only when the widget is enabled.
  // Switching off first makes the second call a real change even if the object was already on.
  void Enable() {
    run.Find("FreeSpin")->SetActive(false);
    run.Find("FreeSpin")->SetActive(true);
  }
  // GoogleTest builds a new fixture for each test, so clock and preferences start afresh every
  // time.
  MetaRun run{TimedScene(kNoon)};
};

TEST_F(Cooldown, APressStartsFourHoursThatOnlyTheNextEnablingNotices) {
  Enable();
  EXPECT_TRUE(Btn()->Interactable());
  EXPECT_FALSE(BoardShown());
  ASSERT_TRUE(run.Tap("FreeSpin"));
  EXPECT_FALSE(Btn()->Interactable());
  EXPECT_TRUE(BoardShown());
  EXPECT_FALSE(run.Find("FreeSpin/notify")->ActiveSelf());
  EXPECT_EQ(run.TextOf("FreeSpin/board/clock"), "4h0m") << "the fixed clock did not move between the two readings";
  // The press stores the end of the wait, not its start: 12:00 plus four hours.
  EXPECT_EQ(run.Prefs().GetString("ButtonClockCountFreeSpin"), "2024-05-01 16:00:00");

  // 3630 seconds bring the clock to 13:00:30, leaving 2:59:30, which is cut to "2h59m". IsCanSpin
  // has to be asked before the label is read, because asking rewrites it.
  vd::DeviceClock::Advance(60 * 60 + 30);
  EXPECT_FALSE(Widget()->IsCanSpin());
  EXPECT_EQ(run.TextOf("FreeSpin/board/clock"), "2h59m");
  // Now it is 16:00:30, half a minute past the stored end.
  vd::DeviceClock::Advance(3 * 3600);
  EXPECT_TRUE(Widget()->IsCanSpin());
  EXPECT_FALSE(Btn()->Interactable()) << "the button changes only when the widget is enabled again";
  Enable();
  EXPECT_TRUE(Btn()->Interactable());
  EXPECT_FALSE(BoardShown());
}

TEST_F(Cooldown, TheStoredEndDecidesReadiness) {
  struct Case {
    const char* what;
    std::string stored;
    bool ready;
    const char* label;
  };
  // The end must lie strictly in the past: at the very moment itself the button still cools and
  // shows "0h0m". A date that cannot be parsed counts as no cooldown, so a damaged entry does not
  // lock the button. A null label means the text is not checked.
  const Case cases[] = {
      {"nothing stored", "", true, nullptr},
      {"one second ago", "2024-05-01 11:59:59", true, nullptr},
      {"this very moment", "2024-05-01 12:00:00", false, "0h0m"},
      {"in 90 minutes", "2024-05-01 13:30:00", false, "1h30m"},
      {"25 hours ahead (the clock was set back)", "2024-05-02 13:00:00", false, "1h0m"},
      {"not a date", "01/05/2024 13:00", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run.Prefs().SetString("ButtonClockCountFreeSpin", c.stored);
    // All rows share one scene, so the dash keeps a label left by an earlier row from passing for
    // this one.
    run.Find("FreeSpin/board/clock")->GetComponent<vd::Text>()->SetText("-");
    Enable();
    EXPECT_EQ(Widget()->IsCanSpin(), c.ready);
    EXPECT_EQ(Btn()->Interactable(), c.ready);
    EXPECT_EQ(BoardShown(), !c.ready);
    if (!c.ready) {
      EXPECT_FALSE(run.Find("FreeSpin/notify")->ActiveSelf()) << "no ready dot on a cooling button";
    }
    if (c.label) {
      EXPECT_EQ(run.TextOf("FreeSpin/board/clock"), c.label);
    }
  }
}

TEST(CooldownClosed, AskingAWidgetThatWasNeverEnabledWritesItsLabel) {
  // The end is stored through the hook because nothing in this test enables the widget. 15:10 less
  // 12:00 gives the "3h10m" below.
  MetaRun run(TimedScene(kNoon, [](game::DataManager&) {
    vd::Engine::Current().Prefs().SetString("ButtonClockCountFreeSpin", "2024-05-01 15:10:00");
  }));
  auto* widget = run.Find("FreeSpin")->GetComponent<ButtonClockCount>();
  ASSERT_NE(widget, nullptr);
  EXPECT_FALSE(widget->IsCanSpin());
  EXPECT_EQ(run.TextOf("FreeSpin/board/clock"), "3h10m");
}

struct DayCase {
  const char* name;
  std::string storedTime;  // empty: none
  int storedCount;         // -1: none
  vd::DateTime now;
  int expect;
};

// GoogleTest finds this by the type's namespace and prints the row's name in a failure instead of
// its raw bytes.
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

class UsesPerDay : public ::testing::TestWithParam<DayCase> {};

TEST_P(UsesPerDay, AnEnablingCountsTheDayItFinds) {
  const DayCase c = GetParam();
  // The key is left unset for an empty time or a count of -1, which differs from a stored 0: that
  // is a day already used up.
  MetaRun run(TimedScene(c.now, [&](game::DataManager&) {
    auto& prefs = vd::Engine::Current().Prefs();
    if (!c.storedTime.empty()) prefs.SetString("ButtonDayTimeAdSpin", c.storedTime);
    if (c.storedCount >= 0) prefs.SetInt("ButtonDayCountAdSpin", c.storedCount);
  }));
  ASSERT_TRUE(run.Loaded());
  run.Find("AdSpin")->SetActive(true);
  auto* widget = run.Get<ButtonDayCount>("AdSpin");
  EXPECT_EQ(widget->CurCount(), c.expect);
  EXPECT_EQ(run.TextOf("AdSpin/left"), std::to_string(c.expect) + " left");
  EXPECT_EQ(run.Get<vd::Button>("AdSpin")->Interactable(), c.expect > 0);
  // A count that is read is not written back; a new day's is.
  bool read = !c.storedTime.empty() && c.expect != 3;
  // In the row with the lost count both sides are -1: the widget works with kMissingCount but does
  // not store it. The flag takes an expected 3 for a fresh day, so a row for the same day must not
  // expect 3.
  EXPECT_EQ(run.Prefs().GetInt("ButtonDayCountAdSpin", -1), read ? c.storedCount : c.expect);
  EXPECT_EQ(run.Prefs().GetString("ButtonDayTimeAdSpin"), game::DateText::Format(c.now))
      << "every enabling restamps the day";
}

// The rows for a new day store a count of 0, so a count wrongly carried over would show as 0
// instead of 3. 23:59 is only twelve hours and a minute before noon, so the calendar date decides
// and not 24 hours elapsed. The rows a month and a year earlier share the day number, so the whole
// date must be compared. The names become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Days, UsesPerDay,
    ::testing::Values(DayCase{"FirstEver", "", -1, kNoon, 3}, DayCase{"SameDay", "2024-05-01 08:00:00", 1, kNoon, 1},
                      DayCase{"SameDayCountLost", "2024-05-01 08:00:00", -1, kNoon, ButtonDayCount::kMissingCount},
                      DayCase{"NextDay", "2024-04-30 23:59:00", 0, kNoon, 3},
                      DayCase{"SameDayOfTheNextMonth", "2024-04-01 12:00:00", 0, kNoon, 3},
                      DayCase{"SameDayOfTheNextYear", "2023-05-01 12:00:00", 0, kNoon, 3},
                      DayCase{"NotADate", "yesterday", 0, kNoon, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UsesPerDayPresses, ThreePressesUseTheDayUpAndItStaysUsedUntilTomorrow) {
  MetaRun run(TimedScene(kNoon));
  ASSERT_TRUE(run.Loaded());
  run.Find("AdSpin")->SetActive(true);
  for (int expect : {2, 1, 0}) {
    ASSERT_TRUE(run.Tap("AdSpin"));
    EXPECT_EQ(run.TextOf("AdSpin/left"), std::to_string(expect) + " left");
  }
  EXPECT_FALSE(run.Get<vd::Button>("AdSpin")->Interactable());
  // Tap returns true for the disabled button too, so only the unchanged count shows that the press
  // had no effect.
  EXPECT_TRUE(run.Tap("AdSpin"));
  EXPECT_EQ(run.Get<ButtonDayCount>("AdSpin")->CurCount(), 0) << "a press on a used-up button does nothing";

  run.Find("AdSpin")->SetActive(false);
  // 18:00 on the same day: enabling again must not refill the count.
  vd::DeviceClock::Advance(6 * 3600);
  run.Find("AdSpin")->SetActive(true);
  EXPECT_EQ(run.TextOf("AdSpin/left"), "0 left");
  EXPECT_FALSE(run.Get<vd::Button>("AdSpin")->Interactable());

  run.Find("AdSpin")->SetActive(false);
  // 06:00 on the next day, only 18 hours after the first enabling, and the full three are back.
  vd::DeviceClock::Advance(12 * 3600);
  run.Find("AdSpin")->SetActive(true);
  EXPECT_EQ(run.TextOf("AdSpin/left"), "3 left");
  EXPECT_TRUE(run.Get<vd::Button>("AdSpin")->Interactable());
}

}  // namespace
}  // namespace metatest
