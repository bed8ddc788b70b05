// Input scripts: what a bad line is told, and scripts played into a headless engine through the
// input injection: taps of named UI objects that appear late, move in or are covered, waits,
// keys, timings and the failure that names the object and the line.
#include "engine/app/input_script.h"

#include "engine/ui/click_probe.h"
#include "fixtures/engine_fixture.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/object/type_builder.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace {

using uiprobes::Clicks;
using vd::InputScript;
using vd::ScriptAction;

// Parses a script that is expected to be good, under the name that playback failures later print.
// A refusal is reported with the parser's own text but does not stop the test, so a caller that
// reads the result has to assert on it.
std::optional<InputScript> ParseOk(const std::string& text) {
  std::string error;
  auto s = InputScript::Parse(text, "play.jsonl", error);
  EXPECT_TRUE(s) << error;
  return s;
}

// --- reading ---------------------------------------------------------------------------------

TEST(InputScriptRead, EveryFormIsReadWithItsLineAndTiming) {
  auto s = ParseOk(R"(# a comment, then a blank line

{"do": "down", "x": 0.25, "y": 0.75, "finger": 2, "frame": 12}
{"do": "move", "x": 1, "y": 0, "at": 1.5}
{"do": "up", "x": 0, "y": 1}
{"do": "tap", "object": "playButton", "timeout": 2.5}
{"do": "tap", "x": 0.5, "y": 0.5}
{"do": "key", "key": "escape"}
   {"do": "wait_until", "object": "closeButton"}
{"do": "wait_until", "frame": 300}
{"do": "screenshot", "file": "shots/home.png"}
)");
  ASSERT_TRUE(s);
  const auto& a = s->Actions();
  // This has to assert, since the checks below index up to the ninth action.
  ASSERT_EQ(a.size(), 9u);
  using K = ScriptAction::Kind;
  EXPECT_EQ(a[0].kind, K::Down);
  EXPECT_EQ(a[0].line, 3);
  EXPECT_EQ(a[0].frame, 12);
  EXPECT_EQ(a[0].finger, 2);
  EXPECT_EQ(a[0].point, vd::Vec2(0.25f, 0.75f));
  EXPECT_EQ(a[1].kind, K::Move);
  EXPECT_DOUBLE_EQ(a[1].at, 1.5);
  // -1 marks an action that was given no frame.
  EXPECT_EQ(a[1].frame, -1);
  EXPECT_EQ(a[2].kind, K::Up);
  EXPECT_EQ(a[3].kind, K::Tap);
  EXPECT_EQ(a[3].object, "playButton");
  // This flag tells the two forms of tap apart: one looks up an object, the other presses a fixed
  // point.
  EXPECT_FALSE(a[3].hasPoint);
  EXPECT_DOUBLE_EQ(a[3].timeout, 2.5);
  EXPECT_TRUE(a[4].hasPoint);
  EXPECT_DOUBLE_EQ(a[4].timeout, 10) << "the default wait";
  EXPECT_EQ(a[5].key, vd::Key::Escape) << "key names in any case";
  EXPECT_EQ(a[6].kind, K::WaitUntil);
  EXPECT_EQ(a[6].object, "closeButton");
  EXPECT_EQ(a[7].untilFrame, 300);
  EXPECT_EQ(a[7].frame, -1) << "a wait's frame is what it waits for";
  EXPECT_EQ(a[8].file, "shots/home.png");
  EXPECT_EQ(a[8].line, 11);
}

