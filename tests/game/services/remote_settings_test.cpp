// The analytics start-up of the services bridge: the dependency check, the app-open event, the
// fetch and its outcomes, and the remote settings applied to the preferences (bad ones ignored).
#include "services_fixture.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/store/preferences.h"
#include "game/services/analytics_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <thread>

namespace servicestest {
namespace {

using vd::sdk::FetchResult;
using vd::sdk::TaskEnd;

// The folder is created first because an output stream doesn't create one. The stream is a
// temporary that closes at the end of its statement, so the text is complete on disk when the
// function returns.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Runs until the start-up of the analytics is over (applied, failed or given up).
void Settle(ServicesRun& run) { run.Seconds(3); }

// Each setting is judged by itself. In the "negative" case the override has -5 for the app-open
// interval, which is refused, so the stored 40 stays; it lacks the ads interval, so the default
// file's 45 replaces the stored 50; and the rate of -1 is refused and stays 0. That makes two
// warnings. A refused value thus shows as 50 or 40, an untouched default as 45 or 30.
TEST(RemoteSettings, UsableValuesAreAppliedAndBadOnesKeepWhatIsStored) {
  struct Case {
    const char* what;
    const char* remote;  // the data folder's settings, over the default file
    float ads, aoa;
    int typeRate;
    // One for each refused value; a key missing from the override gives none.
    int warnings;
  };
  // The previous run stored 50 and 40.
  const Case cases[] = {
      {"whole numbers", R"({"TimeOffsetShowAds": 60, "TimeOffsetShowAOA": 90, "RateUSOffset": 1})", 60, 90, 1, 0},
      {"a whole number as text", R"({"TimeOffsetShowAds": "75"})", 75, 30, 0, 0},
      {"zero", R"({"TimeOffsetShowAds": 0})", 50, 30, 0, 1},
      {"negative", R"({"TimeOffsetShowAOA": -5, "RateUSOffset": -1})", 45, 40, 0, 2},
      {"not a number", R"({"TimeOffsetShowAds": "soon", "TimeOffsetShowAOA": true})", 50, 40, 0, 2},
      {"not whole", R"({"TimeOffsetShowAds": 60.5})", 50, 30, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::TempDir data("remote");
    {
      // The block ends this store before the engine opens the same file. Save has to come first,
      // as the engine reads only what is on disk.
      vd::Preferences stored(data.Path() / "prefs.json");
      stored.SetFloat("TimeShowAds", 50);
      stored.SetFloat("TimeShowAOA", 40);
      stored.Save();
    }
    WriteFile(data.Path() / "remote_settings.json", c.remote);
    // Created before the run, so that lines logged during the scene load are captured too.
    vd::LogCapture log;
    ServicesRun run(RunOptions(), data.Path());
    Settle(run);
    EXPECT_TRUE(log.Contains("remote settings applied"));
    EXPECT_EQ(game::TavloBridge::TimeShowAds(), c.ads);
    EXPECT_EQ(game::TavloBridge::TimeShowAOA(), c.aoa);
    EXPECT_EQ(run.Bridge()->TypeRate(), c.typeRate);
    EXPECT_EQ(log.Count(vd::LogLevel::Warning, "the current value stays"), c.warnings);
  }
}

TEST(RemoteSettings, MissingKeysChangeNothing) {
  // The scene isn't loaded by the constructor, because the analytics start with it and the empty
  // settings must be in place before that.
  ServicesRun run(RunOptions(
      vd::sdk::AdsMode::Fill, [](vd::Engine&) {}, {}, false));
  // The fixture lists this folder ahead of the default ones, so the empty object stands in for the
  // default settings file instead of being merged with it.
  run.Content().Write("services/remote_settings.json", "{}");
  // The load isn't waited for; the three seconds of Settle cover both the load and the start-up.
  run.GetEngine().Scenes().LoadAsync("Services");
  vd::LogCapture log;
  Settle(run);
  EXPECT_TRUE(log.Contains("remote settings applied"));
  // With no key written, the 45 and 30 below are the accessors' own fallbacks. "Applied" is still
  // logged, since the fetch itself succeeded.
  EXPECT_FALSE(run.GetEngine().Prefs().HasKey("TimeShowAds"));
  EXPECT_EQ(game::TavloBridge::TimeShowAds(), 45.0f);
  EXPECT_EQ(game::TavloBridge::TimeShowAOA(), 30.0f);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning), 0);
}

// Both runs use one data folder. The first applies 60 and ends with its block, so that the second
// engine starts from the files it left. The 60 must then come from those files, as the second
// fetch fails.
TEST(RemoteSettings, AnAppliedIntervalLastsIntoLaterRunsAlsoWhenTheirFetchFails) {
  fixtures::TempDir data("remote-runs");
  WriteFile(data.Path() / "remote_settings.json", R"({"TimeOffsetShowAds": 60})");
  {
    ServicesRun run(RunOptions(), data.Path());
    Settle(run);
    EXPECT_EQ(game::TavloBridge::TimeShowAds(), 60.0f);
  }
  // Declared after the first run, so that only the second run's lines are searched.
  vd::LogCapture log;
  ServicesRun run(
      RunOptions(vd::sdk::AdsMode::Fill,
                 [](vd::Engine&) { vd::sdk::Analytics::Current()->fetchScript.push_back({FetchResult::Error}); }),
      data.Path());
  Settle(run);
  EXPECT_TRUE(log.Contains("Fetch failed for unknown reason"));
  EXPECT_EQ(game::TavloBridge::TimeShowAds(), 60.0f);
  EXPECT_EQ(run.Bridge()->GetConfig("TimeOffsetShowAds"), "60") << "the values made active last run are kept";
}

TEST(RemoteSettings, AFetchThatDidNotSucceedAppliesNothing) {
  struct Case {
    const char* what;
    // The optional second member sets how the task ends, independently of the result: "cancelled"
    // uses it and is expected to log the cancel line alone. The third is the throttling time, 3600
    // in the first case.
    vd::sdk::FetchStep step;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"throttled",
       {FetchResult::Throttled, std::nullopt, 3600},
       {"Fetch encountered an error.", "Fetch throttled until 2024-05-01 13:00:00"}},
      {"an error", {FetchResult::Error}, {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
      {"another failure", {FetchResult::OtherFailure}, {"Fetch encountered an error."}},
      {"still pending", {FetchResult::Pending}, {"Fetch completed successfully!", "Latest Fetch call still pending."}},
      {"cancelled", {FetchResult::OtherFailure, TaskEnd::Cancelled}, {"Fetch canceled."}},
  };
  // Every case is checked against this whole list, so a line that shouldn't appear fails the test
  // too. For "throttled" two entries must occur once and the other five not at all. The entries
  // are beginnings of lines because the throttled one goes on with a time.
  const char* all[] = {"Fetch canceled.",        "Fetch encountered an error.",     "Fetch completed successfully!",
                       "Fetch throttled until",  "Fetch failed for unknown reason", "Latest Fetch call still pending.",
                       "remote settings applied"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The throttled line contains a time of day, which would differ from run to run with a moving
    // clock.
    FixedDeviceClock clock;
    vd::LogCapture log;
    ServicesRun run(RunOptions(vd::sdk::AdsMode::Fill, [&](vd::Engine& e) {
      vd::sdk::Analytics::Current()->fetchScript.push_back(c.step);
      // A usable value is on offer in each case. Without it, the missing key at the end would
      // prove nothing about the fetch outcome.
      std::ofstream(e.Config().dataDir / "remote_settings.json") << R"({"TimeOffsetShowAds": 60})";
    }));
    Settle(run);
    for (const char* line : all) {
      bool expected = std::find_if(c.lines.begin(), c.lines.end(),
                                   [&](const std::string& l) { return l.starts_with(line); }) != c.lines.end();
      EXPECT_EQ(log.Count(vd::LogLevel::Info, line), expected ? 1 : 0) << line;
    }
    // The loop above compares beginnings only; this one checks the full text, including the
    // throttled line's end time.
    for (const auto& line : c.lines) EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_FALSE(run.GetEngine().Prefs().HasKey("TimeShowAds"));
  }
}

TEST(RemoteSettings, UnavailableDependenciesStopTheStartUp) {
  vd::LogCapture log;
  ServicesRun run(RunOptions(vd::sdk::AdsMode::Fill, [](vd::Engine&) {
    // Set before the scene loads, because the check starts with the analytics component and would
    // otherwise see the normal result.
    vd::sdk::Analytics::Current()->dependencyResult = vd::sdk::DependencyStatus::OtherProblem;
  }));
  Settle(run);
  EXPECT_EQ(log.Count(vd::LogLevel::Error), 1);
  // Together with the total of one, this shows that the only error is the one naming the status.
  EXPECT_EQ(log.Count(vd::LogLevel::Error, "OtherProblem"), 1);
  EXPECT_EQ(run.Analytics().CountEvents(vd::sdk::Analytics::kAppOpenEvent), 0);
  EXPECT_EQ(run.Analytics().CountCalls("Fetch"), 0);
  EXPECT_FALSE(log.Contains("Fetching data..."));
  EXPECT_FALSE(run.GetEngine().Prefs().HasKey("TimeShowAds"));
  // The manager hands the status out as a number: 7 for OtherProblem, 0 when the dependencies are
  // available.
  EXPECT_EQ(run.Bridge()->Analytics()->GetDependencyStatus(), 7);
}

TEST(RemoteSettings, TheStartUpContinuesInTheBackgroundAndAppliesOnTheMainThread) {
  const std::thread::id main = std::this_thread::get_id();
  std::mutex mutex;
  std::map<std::string, bool> onMain;
  // Lines arrive from more than one thread, so the map is guarded by the mutex. The key is the
  // text before " (", which drops a varying ending, and a repeated line overwrites its earlier
  // entry. The sink refers to locals, so it has to be removed before they go out of scope.
  int sink = vd::Log::AddSink([&](vd::LogLevel, std::string_view text) {
    std::lock_guard lock(mutex);
    onMain[std::string(text.substr(0, text.find(" (")))] = std::this_thread::get_id() == main;
  });
  {
    ServicesRun run;
    Settle(run);
    EXPECT_EQ(run.Analytics().CountEvents(vd::sdk::Analytics::kAppOpenEvent), 1);
    EXPECT_EQ(run.Bridge()->Analytics()->GetDependencyStatus(), 0);
  }
  vd::Log::RemoveSink(sink);
  std::lock_guard lock(mutex);
  // The presence is asserted first because operator[] inserts false for a missing key, and the
  // check for a background thread would then pass without the line ever being logged.
  ASSERT_TRUE(onMain.count("Fetching data..."));
  EXPECT_FALSE(onMain["Fetching data..."]) << "the dependency check's continuation";
  ASSERT_TRUE(onMain.count("Fetch completed successfully!"));
  EXPECT_TRUE(onMain["Fetch completed successfully!"]);
  ASSERT_TRUE(onMain.count("AnalyticsManager: remote settings applied"));
  EXPECT_TRUE(onMain["AnalyticsManager: remote settings applied"]);
}

TEST(RemoteSettings, GameEventsAreLoggedByNameWithoutParameters) {
  ServicesRun run;
  Settle(run);
  for (const char* name : {"Reward_Claim_Win", "Reward_Spin", "Reward_GetCoin_Shop"}) run.Bridge()->LogEvent(name);
  auto events = run.Analytics().Events();
  // The app-open event and the three logged here. The assertion also keeps size() - 3 below from
  // wrapping round, as the type is unsigned.
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events[0].name, vd::sdk::Analytics::kAppOpenEvent);
  // Counted from the end, so other events between the app-open event and these three don't matter.
  for (size_t i = events.size() - 3; i < events.size(); ++i) EXPECT_TRUE(events[i].params.empty()) << events[i].name;
  EXPECT_EQ(events.back().name, "Reward_GetCoin_Shop");
}

}  // namespace
}  // namespace servicestest
