// The game's executable with its run tools: a scripted headless play of a developer scene with
// a trace, a script that fails or is cut short by --frames, bad values of --input-script, --trace and --now (exit code
// 2), and the device clock a run starts at.
#include "engine/time/clock.h"
#include "fixtures/engine_fixture.h"
#include "fixtures/run_program.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>

namespace {

using fixtures::ProgramRun;
using fixtures::TempDir;

// Starts the game's executable with a time limit and reads back the trace it wrote. Scripts,
// traces and the game's data of one test lie together in dir, which is new for each test.
class RunTools : public ::testing::Test {
 protected:
  void SetUp() override {
    exe = fixtures::GameExecutable();
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "no game executable at " << exe;
  }
  ProgramRun Run(std::vector<std::string> args, double stopAfter = 60) {
    fixtures::RunOptions o;
    o.stopAfterSeconds = stopAfter;
    return fixtures::RunProgram(exe, args, o);
  }
  // Reads one JSON value per line. A line that does not parse throws and fails the test; a file
  // that is missing gives an empty list, so callers must check the size before they index.
  std::vector<nlohmann::json> TraceOf(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  std::filesystem::path exe;
  TempDir dir{"run-tools"};
};

// A person's review run, headless: open the settings panel of the sample and close it again,
// following the panels whatever their animations take.
TEST_F(RunTools, AScriptPlaysADeveloperSceneAndTheTraceFollowsIt) {
  // The waits make the script independent of frame numbers: each tap comes after its button is
  // there. The first line starts with # and must be passed over, and the screenshot must not stop
  // a run without a window.
  const auto script = dir.Write("play.jsonl", R"(# open the settings and close them
{"do": "wait_until", "object": "playButton"}
{"do": "tap", "object": "playButton"}
{"do": "wait_until", "object": "closeButton"}
{"do": "screenshot", "file": "never-written.png"}
{"do": "tap", "object": "closeButton"}
)");
  const auto trace = dir.Path() / "run.jsonl";
  ProgramRun r = Run({"--headless", "--frames", "150", "--scene", "PanelSample", "--seed", "7", "--data-dir",
                      (dir.Path() / "data").string(), "--input-script", script.string(), "--trace", trace.string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Input script " + script.string() + ": every action done by frame"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("no window, so its screenshots are skipped"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "never-written.png"));

  std::vector<std::string> events;
  // -1 stands for an event that was not seen, so the comparisons at the end fail if the panel was
  // never opened or never closed.
  long long settingsShown = -1, settingsHidden = -1;
  for (const auto& j : TraceOf(trace)) {
    // Joins the event with its scene and object, where it has them, into one text such as
    // "activated PanelSample PanelHome". An event without these fields stays a bare name.
    std::string e = j["event"];
    if (j.contains("scene")) e += " " + j["scene"].get<std::string>();
    if (j.contains("object")) {
      e += " " + j["object"].get<std::string>();
      // For PanelSetting, "activated" sets the frame it was shown at and any other event the frame
      // it was hidden at; the last of each kind counts.
      if (j["object"] == "PanelSetting")
        (j["event"] == "activated" ? settingsShown : settingsHidden) = j["frame"].get<long long>();
    }
    events.push_back(e);
  }
  // An ASSERT, because the lines below index the first three events and take the last.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], "scene_requested PanelSample");
  EXPECT_EQ(events[1], "active_scene");
  EXPECT_EQ(events[2], "activated PanelSample PanelHome");
  EXPECT_EQ(events.back(), "scene_unloaded PanelSample");
  EXPECT_GT(settingsShown, 1) << "the tap opened the settings panel";
  // The order matters as well as the presence: a hide noted before the panel was shown would not
  // prove that the second tap worked.
  EXPECT_GT(settingsHidden, settingsShown) << "and the second tap closed it";
  EXPECT_LT(settingsHidden, 150) << "before the run ended";
}

TEST_F(RunTools, AScriptWhoseObjectNeverComesFailsTheRun) {
  const auto script = dir.Write("play.jsonl", R"({"do": "tap", "object": "NoSuchButton", "timeout": 0.5})");
  // 600 frames leave the half-second timeout room to run out first, so the run ends through the
  // script and not through its frame limit.
  ProgramRun r = Run({"--headless", "--frames", "600", "--scene", "PanelSample", "--data-dir",
                      (dir.Path() / "data").string(), "--input-script", script.string()});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  // The message gives the script's path and line, then the action, the missing object and the
  // timeout as written.
  EXPECT_NE(r.output.find(script.string() + ":1: tap: no active UI object named 'NoSuchButton' after 0.5 s"),
            std::string::npos)
      << r.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex("Stopped after ([0-9]+) frames"))) << r.output;
  EXPECT_LT(std::stol(m[1]), 600) << "the run ended when the script failed";
}

// --frames that end the run while the script still waits cut the wait short: a failed run too,
// or a script that never got where it meant to would pass.
TEST_F(RunTools, FramesThatRunOutBeforeTheScriptEndsFailTheRun) {
  const auto script = dir.Write("play.jsonl",
                                "{\"do\": \"wait_until\", \"object\": \"playButton\"}\n"
                                "{\"do\": \"wait_until\", \"frame\": 500}\n");
  ProgramRun r = Run({"--headless", "--frames", "40", "--scene", "PanelSample", "--data-dir",
                      (dir.Path() / "data").string(), "--input-script", script.string()});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find(script.string() + ":2: still to do when the 40 frames ran out"), std::string::npos)
      << r.output;
}

TEST_F(RunTools, BadValuesAreRefusedBeforeTheRun) {
  // The bad action stands on the second line, below a good one, so the refusal has to count lines
  // to name the right one.
  const auto badLine = dir.Write("bad.jsonl", "{\"do\": \"tap\", \"object\": \"A\"}\n{\"do\": \"tapp\"}\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // A std::string, unlike a plain pointer, owns its text; one case builds its message from the
    // script's path, and a pointer into that temporary would dangle.
    std::string says;
  };
  const Case cases[] = {
      {"a script that is not there",
       {"--input-script", "/no/such/play.jsonl"},
       "--input-script '/no/such/play.jsonl': cannot be read"},
      {"a bad line",
       {"--input-script", badLine.string()},
       "--input-script '" + badLine.string() + "': line 2: unknown action \"tapp\""},
      {"a trace that cannot be written",
       {"--trace", "/no/such/folder/t.jsonl"},
       "--trace: '/no/such/folder/t.jsonl' cannot be written: No such file or directory"},
      {"a clock in words", {"--now", "tomorrow"}, "--now 'tomorrow': needs \"yyyy-MM-dd HH:mm:ss\" or an offset"},
      {"a day that is not", {"--now", "2026-02-30 10:00:00"}, "--now '2026-02-30 10:00:00': 2026-02 has no day 30"},
      {"an offset without a sign", {"--now", "1d"}, "--now '1d': needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The shared arguments come first and the case's own are added behind them. With 3 frames and
    // the 10-second limit below, a run that is wrongly accepted still ends soon.
    std::vector<std::string> args{"--headless", "--frames", "3", "--data-dir", (dir.Path() / "data").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramRun r = Run(args, 10);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Data folder"), std::string::npos) << "nothing started";
  }
}

TEST_F(RunTools, TheDeviceClockStartsWhereNowSetsIt) {
  const std::string data = (dir.Path() / "data").string();
  ProgramRun r = Run({"--headless", "--frames", "1", "--data-dir", data, "--now", "2030-05-01 08:00:00"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The last digit of the seconds is left out, so the clock may have moved on by up to 9 seconds
  // before it is printed.
  EXPECT_NE(r.output.find("Device clock: 2030-05-01 08:00:0"), std::string::npos) << r.output;

  // The same data folder is used again, after a run set in 2030: the offset must count from this
  // machine's clock and not from the time of the run before.
  r = Run({"--headless", "--frames", "1", "--data-dir", data, "--now", "+1d"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m,
                                std::regex(R"(Device clock: (\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d) \(--now\))")))
      << r.output;
  vd::DateTime shown{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]),
                     std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6])};
  // Now is read after the run has ended, so the difference falls a little short of a day: 5
  // seconds after the game printed its clock it is 86395. The 30 seconds allow for a slow machine.
  EXPECT_NEAR(static_cast<double>(shown.ToSeconds() - vd::DeviceClock::Now().ToSeconds()), 86400, 30)
      << "a day ahead of this machine's clock";
}

TEST_F(RunTools, HelpListsTheRunToolsAndTheirFormats) {
  ProgramRun r = Run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  // Spaces around an option or event name tie the match to its column in the help. The other texts
  // are samples of the script, trace and offset formats, which must appear as written here.
  for (const char* text :
       {"  --input-script FILE ", "  --trace FILE ", "  --now WHEN ", "Input scripts (--input-script): one JSON object",
        R"({"do": "tap", "object": "playButton"})", "fractions of the screen", "stands",
        "Trace (--trace) lines: {\"frame\":F,\"real\":S,\"game\":S,\"event\":E,...}", "bodies_to_dynamic  ",
        "\"trace\": true", "+1d, +26h, -90m, +30s"}) {
    EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
  }
}

}  // namespace