// A bad line is refused with its number and what is wrong, before anything runs.
TEST(InputScriptRead, BadLinesAreRefusedWithTheirNumber) {
  // The first text labels the case in a failure, the second is the script line and the third is a
  // part of the expected message. The line is a std::string because some cases build theirs from
  // repeated characters.
  struct Case {
    const char* what;
    std::string line;
    const char* says;
  };
  // Some messages depend on how a number is read. Twenty nines do not fit in 64 bits, so the value
  // cannot be held as an integer and is refused as not whole; 1e400 is past the range of a double
  // and is refused by range instead. A repeated key has to be caught while parsing, because a
  // finished JSON object holds just one value for it. The 200 open brackets are never closed, so
  // the depth limit must act before the parser reaches the end and finds a syntax error.
  const Case cases[] = {
      {"not JSON", R"({"do": "tap")", "not JSON"},
      {"not an object", R"([1, 2])", "a line must be a JSON object"},
      {"no action", R"({"x": 0.5, "y": 0.5})", R"(no "do")"},
      {"action not a text", R"({"do": 3})", R"("do" must be one of)"},
      {"unknown action", R"({"do": "tapp", "object": "A"})", R"(unknown action "tapp")"},
      {"misspelt key", R"({"do": "tap", "objcet": "A"})", R"("objcet" does not belong to a tap)"},
      {"key of another action", R"({"do": "down", "x": 0.5, "y": 0.5, "object": "A"})",
       R"("object" does not belong to a down)"},
      {"down without a position", R"({"do": "down"})", R"(down needs "x" and "y")"},
      {"x without y", R"({"do": "move", "x": 0.5})", R"(needs both "x" and "y")"},
      {"x past the screen", R"({"do": "up", "x": 1.5, "y": 0.5})", R"("x" must be from 0 to 1)"},
      {"pixels instead of fractions", R"({"do": "up", "x": 270, "y": 480})", R"("x" must be from 0 to 1)"},
      {"x as a text", R"({"do": "up", "x": "left", "y": 0.5})", R"("x" must be a number)"},
      {"tap of an object and a point", R"({"do": "tap", "object": "A", "x": 0.5, "y": 0.5})", "tap needs either"},
      {"tap of nothing", R"({"do": "tap"})", "tap needs either"},
      {"tap of an unnamed object", R"({"do": "tap", "object": ""})", R"("object" must be a text that is not empty)"},
      {"frame zero", R"({"do": "tap", "x": 0.5, "y": 0.5, "frame": 0})", R"("frame" must be from 1)"},
      {"frame with a fraction", R"({"do": "tap", "x": 0.5, "y": 0.5, "frame": 2.5})",
       R"("frame" must be a whole number)"},
      {"frame past 32 bits", R"({"do": "tap", "x": 0.5, "y": 0.5, "frame": 99999999999999999999})",
       R"("frame" must be a whole number)"},
      {"frame and time", R"({"do": "tap", "x": 0.5, "y": 0.5, "frame": 3, "at": 1})", "not both"},
      {"a time before the start", R"({"do": "tap", "x": 0.5, "y": 0.5, "at": -1})", R"("at" must be from 0)"},
      {"finger out of range", R"({"do": "down", "x": 0.5, "y": 0.5, "finger": 10})", R"("finger" must be from 0 to 9)"},
      {"no wait at all", R"({"do": "tap", "object": "A", "timeout": 0})", R"("timeout" must be from)"},
      {"unknown key", R"({"do": "key", "key": "Esc"})", R"(unknown key "Esc")"},
      {"key without a name", R"({"do": "key"})", R"("key" must be a text)"},
      {"wait for nothing", R"({"do": "wait_until"})", R"(wait_until needs either "object" or "frame")"},
      {"wait for two things", R"({"do": "wait_until", "object": "A", "frame": 4})", "wait_until needs either"},
      {"screenshot without a file", R"({"do": "screenshot"})", R"("file" must be a text)"},
      // Numbers too large to read are refused as out of range, not thrown.
      {"x too large to read", R"({"do": "up", "x": 1e400, "y": 0.5})", R"("x" must be from 0 to 1)"},
      {"y too large to read", R"({"do": "up", "x": 0.5, "y": -1e400})", R"("y" must be from 0 to 1)"},
      {"frame too large to read", R"({"do": "tap", "x": 0.5, "y": 0.5, "frame": 1e400})", R"("frame" must be from 1)"},
      {"frame of 400 digits", std::string(R"({"do": "wait_until", "frame": 1)") + std::string(400, '0') + "}",
       R"("frame" must be from 1)"},
      {"timeout too large to read", R"({"do": "tap", "object": "A", "timeout": 1e400})", R"("timeout" must be from)"},
      {"time too large to read", R"({"do": "tap", "object": "A", "at": 1e400})", R"("at" must be from 0)"},
      {"a key given twice", R"({"do": "tap", "x": 0.5, "y": 0.5, "x": 0.7})", R"(the key "x" is given twice)"},
      {"an action given twice", R"({"do": "tap", "object": "A", "do": "key"})", R"(the key "do" is given twice)"},
      {"nested past the limit", std::string(R"({"do": )") + std::string(200, '['), "nested deeper than 128"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bad line comes third, after a good line and a comment.
    const std::string text = std::string(R"({"do": "tap", "x": 0.5, "y": 0.5})") + "\n# note\n" + c.line + "\n";
    std::string error;
    // One bad line refuses the whole script, although the first line is good.
    EXPECT_FALSE(InputScript::Parse(text, "play.jsonl", error));
    // rfind with position 0 matches just at the start, so the message must begin with the line
    // number. The comment line counts, which makes the bad line number 3.
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(InputScriptRead, AFileThatCannotBeReadOrHoldsNothingIsRefused) {
  fixtures::TempDir dir("script-files");
  // The same string serves every call below, so each refusal must replace the text before it. The
  // exact comparison for the empty file would fail if messages were appended.
  std::string error;
  EXPECT_FALSE(InputScript::Load(dir.Path() / "missing.jsonl", error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  // A folder exists as a path but gets a message of its own, apart from the one for a missing
  // file.
  EXPECT_FALSE(InputScript::Load(dir.Path(), error));
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
  EXPECT_FALSE(InputScript::Load(dir.Write("empty.jsonl", "# nothing yet\n\n"), error));
  EXPECT_EQ(error, "no actions in it");
  // Windows line ends must be accepted: the carriage return stays in front of the newline and must
  // not spoil the action.
  auto s = InputScript::Load(dir.Write("crlf.jsonl", "{\"do\": \"key\", \"key\": \"Space\"}\r\n"), error);
  ASSERT_TRUE(s) << error;
  // A loaded script is named by its full path, where Parse takes the name from its caller.
  EXPECT_EQ(s->Name(), (dir.Path() / "crlf.jsonl").string());
}

// --- playing ---------------------------------------------------------------------------------

// Moves its rectangle 30 pixels a frame for `frames` frames, as a button sliding in.
class SlideIn : public vd::Component {
  VD_TYPE(SlideIn, vd::Component)
 public:
  // Makes the frame count settable from the scene's JSON. The steps taken are not described, so
  // they start at zero with each new component.
  static void Describe(vd::TypeBuilder<SlideIn>& t) { t.Field("frames", &SlideIn::frames); }
  int frames = 20;
  // Steps taken so far; the slide is over once this reaches the frame count.
  int moved = 0;

 protected:
  void OnFrame() override {
    if (moved >= frames) return;
    // The cast is unchecked, so this component may only sit on an object whose transform is a
    // RectTransform, as slideButton's is.
    auto& rt = static_cast<vd::RectTransform&>(GetObject().GetTransform());
    // Twenty steps of 30 canvas units carry slideButton from x = -600 to x = 0.
    rt.SetAnchoredPosition(rt.AnchoredPosition() + vd::Vec2(30, 0));
    ++moved;
  }
};
// The scene below names this type in its JSON, so it has to be registered before that scene is
// loaded.
VD_REGISTER(SlideIn)

// On the 540 x 960 screen the 1080 x 1920 canvas shows at half size; buttons are 300 x 150 in
// canvas units. playButton sits in the middle of the screen (270, 480).
const char* kScene = R"({"objects": [
  {"id": "onPlay", "components": [{"type": "ClickProbe", "label": "play"}]},
  {"id": "onLater", "components": [{"type": "ClickProbe", "label": "later"}]},
  {"id": "onSlide", "components": [{"type": "ClickProbe", "label": "slide"}]},
  {"id": "onCovered", "components": [{"type": "ClickProbe", "label": "covered"}]},
  {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
    {"id": "play", "name": "playButton", "transform": {"type": "RectTransform", "sizeDelta": [300, 150]},
     "components": [{"type": "Image"},
                    {"type": "Button", "onClick": [{"target": "onPlay", "component": "ClickProbe", "method": "Clicked"}]}]},
    {"id": "later", "name": "laterButton", "active": false,
     "transform": {"type": "RectTransform", "sizeDelta": [300, 150], "anchoredPosition": [0, 500]},
     "components": [{"type": "Image"},
                    {"type": "Button", "onClick": [{"target": "onLater", "component": "ClickProbe", "method": "Clicked"}]}]},
    {"id": "slide", "name": "slideButton",
     "transform": {"type": "RectTransform", "sizeDelta": [300, 150], "anchoredPosition": [-600, -500]},
     "components": [{"type": "Image"}, {"type": "SlideIn", "frames": 20},
                    {"type": "Button", "onClick": [{"target": "onSlide", "component": "ClickProbe", "method": "Clicked"}]}]},
    {"id": "covered", "name": "coveredButton",
     "transform": {"type": "RectTransform", "sizeDelta": [300, 150], "anchoredPosition": [0, -250]},
     "components": [{"type": "Image"},
                    {"type": "Button", "onClick": [{"target": "onCovered", "component": "ClickProbe", "method": "Clicked"}]}]},
    {"id": "cover", "name": "Dim", "transform": {"type": "RectTransform", "sizeDelta": [400, 200], "anchoredPosition": [0, -250]},
     "components": [{"type": "Image", "color": [0, 0, 0, 0.4]}]}
  ]},
  {"id": "plain", "name": "notUi"}
]})";

// Loads the scene afresh for each test. Each button calls the probe on another object, and the
// tests read the probes' labels from Clicks() to learn which buttons were clicked and in what
// order.
class ScriptPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The click list is shared by all the tests and outlives the fixture, so labels left by an
    // earlier test would be counted here.
    Clicks().clear();
    f.WriteScene("ScriptPlay", kScene);
    ASSERT_TRUE(f.LoadScene("ScriptPlay"));
  }
  // Hands the script to the runner and returns the runner's player for it. Nothing is played until
  // the test runs frames, so a test can still set up the player after this call.
  vd::InputScriptPlayer& Play(const std::string& text) {
    auto s = ParseOk(text);
    return f.Runner().PlayScript(std::move(*s));
  }
  // Returns the first object of that name, or null. It sees inactive objects too, which is how the
  // tests get hold of laterButton in order to switch it on.
  vd::SceneObject* Find(const std::string& name) {
    for (auto* o : f.GetEngine().Objects().AllObjects()) {
      if (o->Name() == name) return o;
    }
    return nullptr;
  }
  vd::Input& In() { return f.GetEngine().GetInput(); }
  // The engine's running frame number. Scripts name frames on this same count, so a test adds its
  // offsets to the value at its start.
  unsigned long long Frame() { return f.GetEngine().Clock().Frame(); }

  fixtures::EngineFixture f;
};

