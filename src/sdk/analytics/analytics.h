// Analytics: the local stand-in of the analytics SDK with its remote settings.
//
// - The dependency check is asynchronous; it ends on the SDK's background thread.
// - Events (a name, ordered parameters of text, whole or decimal numbers) are appended as
//   JSON lines, {"time", "name", "params"}, to "analytics.jsonl" in the data folder, from any
//   thread. The standard app-open event is kAppOpenEvent.
// - Remote settings come from a local JSON object of keys and values: the default
//   "services/remote_settings.json" beside the content, overridden key by key by
//   "remote_settings.json" in the data folder. A fetch reads them (or fails, is throttled or
//   pending, as scripted); activation makes the fetched values the active ones, which persist
//   in the data folder into later runs like a real service's cache; reads are typed.
//
// Headless runs wait for the background thread at the end of every frame, so that a run with
// a manual clock stays repeatable; in the window it runs freely. Every call is recorded.
#pragma once

#include "engine/core/module.h"
#include "engine/time/clock.h"
#include "sdk/analytics/sdk_task.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vd {
struct EngineContext;
}

namespace vd::sdk {

enum class DependencyStatus {
  Available = 0,
  MissingComponent,
  OutdatedComponent,
  ComponentUpdating,
  ComponentDisabled,
  PermissionDenied,
  InvalidInstallation,
  OtherProblem,  // 7
};
const char* DependencyStatusName(DependencyStatus status);

struct EventParameter {
  std::string name;
  std::variant<std::string, double, int64_t> value;
};

struct LoggedEvent {
  std::string time;  // device clock, "yyyy-MM-dd HH:mm:ss.mmm"
  std::string name;
  std::vector<EventParameter> params;
};

// --- remote settings ---------------------------------------------------------------------------
enum class FetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailure { None, Error, Throttled, Other };
struct FetchInfo {
  FetchStatus lastStatus = FetchStatus::NoFetchYet;
  FetchFailure failure = FetchFailure::None;
  DateTime throttledUntil;
};

// What one fetch does. The task's end follows the result unless scripted: completed for a
// success or a pending fetch, faulted otherwise.
enum class FetchResult { Success, Error, Throttled, OtherFailure, Pending };
struct FetchStep {
  FetchStep(FetchResult r = FetchResult::Success, std::optional<TaskEnd> t = std::nullopt, double throttle = 3600)
      : result(r), task(t), throttleSeconds(throttle) {}
  FetchResult result;
  std::optional<TaskEnd> task;
  double throttleSeconds;
};

enum class ValueSource { Static, Remote };
class RemoteValue {
 public:
  RemoteValue() = default;
  RemoteValue(ValueSource source, std::string text) : _source(source), _text(std::move(text)) {}
  ValueSource Source() const { return _source; }
  // Whether the active settings hold the key.
  bool IsRemote() const { return _source == ValueSource::Remote; }
  const std::string& Text() const { return _text; }
  // False when the text is not a whole number that fits.
  bool ToInt64(int64_t& out) const;
  bool ToDouble(double& out) const;
  // The whole number, or 0 when it is none (as a real service answers).
  int64_t Int64OrZero() const;

 private:
  ValueSource _source = ValueSource::Static;
  std::string _text;
};

class Analytics : public EngineModule {
 public:
  static constexpr int kRank = 310;
  static constexpr const char* kAppOpenEvent = "app_open";
  static constexpr const char* kEventsFile = "analytics.jsonl";
  static constexpr const char* kDefaultSettings = "services/remote_settings.json";
  static constexpr const char* kSettingsOverride = "remote_settings.json";
  static constexpr const char* kActiveSettings = "remote_settings_active.json";

  explicit Analytics(EngineContext& context);
  ~Analytics() override;
  static Analytics* Current();

  // --- scripting ---------------------------------------------------------------------------
  DependencyStatus dependencyResult = DependencyStatus::Available;
  double dependencySeconds = 0.2;
  double fetchSeconds = 0.4;
  double activateSeconds = 0.1;
  std::deque<FetchStep> fetchScript;  // consumed fetch by fetch; empty: success

  // --- operations --------------------------------------------------------------------------
  SdkTask<DependencyStatus> CheckAndFixDependencies();
  // Safe from any thread.
  void LogEvent(std::string_view name);
  void LogEvent(std::string_view name, std::vector<EventParameter> params);

  SdkTask<bool> Fetch(double cacheExpirationSeconds);
  FetchInfo LastFetch() const;
  // Completes with true when the active values changed.
  SdkTask<bool> Activate();
  RemoteValue GetValue(std::string_view key) const;

  // --- records -----------------------------------------------------------------------------
  std::vector<LoggedEvent> Events() const;
  int CountEvents(std::string_view name) const;
  std::vector<std::string> Calls() const;
  int CountCalls(std::string_view prefix) const;
  std::filesystem::path EventsFile() const { return _eventsFile; }

  // Blocks until the background thread has nothing left to do.
  void WaitForBackgroundWork() { _worker.WaitIdle(); }

  void OnFrameEnd() override;
  void OnShutdown() override;

 private:
  using Values = std::map<std::string, std::string, std::less<>>;
  void Record(std::string call);
  bool ReadSettings(Values& out, std::string& error) const;
  void SaveActive(const Values& values) const;
  void LoadActive();

  EngineContext& _context;
  std::filesystem::path _dataDir;
  std::filesystem::path _eventsFile;
  BackgroundWorker _worker;
  std::shared_ptr<TaskHost> _host;
  mutable std::mutex _mutex;  // events, calls, settings and fetch info
  std::ofstream _out;
  bool _outFailed = false;
  std::vector<LoggedEvent> _events;
  mutable std::vector<std::string> _calls;
  Values _fetched, _active;
  bool _hasFetched = false;
  double _lastFetchTime = -1;
  FetchInfo _info;
};

}  // namespace vd::sdk
