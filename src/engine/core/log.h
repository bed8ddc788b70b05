// Log: info, warning and error lines to stderr and to any sinks that tests attach.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

// The engine object a line points at (its instance id and name), for lines that name one.
struct LogContext {
  int instanceId = 0;
  std::string name;
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;
  // Also told the object the line points at (null for most lines).
  using ContextSink = std::function<void(LogLevel, std::string_view, const LogContext*)>;

  static void Write(LogLevel level, std::string_view text);
  // stderr shows the context after the text: "[warning] text  <Name #12>".
  static void Write(LogLevel level, std::string_view text, const LogContext* context);

  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(args)...));
  }
  template <class... A>
  static void Warning(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(args)...));
  }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
  }

  // Sinks are called for every line, on the thread that wrote it.
  static int AddSink(Sink sink);
  static int AddContextSink(ContextSink sink);
  static void RemoveSink(int id);

  // Lines below this level are not printed to stderr (sinks still see them).
  static void SetStderrLevel(LogLevel level);
  static void SetStderrEnabled(bool enabled);
};

// Records every line written while it lives; for tests.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
    int contextId = 0;  // instance id of the object the line points at; 0 for none
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  // Number of lines of the level whose text contains the fragment.
  int Count(LogLevel level, std::string_view fragment = {}) const;
  bool Contains(std::string_view fragment) const;
  void Clear();

 private:
  int _sinkId;
  mutable std::mutex _mutex;
  std::vector<Line> _lines;
};

}  // namespace vd