// The same click, by object name, by a point given as fractions of the screen and by the
// finger's own down and up: all go through the input injection and the UI's routing.
TEST_F(ScriptPlay, AScriptClicksAButtonByNameByPointAndByDownAndUp) {
  // The second tap uses another finger. The move shifts the third press by about 11 by 19 pixels,
  // which stays on the 150 x 75 pixel button, so the release still counts as a click. The last tap
  // lands at pixel (27, 912), well away from any button.
  auto& player = Play(R"({"do": "tap", "object": "playButton"}
{"do": "tap", "x": 0.5, "y": 0.5, "finger": 3}
{"do": "down", "x": 0.5, "y": 0.5}
{"do": "move", "x": 0.52, "y": 0.48}
{"do": "up", "x": 0.52, "y": 0.48}
{"do": "tap", "x": 0.05, "y": 0.95}
)");
  f.Frames(20);
  EXPECT_TRUE(player.Finished());
  EXPECT_FALSE(player.Failed()) << player.Failure();
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"play", "play", "play"}))
      << "the tap beside the buttons clicks nothing";
}

// Input actions take a frame each; "frame" and "at" place them; waits take no frame.
TEST_F(ScriptPlay, ActionsReachTheFramesTheyName) {
  const unsigned long long start = Frame();
  // The "at" of an action is compared with the engine's real clock, so the script is given the
  // time now plus half a second, not just 0.5.
  const double realStart = f.GetEngine().Clock().RealNow();
  // Doubled braces come out of fmt as single ones; the three single pairs take the two frames and
  // the time.
  auto& player = Play(fmt::format(R"({{"do": "down", "x": 0.25, "y": 0.75, "frame": {}}}
{{"do": "move", "x": 0.5, "y": 0.5}}
{{"do": "wait_until", "frame": {}}}
{{"do": "up", "x": 0.5, "y": 0.5}}
{{"do": "key", "key": "Space", "at": {}}}
)",
                                  start + 5, start + 20, realStart + 0.5));
  std::vector<std::string> seen;
  // Frames are run one at a time because a touch phase or a key edge is seen just in the frame it
  // happens. A resting finger adds no entry, so frames 7 to 19 leave nothing in the list.
  for (int i = 0; i < 40; ++i) {
    f.Frames(1);
    const unsigned long long n = Frame() - start;
    for (const vd::Touch& t : In().Touches()) {
      // Touches report pixels: 0.25 of 540 is 135 and 0.75 of 960 is 720.
      if (t.phase == vd::TouchPhase::Began)
        seen.push_back(fmt::format("{} began at {},{}", n, t.position.x, t.position.y));
      if (t.phase == vd::TouchPhase::Moved) seen.push_back(fmt::format("{} moved", n));
      if (t.phase == vd::TouchPhase::Ended) seen.push_back(fmt::format("{} ended", n));
    }
    if (In().KeyDown(vd::Key::Space)) seen.push_back(fmt::format("{} space down", n));
    if (In().KeyUp(vd::Key::Space)) seen.push_back(fmt::format("{} space up", n));
  }
  // The down is placed at frame 5 and the untimed move takes the next one. The wait ends in frame
  // 20 and uses none itself, so the up still lands in 20. The key is released one frame after it
  // goes down.
  EXPECT_TRUE(player.Finished());
  // Real time 0.5 s after the start is reached after 30 frames of 1/60 s: frame 31 sees it.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"5 began at 135,720", "6 moved", "20 ended", "31 space down", "32 space up"}));
}

