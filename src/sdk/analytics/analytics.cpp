/*
 * Imitates an analytics service locally: operations are recorded, events go to memory and a file,
 * and settings are read from local JSON. The asynchronous operations share one path: a delayed
 * step on the main queue does the work, then the task is finished on the background worker, which
 * dispatches its continuations. Settings move in two stages, from a fetch into the fetched values
 * and from there, on activation, into the active ones that reads see. One mutex guards the records
 * and both sets of values; it is not recursive, so code holding it must not call Record.
 */
#include "sdk/analytics/analytics.h"

#include "engine/core/context.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/serial/json_read.h"
#include "engine/store/atomic_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vd::sdk {

VD_ENGINE_MODULE(Analytics, Analytics::kRank);

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::MissingComponent:
      return "MissingComponent";
    case DependencyStatus::OutdatedComponent:
      return "OutdatedComponent";
    case DependencyStatus::ComponentUpdating:
      return "ComponentUpdating";
    case DependencyStatus::ComponentDisabled:
      return "ComponentDisabled";
    case DependencyStatus::PermissionDenied:
      return "PermissionDenied";
    case DependencyStatus::InvalidInstallation:
      return "InvalidInstallation";
    case DependencyStatus::OtherProblem:
      return "OtherProblem";
  }
  // Reached only by a value outside the enumeration, such as a cast integer.
  return "?";
}

// --- values ----------------------------------------------------------------------------------

bool RemoteValue::ToInt64(int64_t& out) const {
  const char* first = _text.data();
  const char* last = first + _text.size();
  // std::from_chars takes a leading minus but no plus, so "+5" is read from the 5. A lone "+"
  // leaves an empty range and fails.
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, out);
  // Requiring the end to be reached refuses "12abc" and "12 ", although `out` has then already
  // been set to 12; callers must go by the returned flag.
  return ec == std::errc() && end == last && first != last;
}

bool RemoteValue::ToDouble(double& out) const {
  const char* first = _text.data();
  const char* last = first + _text.size();
  auto [end, ec] = std::from_chars(first, last, out);
  // std::from_chars also parses "inf" and "nan", which the last test turns away.
  return ec == std::errc() && end == last && first != last && std::isfinite(out);
}

int64_t RemoteValue::Int64OrZero() const {
  int64_t v = 0;
  return ToInt64(v) ? v : 0;
}

// --- set-up ----------------------------------------------------------------------------------

Analytics::Analytics(EngineContext& context)
    : _context(context), _dataDir(context.dataDir), _host(std::make_shared<TaskHost>(context.mainQueue, &_worker)) {
  // Without a data folder the path stays empty, which LogEvent takes as the sign to keep events in
  // memory only.
  if (!_dataDir.empty()) _eventsFile = _dataDir / kEventsFile;
  LoadActive();
}

Analytics::~Analytics() { OnShutdown(); }

Analytics* Analytics::Current() { return FindRunningModule<Analytics>(); }

void Analytics::OnFrameEnd() {
  if (_context.steppedClock) _worker.WaitIdle();
}

void Analytics::OnShutdown() {
  // The worker stops before the mutex is taken: work it still finishes may log events and needs
  // that mutex. The host closes afterwards, so later continuations are dropped instead of reaching
  // a worker that is gone.
  _worker.Stop();
  _host->Close();
  std::lock_guard lock(_mutex);
  if (_out.is_open()) _out.flush();
}

void Analytics::Record(std::string call) {
  std::lock_guard lock(_mutex);
  _calls.push_back(std::move(call));
}

std::vector<std::string> Analytics::Calls() const {
  std::lock_guard lock(_mutex);
  return _calls;
}

// Matches the start of the recorded text, which may include the argument: "LogEvent app" counts
// "LogEvent app_open" too.
int Analytics::CountCalls(std::string_view prefix) const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(
      std::count_if(_calls.begin(), _calls.end(), [&](const std::string& c) { return c.starts_with(prefix); }));
}

// --- dependency check ------------------------------------------------------------------------

SdkTask<DependencyStatus> Analytics::CheckAndFixDependencies() {
  Record("CheckAndFixDependencies");
  SdkTask<DependencyStatus> task(_host);
  // Copied now, so changing the scripted result during the delay affects only later checks.
  DependencyStatus status = dependencyResult;
  std::shared_ptr<TaskHost> host = _host;
  _context.mainQueue->PostAfter(dependencySeconds, [task, host, status]() mutable {
    host->InBackground([task, status]() mutable { task.Finish(TaskEnd::Completed, status); });
  });
  return task;
}

// --- events ----------------------------------------------------------------------------------

void Analytics::LogEvent(std::string_view name) { LogEvent(name, {}); }

