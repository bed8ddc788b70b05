// The analytics stand-in on its own: events as JSON lines from any thread, tasks and their
// threads, and the remote settings with fetch, activation and typed reads.
#include "fixtures/engine_fixture.h"

#include "engine/app/engine.h"
#include "engine/app/headless.h"
#include "engine/store/atomic_file.h"
#include "sdk/analytics/analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using vd::sdk::Analytics;
using vd::sdk::FetchResult;
using vd::sdk::FetchStatus;
using vd::sdk::SdkTask;
using vd::sdk::TaskEnd;

constexpr double kDt = 1.0 / 64;

// Each instance brings up its own engine and data folder, so events, scripts and settings do not
// carry over between tests or table rows.
struct SdkRun {
  SdkRun() : f(std::make_unique<fixtures::EngineFixture>()) {}
  Analytics& sdk() { return *Analytics::Current(); }
  // Rounded to the nearest frame: Seconds(kDt) comes to 1.5, cut to 1, and so runs exactly one
  // frame.
  void Seconds(double s) { f->Runner().Frames(static_cast<int>(s / kDt + 0.5), kDt); }
  std::unique_ptr<fixtures::EngineFixture> f;
};

// A missing file gives an empty list, which the caller's size check reports, while a line that is
// not JSON throws and fails the test. The ordered type keeps keys as written; the plain one would
// sort them and put count before value.
std::vector<nlohmann::ordered_json> FileLines(const std::filesystem::path& file) {
  std::vector<nlohmann::ordered_json> out;
  auto text = vd::ReadWholeFile(file);
  if (!text) return out;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
  return out;
}

TEST(AnalyticsStandIn, EventsAreJsonLinesWithTheirParametersInOrderFromAnyThread) {
  SdkRun r;
  r.sdk().LogEvent("first");
  r.sdk().LogEvent("ad_impression", {{"ad_source", std::string("SimVideo")}, {"value", 0.0125}, {"count", int64_t{3}}});
  // Joined before the file is read, so the third line is complete and its place is certain.
  std::thread([&] { r.sdk().LogEvent("from_a_thread"); }).join();
  // No frame has run since the calls, so an event must already be in the file when LogEvent
  // returns.
  auto lines = FileLines(r.f->Data().Path() / Analytics::kEventsFile);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "first");
  EXPECT_TRUE(lines[0]["params"].empty());
  EXPECT_EQ(lines[1]["params"].dump(), R"({"ad_source":"SimVideo","value":0.0125,"count":3})");
  EXPECT_EQ(lines[2]["name"], "from_a_thread");
  // Ten characters of date, a space and twelve of time make 23.
  for (auto& l : lines) EXPECT_EQ(l["time"].template get<std::string>().size(), 23u) << "yyyy-MM-dd HH:mm:ss.mmm";
  EXPECT_EQ(r.sdk().CountEvents("first"), 1);
}

TEST(AnalyticsStandIn, ContinuationsRunInTheBackgroundOrOnTheMainThreadButNeverInTheCall) {
  SdkRun r;
  const std::thread::id main = std::this_thread::get_id();
  // The background continuation writes these on another thread, hence atomics. The main-thread
  // results are plain variables, because only this thread touches them.
  std::atomic<int> background{0};
  std::atomic<bool> backgroundOffMain{false};
  int onMain = 0;
  bool mainOnMain = false;
  auto task = r.sdk().CheckAndFixDependencies();
  task.ThenInBackground([&](const SdkTask<vd::sdk::DependencyStatus>& t) {
    // The flag is stored before the count goes up, so whoever sees a count of 1 also sees the
    // finished flag.
    backgroundOffMain = std::this_thread::get_id() != main && t.Result() == vd::sdk::DependencyStatus::Available;
    ++background;
  });
  task.ThenOnMainThread([&](const SdkTask<vd::sdk::DependencyStatus>&) {
    mainOnMain = std::this_thread::get_id() == main;
    ++onMain;
  });
  EXPECT_FALSE(task.IsDone());
  r.Seconds(1);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(background.load(), 1);
  EXPECT_TRUE(backgroundOffMain.load());
  EXPECT_EQ(onMain, 1);
  EXPECT_TRUE(mainOnMain);
  // A continuation added to a finished task still runs later, not inside the call.
  task.ThenOnMainThread([&](const SdkTask<vd::sdk::DependencyStatus>&) { ++onMain; });
  EXPECT_EQ(onMain, 1);
  // A single frame is enough to deliver a continuation added after the end.
  r.Seconds(kDt);
  EXPECT_EQ(onMain, 2);
}

