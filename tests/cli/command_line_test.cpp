// The game's executable as people and scripts start it: its options, the refusals of bad
// values (exit code 2), start-up failures (exit code 1) and how a headless run keeps time.
#include "engine/app/command_line.h"
#include "engine/app/engine.h"
#include "fixtures/engine_fixture.h"
#include "fixtures/run_program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <regex>

namespace {

using fixtures::ProgramRun;
using fixtures::RunProgram;
using fixtures::TempDir;

// Starts the game's executable with the given arguments and leaves its exit code and output for
// the test to check. GoogleTest builds a new fixture object for each test, so the tests do not
// share a data folder.
class GameExe : public ::testing::Test {
 protected:
  void SetUp() override {
    exe = fixtures::GameExecutable();
    // A skip in SetUp keeps the test body from running, so a build without the game reports these
    // tests as skipped, not failed.
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "no game executable at " << exe;
  }
  ProgramRun Run(std::vector<std::string> args, fixtures::RunOptions options = {}) {
    return RunProgram(exe, args, options);
  }
  std::filesystem::path exe;
  TempDir data{"exe-data"};
};

// Bad values are refused before anything runs, with a message that names the option.
TEST_F(GameExe, BadOptionValuesAreRefusedWithExitCode2) {
  // The says field is a piece of the expected message, not the whole of it: some cases pin the
  // option and its value, others just the reason.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  };
  // The numeric limits are tried just past their edge: 2147483648 is 2^31, one more than a signed
  // 32-bit number holds, and 4294967296 is 2^32, one more than an unsigned one holds. The twenty
  // nines do not fit in 64 bits at all, so they check that the reading itself reports an overflow.
  const Case cases[] = {
      {"empty frames", {"--headless", "--frames", ""}, "--frames needs a value (N), not an empty one"},
      {"frames past 64 bits",
       {"--headless", "--frames", "99999999999999999999"},
       "--frames '99999999999999999999': out of range"},
      {"frames past 32 bits", {"--headless", "--frames", "2147483648"}, "out of range"},
      {"no frames at all", {"--headless", "--frames", "0"}, "--frames '0': out of range"},
      {"frames in words", {"--headless", "--frames", "ten"}, "--frames 'ten': not a whole number"},
      {"frames with a tail", {"--headless", "--frames", "10x"}, "not a whole number"},
      {"frames missing", {"--headless", "--frames"}, "--frames needs a value"},
      {"seed past 32 bits", {"--headless", "--seed", "4294967296"}, "--seed '4294967296': out of range"},
      {"negative seed", {"--headless", "--seed", "-1"}, "--seed '-1': out of range"},
      {"an option taken as the folder",
       {"--data-dir", "--headless"},
       "--data-dir needs a value (DIR); '--headless' is an option"},
      {"an option taken as the scene", {"--scene", "--frames", "3"}, "'--frames' is an option"},
      {"unknown option", {"--fast"}, "unknown option '--fast'"},
      {"a stray word", {"headless"}, "unexpected argument 'headless'"},
      {"content folder that is not there",
       {"--content-dir", "/no/such/folder"},
       "--content-dir '/no/such/folder': no such folder"},
      {"screenshot without a window", {"--headless", "--screenshot", "x.png"}, "--screenshot needs a window"},
      {"a clock in the year 9999",
       {"--headless", "--now", "9999-12-31 23:59:59"},
       "too far (at most 100 years either way)"},
  };
  fixtures::RunOptions quick;
  quick.stopAfterSeconds = 10;  // a refusal is at once; a run that was not refused is cut short
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun r = Run(c.args, quick);
    // These are EXPECT checks, so one case that fails does not keep the later ones from running;
    // the trace above names the case in the report.
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Data folder"), std::string::npos) << "nothing started";
  }
}

// A script line that the reader cannot take is refused like any bad line, never thrown out of
// the start: numbers too large to read, and a key given twice.
TEST_F(GameExe, ScriptLinesWithNumbersTooLargeOrKeysGivenTwiceAreRefusedWithExitCode2) {
  // 1e400 is well-formed JSON but lies past the largest double, about 1.8e308, so it cannot be
  // held as a number. The last line has numbers in range and is refused for its second "y".
  const std::string lines[] = {
      R"({"do": "down", "x": 1e400, "y": 0.5})",
      R"({"do": "tap", "x": 0.5, "y": 0.5, "frame": 1e400})",
      R"({"do": "tap", "object": "playButton", "timeout": 1e400})",
      R"({"do": "tap", "object": "playButton", "at": -1e400})",
      R"({"do": "tap", "x": 0.5, "y": 0.5, "y": 0.25})",
  };
  fixtures::RunOptions quick;
  quick.stopAfterSeconds = 10;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    data.Write("play.jsonl", line + "\n");
    ProgramRun r = Run({"--headless", "--frames", "3", "--input-script", (data.Path() / "play.jsonl").string()}, quick);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("line 1: "), std::string::npos) << r.output;
  }
}

