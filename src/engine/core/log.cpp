/*
 * Turns each message into one stderr line and passes it to the registered sinks, using one
 * process-wide state behind a mutex. A write copies the sinks and the print decision under the
 * lock, then prints and calls the sinks with the lock released. LogCapture is built on the same
 * sink list: it registers itself on construction, stores copies of the lines under its own mutex,
 * and unregisters on destruction.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace vd {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::ContextSink>> sinks;
  int nextId = 1;
  LogLevel stderrLevel = LogLevel::Info;
  bool stderrEnabled = true;
};

// Built on first use, so logging from another source file's static initialiser finds it ready.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) { Write(level, text, nullptr); }

void Log::Write(LogLevel level, std::string_view text, const LogContext* context) {
  // The mutex is not recursive: a sink that logs, or adds or removes sinks, would deadlock if it
  // were called under the lock, so sinks run from this copy.
  std::vector<ContextSink> sinks;
  bool print;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Relies on LogLevel being declared in rising severity: with the level at Warning, Info is
    // dropped while Warning and Error print.
    print = s.stderrEnabled && level >= s.stderrLevel;
    sinks.reserve(s.sinks.size());
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  if (print) {
    std::string line =
        context ? fmt::format("[{}] {}  <{} #{}>\n", LogLevelName(level), text, context->name, context->instanceId)
                : fmt::format("[{}] {}\n", LogLevelName(level), text);
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  for (auto& sink : sinks) sink(level, text, context);
}

int Log::AddSink(Sink sink) {
  // Wrapped to drop the context, so both kinds of sink share one list and one run of ids.
  return AddContextSink(
      [sink = std::move(sink)](LogLevel level, std::string_view text, const LogContext*) { sink(level, text); });
}

int Log::AddContextSink(ContextSink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // An id that is not in the list changes nothing.
  std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

void Log::SetStderrLevel(LogLevel level) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.stderrLevel = level;
}

void Log::SetStderrEnabled(bool enabled) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.stderrEnabled = enabled;
}

LogCapture::LogCapture() {
  _sinkId = Log::AddContextSink([this](LogLevel level, std::string_view text, const LogContext* context) {
    std::lock_guard lock(_mutex);
    // The view need not outlive the call, so the text is copied.
    _lines.push_back({level, std::string(text), context ? context->instanceId : 0});
  });
}

LogCapture::~LogCapture() { Log::RemoveSink(_sinkId); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(_mutex);
  return _lines;
}

int LogCapture::Count(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(_mutex);
  int n = 0;
  for (auto& l : _lines) {
    // An empty fragment is found at position 0 of any text, so the default argument counts all
    // lines of the level.
    if (l.level == level && l.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard lock(_mutex);
  for (auto& l : _lines) {
    if (l.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(_mutex);
  _lines.clear();
}

}  // namespace vd