void Analytics::LogEvent(std::string_view name, std::vector<EventParameter> params) {
  DateTime now = DeviceClock::Now();
  char buffer[32];
  // The milliseconds are padded to three digits: 7 becomes ".007".
  LoggedEvent e{fmt::format("{}.{:03d}", now.Format(buffer), now.millisecond), std::string(name), std::move(params)};

  nlohmann::ordered_json line;
  line["time"] = e.time;
  line["name"] = e.name;
  line["params"] = nlohmann::ordered_json::object();
  for (auto& p : e.params) {
    // Each value keeps its own JSON type, so the integer 3 is written as 3 and the text "3" in
    // quotes. If a name occurs twice, the line holds the last value while the stored event keeps
    // both.
    std::visit([&](const auto& v) { line["params"][p.name] = v; }, p.value);
  }
  std::string text = line.dump();

  std::lock_guard lock(_mutex);
  // Appended directly because the mutex is already held; Record would lock it again.
  _calls.push_back("LogEvent " + e.name);
  _events.push_back(std::move(e));
  // After one failed open the file is not tried again, so the warning appears once. The file is
  // opened at the first event, and append mode keeps the lines of earlier runs.
  if (_eventsFile.empty() || _outFailed) return;
  if (!_out.is_open()) {
    _out.open(_eventsFile, std::ios::app | std::ios::binary);
    if (!_out) {
      _outFailed = true;
      Log::Warning("Analytics: cannot write '{}'; events are kept in memory only", _eventsFile.string());
      return;
    }
  }
  // One line per event, flushed, so that a run that ends abruptly keeps what it logged.
  _out << text << '\n';
  _out.flush();
}

std::vector<LoggedEvent> Analytics::Events() const {
  std::lock_guard lock(_mutex);
  return _events;
}

int Analytics::CountEvents(std::string_view name) const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(
      std::count_if(_events.begin(), _events.end(), [&](const LoggedEvent& e) { return e.name == name; }));
}

// --- remote settings -------------------------------------------------------------------------

namespace {

// Flattens a JSON object into texts: {"a": true, "b": 5, "c": "x"} gives "true", "5" and "x". Keys
// are merged into `out`, replacing equal ones; on failure `out` is untouched and `error` is set.
bool ReadObject(const std::string& text, std::map<std::string, std::string, std::less<>>& out, std::string& error) {
  JsonRead read = ReadJson(text);
  if (!read.ok() || !read.value.is_object()) {
    error = read.ok() ? "not a JSON object" : read.error;
    return false;
  }
  for (auto& [key, v] : read.value.items()) {
    if (v.is_string()) {
      out[key] = std::move(v.get_ref<std::string&>());
    } else if (v.is_boolean()) {
      out[key] = v.get<bool>() ? "true" : "false";
    } else if (v.is_structured() || IsNumberTooLarge(v)) {
      // Settings are numbers and texts; a list or an object is only named, never written out.
      out[key] = DescribeJson(v);
    } else {
      out[key] = v.dump();
    }
  }
  return true;
}

}  // namespace

// The order of the two reads makes the override win: defaults {a: 1, b: 2} with an override {b: 3}
// give a = 1, b = 3. An absent file is no error, but a malformed one is. After a failure `out` may
// already hold the defaults, so the caller must discard it.
bool Analytics::ReadSettings(Values& out, std::string& error) const {
  std::string e;
  if (auto text = _context.assets->ReadText(kDefaultSettings, e)) {
    if (!ReadObject(*text, out, e)) {
      error = std::string(kDefaultSettings) + ": " + e;
      return false;
    }
  }
  if (_dataDir.empty()) return true;
  std::filesystem::path file = _dataDir / kSettingsOverride;
  if (!std::filesystem::exists(file)) return true;
  auto text = ReadWholeFile(file);
  if (!text || !ReadObject(*text, out, e)) {
    error = file.string() + ": " + (text ? e : "unreadable");
    return false;
  }
  return true;
}

void Analytics::LoadActive() {
  if (_dataDir.empty()) return;
  std::filesystem::path file = _dataDir / kActiveSettings;
  auto text = ReadWholeFile(file);
  if (!text) return;
  std::string error;
  // Parsed into a local map, so an unreadable cache leaves the active values empty, not half
  // filled.
  Values values;
  if (!ReadObject(*text, values, error)) {
    Log::Warning("Analytics: the cached remote settings '{}' are unreadable ({}); starting without them", file.string(),
                 error);
    return;
  }
  _active = std::move(values);
}