TEST_F(GameExe, AnUnknownSceneIsRefusedWithTheScenesThereAre) {
  // Should the scene be accepted by mistake, --frames 3 ends the run soon, and the test fails on
  // the exit code.
  ProgramRun r = Run({"--headless", "--frames", "3", "--data-dir", data.Path().string(), "--scene", "Nowhere"});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("--scene 'Nowhere': no such scene; the scenes are: "), std::string::npos) << r.output;
  // The comma belongs to the check: it shows that the scenes come as a list. PersistentManagers is
  // looked for without one, so it may stand last.
  EXPECT_NE(r.output.find("Initialization, "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("PersistentManagers"), std::string::npos) << r.output;
}

TEST_F(GameExe, HelpListsEveryOptionTheSeedZeroAndTheDataFolderVariable) {
  ProgramRun r = Run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option : {"--headless", "--frames N", "--screenshot FILE", "--data-dir DIR", "--content-dir DIR",
                             "--scene NAME", "--seed N", "--developer", "--help"}) {
    // The two spaces in front and the one behind tie the match to the option column; a mention of
    // --seed N inside a sentence, after a single space, would not do.
    EXPECT_NE(r.output.find("  " + std::string(option) + " "), std::string::npos) << option << "\n" << r.output;
  }
  EXPECT_NE(r.output.find("0, the default, picks one from the clock"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("VD_DATA_DIR"), std::string::npos) << r.output;
}

// A data folder the game cannot write stops the start: progress must not look saved when it
// cannot be.
TEST_F(GameExe, ADataFolderThatCannotBeWrittenStopsTheStart) {
  TempDir place("exe-place");
  // A plain file in the place of a folder: it cannot hold the data itself, and no folder can be
  // made below it.
  const auto file = place.Write("a-file", "x");
  const auto readOnly = place.Path() / "read-only";
  std::filesystem::create_directories(readOnly);
  ::chmod(readOnly.c_str(), 0555);
  // Root writes into read-only folders anyway; that case then says nothing.
  const bool readOnlyHolds = ::access(readOnly.c_str(), W_OK) != 0;
  // The folder reaches the game either through VD_DATA_DIR or through --data-dir, as
  // fromEnvironment says, never through both.
  struct Case {
    const char* what;
    std::filesystem::path folder;
    bool fromEnvironment;
    const char* reason;
  };
  // The reasons are the system's own texts for ENOTDIR and EACCES, so the game has to pass on the
  // cause it met.
  const Case cases[] = {
      {"a file", file, false, "Not a directory"},
      {"a folder below a file", file / "data", false, "Not a directory"},
      {"a file named by VD_DATA_DIR", file, true, "Not a directory"},
      {"a read-only folder", readOnly, false, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.folder == readOnly && !readOnlyHolds) continue;
    fixtures::RunOptions o;
    std::vector<std::string> args{"--headless", "--frames", "5"};
    if (c.fromEnvironment) {
      o.environment["VD_DATA_DIR"] = c.folder.string();
    } else {
      args.insert(args.end(), {"--data-dir", c.folder.string()});
    }
    ProgramRun r = Run(args, o);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // The message must name the folder as it was given: for the second case that is the path
    // ending in a-file/data, not the file that is in the way.
    EXPECT_NE(r.output.find("cannot use the data folder '" + c.folder.string() + "': " + c.reason), std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find(".tmp"), std::string::npos) << "no talk of temporary files: " << r.output;
  }
  ::chmod(readOnly.c_str(), 0755);
}

// A broken scene that the start-up loads ends the start with its error, like a broken --scene.
TEST_F(GameExe, ASceneThatFailsDuringStartUpEndsTheRunWithTheError) {
  TempDir broken("exe-broken");
  // The file is valid JSON, so the failure comes from building the scene: no component type has
  // this name.
  broken.Write("scenes/PersistentManagers.json",
               R"({"objects": [{"id": "x", "components": [{"type": "NoSuchType"}]}]})");
  std::vector<std::string> args{
      "--headless", "--frames", "60", "--data-dir", data.Path().string(), "--content-dir", broken.Path().string()};
  // The default folders follow the broken one, which has just this one scene, and supply the rest
  // of the content. The error expected below shows that the broken file is the one taken.
  for (auto& d : vd::EngineConfig::DefaultContentDirs()) args.insert(args.end(), {"--content-dir", d.string()});
  ProgramRun r = Run(args);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("Start-up failed: scene PersistentManagers: "), std::string::npos) << r.output;
  // A run that carried on past the error would use up its 60 frames and print this line.
  EXPECT_EQ(r.output.find("Stopped after 60 frames"), std::string::npos) << "the run ended at once";
}

