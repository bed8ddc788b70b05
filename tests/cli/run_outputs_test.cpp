// The tests that read what a game run wrote (a trace, a save, a recording) pass only by
// checking it: with the environment naming the run's folder (or file) as ctest does, and the
// file missing or empty there, each of them fails instead of skipping. The tests are run as
// ctest runs them, by this test program in a process of its own.
#include "engine/app/platform.h"
#include "fixtures/engine_fixture.h"
#include "fixtures/run_program.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

struct Reader {
  const char* suite;                 // the tests, by their suite
  const char* variable;              // what ctest sets
  const char* file;                  // the variable names this file, not a folder
  std::vector<const char*> outputs;  // what the run writes below the folder
};

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers = {
      {"FirstWaveTrace", "VD_FIRST_WAVE_DIR", nullptr, {"win.trace", "loss.trace"}},
      {"FirstLevelRun", "VD_FIRST_WAVE_DIR", nullptr, {"level.trace", "level_claim.trace"}},
      {"CheatWinRun", "VD_CHEAT_WIN_DIR", nullptr, {"run.trace"}},
      {"GameplayScripts", "VD_GAMEPLAY_SCRIPT_DIR", nullptr, {"saves/KEY_DATA_101.save", "prefs.json", "day1.save"}},
      {"AudioOutRun", "VD_AUDIO_OUT_FILE", "run.wav", {"run.wav"}},
  };
  return readers;
}

int Count(const std::string& text, const std::regex& pattern) {
  return static_cast<int>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST(RunOutputs, EveryReaderFailsWhenTheNamedOutputIsMissingOrEmpty) {
  const auto self = vd::ExecutableFolder() / "vd_tests";
  ASSERT_TRUE(std::filesystem::exists(self)) << self;
  for (const Reader& r : Readers()) {
    for (bool empty : {false, true}) {
      SCOPED_TRACE(std::string(r.suite) + (empty ? ", empty" : ", missing"));
      fixtures::TempDir run("run-outputs");
      if (empty) {
        for (const char* out : r.outputs) run.Write(out, "");
      }
      fixtures::RunOptions options;
      options.environment[r.variable] = r.file ? (run.Path() / r.file).string() : run.Path().string();
      const auto result = fixtures::RunProgram(self, {std::string("--gtest_filter=") + r.suite + ".*"}, options);
      EXPECT_NE(result.exitCode, 0) << result.output;
      const int ran = Count(result.output, std::regex("\\[ RUN      \\] " + std::string(r.suite) + "\\."));
      const int failed =
          Count(result.output, std::regex("\\[  FAILED  \\] " + std::string(r.suite) + "\\.[^\\n]*\\(\\d+ ms\\)"));
      EXPECT_GT(ran, 0) << result.output;
      EXPECT_EQ(failed, ran) << "every test of the suite fails\n" << result.output;
      EXPECT_EQ(result.output.find("[  SKIPPED ]"), std::string::npos) << "none skips\n" << result.output;
      EXPECT_NE(result.output.find(empty ? " is empty (" : " is missing ("), std::string::npos) << result.output;
    }
  }
}

}  // namespace