// The start-up chain as the game runs it (the check's answer on the background thread starts a
// fetch, whose answer comes back on the main thread): on a stepped clock it ends at the same
// frame however far the SDK's thread falls behind, headless or in a window; the game's own
// window lets the thread run freely.
TEST(AnalyticsStandIn, OnASteppedClockAResultComesBackAtTheSameFrameHoweverLateTheThread) {
  struct Case {
    const char* what;
    bool headless;
    int lagMs;
  };
  const Case cases[] = {{"headless", true, 0},
                        {"headless, the thread lagging", true, 40},
                        {"a window", false, 0},
                        {"a window, the thread lagging", false, 40}};
  std::vector<unsigned long long> ends;
  // Each round has its own engine and data folder, so frame numbers start over and the ends can be
  // compared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::TempDir data("stepped");
    vd::EngineConfig config;
    config.dataDir = data.Path();
    config.contentDirs = vd::EngineConfig::DefaultContentDirs();
    config.headless = c.headless;
    vd::Engine engine(config);
    Analytics& sdk = *Analytics::Current();
    unsigned long long fetched = 0;
    auto check = sdk.CheckAndFixDependencies();
    // Registered ahead of the continuation that fetches, so the sleep holds up the SDK's thread
    // before the fetch is even asked for. The 40 ms are real time, while the frames below advance
    // by a fixed step however quickly they run.
    check.ThenInBackground(
        [lag = c.lagMs](const auto&) { std::this_thread::sleep_for(std::chrono::milliseconds(lag)); });
    // The fetch is started from the background thread, but its answer is taken on the main thread.
    // That is why fetched can be a plain variable read by the loop.
    check.ThenInBackground([&](const auto&) {
      sdk.Fetch(0).ThenOnMainThread([&](const SdkTask<bool>&) { fetched = engine.Clock().Frame(); });
    });
    // At most 200 frames, a little over three simulated seconds, so an answer that never comes
    // fails the assertion below instead of hanging the test.
    for (int i = 0; i < 200 && fetched == 0; ++i) engine.RunFrame(kDt);
    ASSERT_NE(fetched, 0u);
    ends.push_back(fetched);
    engine.Shutdown();
  }
  // The first case, headless without lag, is the reference for the rest.
  for (size_t i = 1; i < ends.size(); ++i) EXPECT_EQ(ends[i], ends[0]) << cases[i].what;
}