// A tap of an object that is not there yet waits for it, then clicks it.
TEST_F(ScriptPlay, ATapWaitsForItsObjectToAppear) {
  auto& player = Play(R"({"do": "tap", "object": "laterButton"}
{"do": "tap", "object": "playButton"})");
  // 60 frames are one second, far inside the default wait of ten.
  f.Frames(60);
  EXPECT_FALSE(player.Finished());
  EXPECT_FALSE(player.Failed()) << "still within its 10 s";
  EXPECT_TRUE(Clicks().empty()) << "the next action waits its turn";
  Find("laterButton")->SetActive(true);
  // Eight frames are enough for both taps, the second of which starts only when the first is done.
  f.Frames(8);
  EXPECT_TRUE(player.Finished());
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"later", "play"}));
}

// A finger taps what stands still: a button sliding in is pressed once it stops, not where it
// was on the way.
TEST_F(ScriptPlay, ATapWaitsForItsObjectToStandStill) {
  auto& player = Play(R"({"do": "tap", "object": "slideButton"})");
  // The slide takes 20 frames, which leaves ten for the player to see the button at rest, press it
  // and release it.
  f.Frames(30);
  EXPECT_TRUE(player.Finished());
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"slide"}));
  // The slide ran its full course and then stopped.
  EXPECT_EQ(Find("slideButton")->GetComponent<SlideIn>()->moved, 20);
}

