// Frame clock: real and game time, the global time scale, the fixed physics step and the
// frame counter. Game delta = min(real delta, 1/3 s) x time scale.
#pragma once

#include <string_view>

namespace vd {

class TraceLog;

class FrameClock {
 public:
  static constexpr float kMaxDelta = 1.0f / 3.0f;
  static constexpr float kFixedDelta = 0.02f;

  // Phase 1 of a frame.
  void BeginFrame(double realDelta);

  unsigned long long Frame() const { return _frame; }
  double Now() const { return _gameTime; }
  double RealNow() const { return _realTime; }
  // Game-time step of this frame; inside a physics step, the fixed step.
  float Delta() const { return _inFixedStep ? kFixedDelta : _delta; }
  float UnscaledDelta() const { return _unscaledDelta; }
  float FixedDelta() const { return kFixedDelta; }
  double FixedTime() const { return _fixedTime; }

  float TimeScale() const { return _timeScale; }
  void SetTimeScale(float scale);
  // Changes of the time scale are reported here (null: none).
  void SetTrace(TraceLog* trace) { _trace = trace; }

  int TargetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

  // Fixed steps that are due this frame; each taken step advances the fixed clock.
  bool TakeFixedStep();
  void SetInFixedStep(bool in) { _inFixedStep = in; }
  bool InFixedStep() const { return _inFixedStep; }

 private:
  unsigned long long _frame = 0;
  double _gameTime = 0;
  double _realTime = 0;
  double _fixedTime = 0;
  double _fixedAccumulator = 0;
  float _delta = 0;
  float _unscaledDelta = 0;
  float _timeScale = 1;
  int _targetFrameRate = 60;
  bool _inFixedStep = false;
  TraceLog* _trace = nullptr;
};

// Device date and time, local; tests set a fixed or moving one.
struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
  bool operator==(const DateTime&) const = default;
  // Seconds since 1970-01-01 00:00:00 of this local date and time, read as UTC.
  long long ToSeconds() const;
  static DateTime FromSeconds(long long seconds, int millisecond = 0);
  DateTime AddSeconds(double seconds) const;
  // "yyyy-MM-dd HH:mm:ss"
  std::string_view Format(char (&buffer)[32]) const;

  // What keeps a text from being a date and time of that form.
  enum class TextFault { None, Form, Month, Day, TimeOfDay };
  // Reads "yyyy-MM-dd HH:mm:ss" (any year of four digits). Unless the fault is Form, `fields`
  // holds what was read, valid or not, so that a caller can say which field is wrong; on Form
  // it is unchanged.
  static TextFault Parse(std::string_view text, DateTime& fields);
};

class DeviceClock {
 public:
  static DateTime Now();
  // Replaces the system clock; pass nullptr-like empty function to restore it.
  static void SetOverride(DateTime (*source)());
  static void SetFixed(const DateTime& now);
  static void Advance(double seconds);  // moves a fixed clock forward
  // The system clock moved by `seconds` (a run that starts on another day); it runs on in real
  // time from there. Replaced by a fixed clock or an override, cleared by Reset.
  static void SetOffset(double seconds);
  static void Reset();
};

}  // namespace vd