TEST(AnalyticsStandIn, AFetchReportsItsOutcomeAndOnlyASuccessHasValuesToActivate) {
  struct Case {
    const char* what;
    FetchResult result;
    TaskEnd end;
    FetchStatus status;
    vd::sdk::FetchFailure failure;
  };
  // The pending row is the odd one: its task completes like a success but brings no values. A
  // caller must look at the status of the last fetch and not only at how the task ended.
  const Case cases[] = {
      {"success", FetchResult::Success, TaskEnd::Completed, FetchStatus::Success, vd::sdk::FetchFailure::None},
      {"error", FetchResult::Error, TaskEnd::Faulted, FetchStatus::Failure, vd::sdk::FetchFailure::Error},
      {"throttled", FetchResult::Throttled, TaskEnd::Faulted, FetchStatus::Failure, vd::sdk::FetchFailure::Throttled},
      {"other", FetchResult::OtherFailure, TaskEnd::Faulted, FetchStatus::Failure, vd::sdk::FetchFailure::Other},
      {"pending", FetchResult::Pending, TaskEnd::Completed, FetchStatus::Pending, vd::sdk::FetchFailure::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SdkRun r;
    // The same override is in place for every row, so whether its value becomes active depends on
    // the scripted outcome alone.
    r.f->Data().Write(Analytics::kSettingsOverride, R"({"TimeOffsetShowAds": 60})");
    r.sdk().fetchScript.push_back({c.result});
    EXPECT_EQ(r.sdk().LastFetch().lastStatus, FetchStatus::NoFetchYet);
    auto fetch = r.sdk().Fetch(0);
    r.Seconds(1);
    EXPECT_EQ(fetch.End(), c.end);
    EXPECT_EQ(r.sdk().LastFetch().lastStatus, c.status);
    EXPECT_EQ(r.sdk().LastFetch().failure, c.failure);
    // Fetched values stay apart from active ones until Activate, so settings do not change under a
    // running game when a fetch returns.
    EXPECT_FALSE(r.sdk().GetValue("TimeOffsetShowAds").IsRemote()) << "nothing is active before the activation";
    auto activation = r.sdk().Activate();
    r.Seconds(1);
    // Activation gives false when there is nothing new to activate, and the value then remains
    // non-remote.
    EXPECT_EQ(activation.Result(), c.result == FetchResult::Success);
    EXPECT_EQ(r.sdk().GetValue("TimeOffsetShowAds").IsRemote(), c.result == FetchResult::Success);
  }
}

TEST(AnalyticsStandIn, TheDataFolderOverridesTheDefaultKeyByKeyAndActiveValuesLastIntoTheNextRun) {
  fixtures::TempDir content("remote-content");
  content.Write("services/remote_settings.json", R"({"A": 1, "B": "two", "C": true})");
  fixtures::EngineOptions o;
  o.extraContent = content.Path();
  // Keeps the project's own settings out, so only the four keys written here can turn up.
  o.projectContent = false;
  std::filesystem::path data;
  {
    fixtures::EngineFixture f(o);
    // B is replaced, D is added, and A and C keep their defaults: the two files are merged key by
    // key. Values keep the text form of their JSON, whatever its type.
    f.Data().Write(Analytics::kSettingsOverride, R"({"B": 20, "D": 4.5})");
    Analytics& sdk = *Analytics::Current();
    sdk.Fetch(0);
    // The fetch needs its frames before Activate is called, or there would be nothing to activate
    // yet.
    f.Runner().Frames(64, kDt);
    sdk.Activate();
    f.Runner().Frames(64, kDt);
    EXPECT_EQ(sdk.GetValue("A").Text(), "1");
    EXPECT_EQ(sdk.GetValue("B").Text(), "20");
    EXPECT_EQ(sdk.GetValue("C").Text(), "true");
    EXPECT_EQ(sdk.GetValue("D").Text(), "4.5");
    EXPECT_FALSE(sdk.GetValue("E").IsRemote());
    EXPECT_EQ(sdk.GetValue("E").Int64OrZero(), 0) << "an unknown key reads 0, as a real service answers";
    // Activation also writes the active values to the data folder, which is what the next run
    // starts from.
    auto cached = vd::ReadWholeFile(f.Data().Path() / Analytics::kActiveSettings);
    ASSERT_TRUE(cached);
    // A second engine on the same data folder starts with the values active last time.
    vd::EngineConfig config;
    config.dataDir = f.Data().Path();
    config.contentDirs = {content.Path()};
    {
      vd::HeadlessRunner next(config);
      // This engine has fetched nothing, and its content folder says "two", so the 20 can only
      // come from the saved values.
      EXPECT_EQ(Analytics::Current()->GetValue("B").Text(), "20");
    }
  }
}

TEST(AnalyticsStandIn, AnUnreadableOverrideFailsTheFetch) {
  SdkRun r;
  // A broken override is not passed over in favour of the default settings: the whole fetch
  // faults, and its error names the file.
  r.f->Data().Write(Analytics::kSettingsOverride, "{not json");
  auto fetch = r.sdk().Fetch(0);
  r.Seconds(1);
  EXPECT_TRUE(fetch.IsFaulted());
  EXPECT_EQ(r.sdk().LastFetch().failure, vd::sdk::FetchFailure::Error);
  EXPECT_NE(fetch.Error().find("remote_settings.json"), std::string::npos);
}

// Settings nested past the reader's limit are unreadable, never walked; a number too large to
// read, or a list, is no number, and the setting keeps its default.
TEST(AnalyticsStandIn, SettingsNestedTooDeepOrTooLargeAreRefusedNotFollowed) {
  // The outer object is well formed and A is shallow, yet one value nested 100,000 deep makes the
  // whole file refused, A included.
  const std::string deep = R"({"A": 1, "B": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  {
    fixtures::TempDir data("remote-deep");
    fixtures::TempDir content("remote-deep-content");
    // The active settings are read while the engine starts, so the file has to be there first, and
    // the log capture below has to be listening by then.
    data.Write(Analytics::kActiveSettings, deep);
    vd::LogCapture logs;
    vd::EngineConfig config;
    config.dataDir = data.Path();
    config.contentDirs = {content.Path()};
    vd::HeadlessRunner run(config);
    EXPECT_FALSE(Analytics::Current()->GetValue("A").IsRemote());
    EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "nested deeper than 128 levels"), 1);
    EXPECT_EQ(logs.Count(vd::LogLevel::Warning, Analytics::kActiveSettings), 1) << "the line names the file";
  }
  SdkRun r;
  // The same text through the other way in: here the refusal is the fetch's error and not a
  // start-up warning.
  r.f->Data().Write(Analytics::kSettingsOverride, deep);
  auto fetch = r.sdk().Fetch(0);
  r.Seconds(1);
  EXPECT_TRUE(fetch.IsFaulted());
  EXPECT_NE(fetch.Error().find("remote_settings.json: nested deeper than 128 levels"), std::string::npos)
      << fetch.Error();

  // 1e400 is beyond the largest double, about 1.8e308, and the nested list is shallow enough to be
  // read. Neither spoils the fetch: only reading them as numbers fails, and X beside them still
  // reads 7.
  r.f->Data().Write(Analytics::kSettingsOverride, R"({"TimeOffsetShowAds": 1e400, "TimeShowAOA": [[60]], "X": 7})");
  fetch = r.sdk().Fetch(0);
  r.Seconds(1);
  ASSERT_TRUE(fetch.IsCompleted()) << fetch.Error();
  r.sdk().Activate();
  r.Seconds(1);
  int64_t n = 0;
  EXPECT_FALSE(r.sdk().GetValue("TimeOffsetShowAds").ToInt64(n));
  EXPECT_FALSE(r.sdk().GetValue("TimeShowAOA").ToInt64(n));
  EXPECT_EQ(r.sdk().GetValue("X").Int64OrZero(), 7);
}