TEST_F(ScriptPlay, WaitUntilFollowsAnObjectThatAppearsLate) {
  auto& player = Play(R"({"do": "wait_until", "object": "laterButton"}
{"do": "tap", "object": "playButton"})");
  f.Frames(30);
  // playButton has been there all along; the wait in front of its tap is what holds it back.
  EXPECT_TRUE(Clicks().empty());
  Find("laterButton")->SetActive(true);
  f.Frames(6);
  EXPECT_TRUE(player.Finished());
  // Waiting for an object does not press it, so laterButton leaves no label.
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"play"}));
}

// What never comes fails the run after the action's timeout, naming the object and the line.
TEST_F(ScriptPlay, AnObjectThatNeverComesFailsTheRunNamingItAndTheLine) {
  struct Case {
    const char* what;
    const char* line;
    const char* says;
  };
  // The object notUi is active but has no RectTransform, so for a tap it counts as not found. Dim
  // is centred on coveredButton, is larger and comes later among the same children, so it lies on
  // top. It blocks the tap although it is only a see-through image without a button.
  const Case cases[] = {
      {"no such object", R"({"do": "tap", "object": "Nowhere", "timeout": 0.5})",
       "play.jsonl:2: tap: no active UI object named 'Nowhere' after 0.5 s"},
      {"an inactive one", R"({"do": "wait_until", "object": "laterButton", "timeout": 0.5})",
       "play.jsonl:2: wait_until: no active UI object named 'laterButton' after 0.5 s"},
      {"an object without a rectangle", R"({"do": "tap", "object": "notUi", "timeout": 0.5})",
       "play.jsonl:2: tap: no active UI object named 'notUi' after 0.5 s"},
      {"one under another target", R"({"do": "tap", "object": "coveredButton", "timeout": 0.5})",
       "play.jsonl:2: tap: the centre of 'coveredButton' is covered by 'Dim' after 0.5 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases run in one scene, so the click of the case before has to be cleared.
    Clicks().clear();
    vd::LogCapture log;
    auto& player = Play(std::string(R"({"do": "tap", "object": "playButton"})") + "\n" + c.line);
    // 25 frames are about 0.42 s, short of the timeout. The ten that follow bring it to about 0.58
    // s, which also leaves room for the first tap's own frames.
    f.Frames(25);
    EXPECT_FALSE(player.Failed()) << "half a second is 30 frames";
    f.Frames(10);
    EXPECT_TRUE(player.Failed());
    EXPECT_EQ(player.Failure(), c.says);
    // The failure is logged once, even if frames go on running after it.
    EXPECT_EQ(log.Count(vd::LogLevel::Error, c.says), 1);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"play"})) << "the lines before it ran";
  }
}