// Takes the values as an argument so that the caller can pass a copy and write the file without
// holding the mutex.
void Analytics::SaveActive(const Values& values) const {
  if (_dataDir.empty()) return;
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [k, v] : values) j[k] = v;
  if (!WriteFileAtomic(_dataDir / kActiveSettings, j.dump(2))) {
    Log::Warning("Analytics: the remote settings could not be cached in the data folder");
  }
}

SdkTask<bool> Analytics::Fetch(double cacheExpirationSeconds) {
  Record(fmt::format("Fetch {}", cacheExpirationSeconds));
  SdkTask<bool> task(_host);
  FetchStep step;
  {
    std::lock_guard lock(_mutex);
    if (!fetchScript.empty()) {
      // The step is taken at the call, not after the delay, so overlapping fetches use the script
      // in call order.
      step = fetchScript.front();
      fetchScript.pop_front();
    }
  }
  _context.mainQueue->PostAfter(fetchSeconds, [this, task, step, cacheExpirationSeconds]() mutable {
    FetchResult result = step.result;
    std::string error;
    Values values;
    double now = _context.mainQueue->Now();
    bool cached = false;
    {
      std::lock_guard lock(_mutex);
      // With an expiry of 3600, a last fetch at 10 and now at 100, 90 seconds have passed and the
      // files are not read again. An expiry of zero always reads.
      cached = result == FetchResult::Success && _hasFetched && cacheExpirationSeconds > 0 &&
               now - _lastFetchTime < cacheExpirationSeconds;
    }
    // The files are read between the two locked sections, so other threads can log and read values
    // meanwhile.
    if (result == FetchResult::Success && !cached && !ReadSettings(values, error)) result = FetchResult::Error;
    {
      std::lock_guard lock(_mutex);
      switch (result) {
        case FetchResult::Success:
          if (!cached) {
            // Only the fetched set changes here; GetValue keeps answering from the active one
            // until Activate. A cached success leaves both the values and the fetch time alone, so
            // it does not extend the expiry.
            _fetched = std::move(values);
            _hasFetched = true;
            _lastFetchTime = now;
          }
          _info.lastStatus = FetchStatus::Success;
          _info.failure = FetchFailure::None;
          break;
        case FetchResult::Pending:
          // The failure field keeps whatever the previous fetch left in it.
          _info.lastStatus = FetchStatus::Pending;
          break;
        case FetchResult::Throttled:
          _info.lastStatus = FetchStatus::Failure;
          _info.failure = FetchFailure::Throttled;
          _info.throttledUntil = DeviceClock::Now().AddSeconds(step.throttleSeconds);
          error = "throttled";
          break;
        case FetchResult::Error:
          _info.lastStatus = FetchStatus::Failure;
          _info.failure = FetchFailure::Error;
          if (error.empty()) error = "the settings could not be fetched";
          break;
        case FetchResult::OtherFailure:
          _info.lastStatus = FetchStatus::Failure;
          _info.failure = FetchFailure::Other;
          error = "fetch failed";
          break;
      }
    }
    if (!error.empty() && result == FetchResult::Error) Log::Info("Analytics: fetch failed: {}", error);
    // A scripted end overrides the derived one without undoing the result: a success scripted as
    // faulted still stores its values. A pending fetch completes, but with the result false.
    TaskEnd end = step.task.value_or(
        result == FetchResult::Success || result == FetchResult::Pending ? TaskEnd::Completed : TaskEnd::Faulted);
    bool ok = result == FetchResult::Success;
    _host->InBackground([task, end, ok, error]() mutable { task.Finish(end, ok, error); });
  });
  return task;
}

FetchInfo Analytics::LastFetch() const {
  std::lock_guard lock(_mutex);
  return _info;
}

SdkTask<bool> Analytics::Activate() {
  Record("Activate");
  SdkTask<bool> task(_host);
  _context.mainQueue->PostAfter(activateSeconds, [this, task]() mutable {
    bool changed = false;
    Values snapshot;
    {
      std::lock_guard lock(_mutex);
      // Without the first test, activating before any fetch would replace the values loaded from
      // the last run with an empty set. Equal sets count as unchanged, so the task yields false
      // and nothing is written.
      if (_hasFetched && _fetched != _active) {
        _active = _fetched;
        changed = true;
        snapshot = _active;
      }
    }
    if (changed) SaveActive(snapshot);
    _host->InBackground([task, changed]() mutable { task.Finish(TaskEnd::Completed, changed); });
  });
  return task;
}

RemoteValue Analytics::GetValue(std::string_view key) const {
  std::lock_guard lock(_mutex);
  _calls.push_back("GetValue " + std::string(key));
  auto it = _active.find(key);
  // The default answer has a static source and empty text, so Int64OrZero gives 0 for an unknown
  // key.
  if (it == _active.end()) return {};
  return {ValueSource::Remote, it->second};
}

}  // namespace vd::sdk