TEST(AnalyticsStandIn, RemoteValuesReadAsWholeNumbersOnlyWhenTheyAre) {
  struct Case {
    const char* text;
    bool whole;
    int64_t value;
  };
  // A sign is allowed, but the whole text must be digits after it: "12 " fails for its trailing
  // space and "6e1" for its exponent, although it equals 60. The long row of nines exceeds the
  // int64 maximum of about 9.2e18 and is refused, not clamped.
  const Case cases[] = {
      {"60", true, 60},   {"+7", true, 7},   {"-3", true, -3}, {"0", true, 0},    {"60.5", false, 0},
      {"6e1", false, 0},  {"abc", false, 0}, {"", false, 0},   {"12 ", false, 0}, {"99999999999999999999", false, 0},
      {"true", false, 0},
  };
  for (const Case& c : cases) {
    vd::sdk::RemoteValue v(vd::sdk::ValueSource::Remote, c.text);
    int64_t out = -1;
    EXPECT_EQ(v.ToInt64(out), c.whole) << "'" << c.text << "'";
    // A refused text reads 0 here, just as a real "0" does; a caller who must tell them apart
    // needs the result of ToInt64.
    EXPECT_EQ(v.Int64OrZero(), c.value) << "'" << c.text << "'";
  }
  double d = 0;
  // The text refused as a whole number above is still a valid double, and 60.5 is exact in binary,
  // so plain equality holds.
  EXPECT_TRUE(vd::sdk::RemoteValue(vd::sdk::ValueSource::Remote, "60.5").ToDouble(d));
  EXPECT_EQ(d, 60.5);
}

}  // namespace
