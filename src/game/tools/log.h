// Log: the developers' logging front over the engine's log. Three levels; the forms that take a
// component or a data asset wrap the message in a two-line format naming where it comes from
// and point the line at that object. A `condition` argument reports a failed expectation: the
// line is written only when the condition is false.
//
//   game::Log::Info(this, "Spawned {} members", n);
//   game::Log::Warning(pool != nullptr, this, "no pool");   // written when pool is null
//
// Format strings are checked when compiled, so a bad placeholder cannot reach a run. A
// condition must be a real bool (a text never stands in for one), and engine objects are never
// format arguments: `Info("x", obj)` points the line at obj.
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/object/component.h"

#include <fmt/format.h>

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace game {

enum class LogLevel : int { ERROR = 0, WARNING = 1, DEBUG = 2 };

namespace log_detail {
template <class B>
concept Condition = std::same_as < std::remove_cvref_t<B>,
bool > ;
// Engine objects (and null) go to the context parameters, never into a format.
template <class A>
concept FormatArg = !std::is_convertible_v<std::remove_cvref_t<A>, const vd::EngineObject*>;
}  // namespace log_detail

class Log {
 public:
  static inline LogLevel logLevel = LogLevel::DEBUG;
  static constexpr std::string_view LOG_MONO_FORMAT = "{0}.\nComponent [{1}], Object [{2}]";
  static constexpr std::string_view LOG_SCRIPTABLE_FORMAT = "{0}.\nDataAsset [{1}], asset [{2}]";

  static bool IsDebug() { return static_cast<int>(logLevel) > 1; }
  static bool IsWarning() { return static_cast<int>(logLevel) > 0; }
  static bool IsError() { return static_cast<int>(logLevel) >= 0; }

  // The wrapped texts of the component and asset forms.
  static std::string MonoText(std::string_view message, const vd::Component& component);
  static std::string ScriptableText(std::string_view message, const vd::DataAsset& asset);

  // --- Info (written when IsDebug) ---------------------------------------------------------
  static void Info(std::string_view message) { Write(Kind::Info, message, nullptr); }
  static void Info(std::string_view message, const vd::EngineObject* context) { Write(Kind::Info, message, context); }
  template <log_detail::FormatArg... A>
  requires(sizeof...(A) > 0) static void Info(fmt::format_string<A...> format, A&&... args) {
    if (Allowed(Kind::Info)) Write(Kind::Info, fmt::format(format, std::forward<A>(args)...), nullptr);
  }
  template <log_detail::FormatArg... A>
  static void Info(const vd::EngineObject* context, fmt::format_string<A...> format, A&&... args) {
    if (Allowed(Kind::Info)) Write(Kind::Info, fmt::format(format, std::forward<A>(args)...), context);
  }
  static void Info(const vd::Component* component, std::string_view message) {
    WriteFrom(Kind::Info, component, message);
  }
  template <log_detail::FormatArg... A>
  requires(sizeof...(A) > 0) static void Info(const vd::Component* component, fmt::format_string<A...> format,
                                              A&&... args) {
    if (Allowed(Kind::Info)) WriteFrom(Kind::Info, component, fmt::format(format, std::forward<A>(args)...));
  }
  static void Info(const vd::DataAsset* asset, std::string_view message) { WriteFrom(Kind::Info, asset, message); }
  template <log_detail::FormatArg... A>
  requires(sizeof...(A) > 0) static void Info(const vd::DataAsset* asset, fmt::format_string<A...> format,
                                              A&&... args) {
    if (Allowed(Kind::Info)) WriteFrom(Kind::Info, asset, fmt::format(format, std::forward<A>(args)...));
  }

  // --- Warning (IsWarning) and Error (IsError) ---------------------------------------------
#define VD_LOG_CHECKED_FORMS(NAME, KIND)                                                                         \
  static void NAME(std::string_view message) { Write(KIND, message, nullptr); }                                  \
  template <log_detail::Condition B>                                                                             \
  static void NAME(B condition, std::string_view message) {                                                      \
    if (!condition) Write(KIND, message, nullptr);                                                               \
  }                                                                                                              \
  template <log_detail::Condition B>                                                                             \
  static void NAME(B condition, std::string_view message, const vd::EngineObject* context) {                     \
    if (!condition) Write(KIND, message, context);                                                               \
  }                                                                                                              \
  template <log_detail::Condition B, log_detail::FormatArg... A>                                                 \
  requires(sizeof...(A) > 0) static void NAME(B condition, fmt::format_string<A...> format, A&&... args) {       \
    if (!condition && Allowed(KIND)) Write(KIND, fmt::format(format, std::forward<A>(args)...), nullptr);        \
  }                                                                                                              \
  template <log_detail::Condition B, log_detail::FormatArg... A>                                                 \
  static void NAME(B condition, const vd::EngineObject* context, fmt::format_string<A...> format, A&&... args) { \
    if (!condition && Allowed(KIND)) Write(KIND, fmt::format(format, std::forward<A>(args)...), context);        \
  }                                                                                                              \
  template <log_detail::Condition B>                                                                             \
  static void NAME(B condition, const vd::Component* component, std::string_view message) {                      \
    if (!condition) WriteFrom(KIND, component, message);                                                         \
  }                                                                                                              \
  template <log_detail::Condition B, log_detail::FormatArg... A>                                                 \
  requires(sizeof...(A) > 0) static void NAME(B condition, const vd::Component* component,                       \
                                              fmt::format_string<A...> format, A&&... args) {                    \
    if (!condition && Allowed(KIND)) WriteFrom(KIND, component, fmt::format(format, std::forward<A>(args)...));  \
  }                                                                                                              \
  template <log_detail::Condition B>                                                                             \
  static void NAME(B condition, const vd::DataAsset* asset, std::string_view message) {                          \
    if (!condition) WriteFrom(KIND, asset, message);                                                             \
  }                                                                                                              \
  template <log_detail::Condition B, log_detail::FormatArg... A>                                                 \
  requires(sizeof...(A) > 0) static void NAME(B condition, const vd::DataAsset* asset,                           \
                                              fmt::format_string<A...> format, A&&... args) {                    \
    if (!condition && Allowed(KIND)) WriteFrom(KIND, asset, fmt::format(format, std::forward<A>(args)...));      \
  }

  VD_LOG_CHECKED_FORMS(Warning, Kind::Warning)
  VD_LOG_CHECKED_FORMS(Error, Kind::Error)
#undef VD_LOG_CHECKED_FORMS

  // Checks nothing; kept for callers that name what they expect.
  static void ValidateNotNull(const void* objToValidate, const vd::EngineObject* script, std::string_view message) {
    (void)objToValidate;
    (void)script;
    (void)message;
  }

  Log() = delete;

 private:
  enum class Kind { Info, Warning, Error };
  static bool Allowed(Kind kind);
  // Writes when the level allows it.
  static void Write(Kind kind, std::string_view text, const vd::EngineObject* context);
  static void WriteFrom(Kind kind, const vd::Component* component, std::string_view message);
  static void WriteFrom(Kind kind, const vd::DataAsset* asset, std::string_view message);
};

}  // namespace game