// Screenshots are for windows: without a handler the script goes on past them.
TEST_F(ScriptPlay, ScreenshotsGoToTheHandlerOrAreSkippedWithoutAWindow) {
  {
    // The block ends this capture before the second script is played.
    vd::LogCapture log;
    auto& player = Play(R"({"do": "screenshot", "file": "a.png"}
{"do": "tap", "object": "playButton"})");
    f.Frames(6);
    EXPECT_TRUE(player.Finished());
    EXPECT_EQ(log.Count(vd::LogLevel::Info, "no window, so its screenshots are skipped"), 1);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"play"}));
  }
  auto& player = Play(R"({"do": "tap", "object": "playButton"}
{"do": "screenshot", "file": "b.png"})");
  std::vector<std::string> asked;
  // The handler is set after Play but before any frame runs, so it is in place when the script
  // reaches the screenshot. It holds the list by reference, so the list must live as long as
  // frames are run.
  player.SetScreenshotHandler([&](const std::filesystem::path& file, const ScriptAction& a) {
    // The handler runs before the clock moves on, so the frame about to be made is the current
    // number plus one.
    asked.push_back(fmt::format("{} line {} before frame {}", file.string(), a.line, Frame() + 1));
  });
  const unsigned long long start = Frame();
  // The first frame looks for the button. The press goes into the second, and the screenshot is
  // asked for before that same frame, hence start + 2 in the expected text.
  f.Frames(4);
  // The tap looks once, presses in the next frame, and the screenshot follows in that frame.
  EXPECT_EQ(asked, (std::vector<std::string>{fmt::format("b.png line 2 before frame {}", start + 2)}))
      << "a screenshot takes no frame of its own";
}

}  // namespace