// Without --frames a headless run keeps to the target frame rate on the real clock instead of
// running flat out.
TEST_F(GameExe, AHeadlessRunWithoutFramesKeepsToTheFrameRate) {
  fixtures::RunOptions o;
  // The run has no --frames to end it, so the stop request after one second does, and the game
  // must treat that as a normal end.
  o.stopAfterSeconds = 1.0;
  ProgramRun r = Run({"--headless", "--data-dir", data.Path().string()}, o);
  EXPECT_EQ(r.exitCode, 0) << "a stop request ends the run normally\n" << r.output;
  std::smatch m;
  // An ASSERT, because the next line reads m[1]: without a match it would be empty and stol would
  // throw.
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex("Stopped after ([0-9]+) frames"))) << r.output;
  const long frames = std::stol(m[1]);
  EXPECT_GE(frames, 1);
  // The limit follows the measured time: a run of 1.5 s may show at most 60 * 1.5 + 5 = 95 frames,
  // where one running flat out would be expected to show far more. The lower limit is just 1, as
  // start-up takes part of the time and a slow machine may draw few frames.
  EXPECT_LE(frames, static_cast<long>(60 * r.seconds) + 5) << "in " << r.seconds << " s";
}

TEST_F(GameExe, WithoutADisplayItSaysThatPlayingNeedsOne) {
  fixtures::RunOptions o;
  // All three variables matter: the first two name a display to connect to, and SDL_VIDEODRIVER
  // picks SDL's video driver, which may be one that needs no display.
  o.environment["DISPLAY"] = std::nullopt;
  o.environment["WAYLAND_DISPLAY"] = std::nullopt;
  o.environment["SDL_VIDEODRIVER"] = std::nullopt;
  ProgramRun r = Run({"--frames", "1", "--data-dir", data.Path().string()}, o);
  // Exit code 0 means that the frame ran in a window after all, which leaves no refusal to check.
  if (r.exitCode == 0) GTEST_SKIP() << "a display was found without DISPLAY";
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("the game needs a display to be played"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("to play without a window"), std::string::npos) << r.output;
}

// The table itself: what --help prints comes from the entries, and values are taken in order.
TEST(CommandLineTable, EntriesMakeTheHelpAndTakeTheirValues) {
  bool flag = false;
  long long n = 0;
  std::vector<std::filesystem::path> folders;
  TempDir a("cli-a"), b("cli-b");
  vd::CommandLine cli("prog");
  cli.Add({"--flag", "", "a switch", vd::CommandLine::Switch(flag)});
  // The range is tried at its lower edge, and with signs: -5 must be read as the value of --count
  // and not as an option, and +3 must be read as 3.
  cli.Add({"--count", "N", "a number", vd::CommandLine::Whole(n, -5, 5)});
  cli.Add({"--dir", "DIR", "folders", vd::CommandLine::AppendFolder(folders)});
  auto ok =
      cli.Parse({"--count", "-5", "--dir", a.Path().string(), "--flag", "--dir", b.Path().string(), "--count", "+3"});
  EXPECT_EQ(ok.kind, vd::CommandLine::Result::Kind::Run) << ok.error;
  EXPECT_TRUE(flag);
  EXPECT_EQ(n, 3) << "the last value wins";
  // A repeated --dir adds to the list in the order given, whereas a repeated --count replaces the
  // number.
  EXPECT_EQ(folders, (std::vector<std::filesystem::path>{a.Path(), b.Path()}));
  // No entry was added for help, so -h and the --help line looked for below come from the table
  // itself.
  EXPECT_EQ(cli.Parse({"-h"}).kind, vd::CommandLine::Result::Kind::Help);
  const std::string usage = cli.Usage();
  // The descriptions start in one column, two spaces after the longest option: "--count N" has 9
  // characters plus 2 spaces, so "--flag" with 6 gets 5.
  for (const char* line :
       {"--flag     a switch", "--count N  a number", "--dir DIR  folders", "--help     this text"}) {
    EXPECT_NE(usage.find(line), std::string::npos) << line << "\n" << usage;
  }
}

}  // namespace
