// Value animations: values that change over time toward an end value, advanced in frame
// phase 8 by the tween system (tween_system.h).
//
//   1. TweenSettings   the options every kind shares (delay, easing, loops, clock, callbacks)
//   2. TweenHandle     a weak handle: control, and "is it still running"
//   3. Sequence        animations placed on one timeline
//   4. tween::...      the kinds: moves, path moves, rotations, scales, shakes, values, calls
//
// Timing rules:
//   - An animation created before phase 8 gets its first advance in this frame's phase 8; one
//     created during phase 8 (by a callback) gets it in the next frame. Nothing runs inside
//     the creating call.
//   - Start values are read when the animation begins, after its delay (unless set with
//     SetRange). At the end of a play the value written is exactly the end value (a world
//     value under a parent then passes through the parent's matrix, which may round it).
//   - An advance by zero time (time scale 0 for game-time animations) changes nothing and
//     calls nothing. A zero-length animation completes at the first advance that moves its
//     clock.
//   - An animation bound to a target object stops silently (no callback) once the target is
//     destroyed, so a scene unload stops the animations of its objects.
//   - Kills take effect at once, also from inside a callback; a killed animation does not
//     complete unless the kill asks to finish it.
//   - An exception escaping a callback is logged and ends that animation only.
//
// UI widgets: fades of a colour's alpha, fill amounts and anchored positions are value
// animations bound to the widget through tween::Value with a getter and a setter; a thin
// shorthand per widget property goes on top of that, for example
//   tween::Value<float>(image, [=] { return image->GetColor().a; },
//                       [=](const float& a) { auto c = image->GetColor(); c.a = a; image->SetColor(c); },
//                       0.7f, 0.5f);
//
// Example:
//   auto h = tween::MoveTo(&t, {0, 2, 0}, 0.5f, {.ease = Ease::OutBack, .onFinished = [] { ... }});
//   auto s = tween::NewSequence({.loops = 2, .loopMode = LoopMode::BackAndForth});
//   s.Then(tween::ScaleTo(&t, 1.2f, 0.2f)).Wait(0.1f).ThenCall([] { ... });
//   h.Kill();  // no completion callback
#pragma once

#include "engine/core/math.h"
#include "engine/tween/ease.h"

#include <functional>
#include <memory>
#include <vector>

namespace vd {

class EngineObject;
class Transform;

namespace detail {
struct TweenRecord;
}

// --- 1. settings ---------------------------------------------------------------------------

enum class LoopMode {
  Restart,      // every play runs from the start value to the end value
  BackAndForth  // every play runs the previous one backwards
};

struct TweenSettings {
  static constexpr int kEndless = -1;

  // Seconds before the first play begins; counted once, not per loop.
  float delay = 0;
  Ease ease = kDefaultEase;
  // Number of plays (1 = once), or kEndless.
  int loops = 1;
  LoopMode loopMode = LoopMode::Restart;
  // Advances by real time, ignoring the time scale.
  bool realTime = false;
  // The end value is an offset from the start value read when the animation begins.
  bool relative = false;
  // Stays alive (paused at its end) after completing, so that its handle can restart it;
  // it lives until killed or until its target is destroyed.
  bool keepWhenDone = false;
  // After every change of the value.
  std::function<void()> onStep = nullptr;
  // Once, when the last play ends (also when a kill finishes it).
  std::function<void()> onFinished = nullptr;
};

// --- 2. handles ----------------------------------------------------------------------------

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<detail::TweenRecord> record) : _record(std::move(record)) {}

  // Alive: not killed, not finished (unless kept), target not destroyed. Paused counts.
  bool IsActive() const;
  // Alive, not paused and not at its end.
  bool IsPlaying() const;
  explicit operator bool() const { return IsActive(); }

  // Stops it; with `finish` it first jumps to the end value and calls onFinished.
  void Kill(bool finish = false) const;
  // Stops where it stands, without completing; Resume goes on from there.
  void Pause() const;
  void Resume() const;
  // Back to the start value (start values kept), delay included, and playing.
  void Restart() const;

  // New start and end values; the duration stays. For rotations the values are Euler
  // angles in degrees. A mismatching type is refused with a warning.
  void SetRange(float from, float to) const;
  void SetRange(int from, int to) const;
  void SetRange(Vec2 from, Vec2 to) const;
  void SetRange(Vec3 from, Vec3 to) const;
  void SetRange(Color from, Color to) const;

  const std::weak_ptr<detail::TweenRecord>& Record() const { return _record; }

 private:
  template <class T>
  void SetRangeOf(const T& from, const T& to) const;
  std::weak_ptr<detail::TweenRecord> _record;
};

// --- 3. sequences --------------------------------------------------------------------------

// Animations on one timeline. Items are added before the sequence begins (in the frame that
// created it); an added animation belongs to the sequence from then on: its own delay and
// loops count inside the sequence (endless loops are refused), its clock and kept flag are
// the sequence's, and its handle can no longer control it. The sequence's own easing is not
// used. Callbacks and the completion of items fire on forward plays only; a play that
// restarts puts every item back to its start value first.
class Sequence : public TweenHandle {
 public:
  Sequence() = default;
  using TweenHandle::TweenHandle;

  // After everything added so far.
  Sequence& Then(const TweenHandle& item);
  // At the same time as the item added last by Then or At.
  Sequence& With(const TweenHandle& item);
  // At a time from the start of the sequence.
  Sequence& At(float time, const TweenHandle& item);
  // A gap after everything added so far.
  Sequence& Wait(float seconds);
  Sequence& ThenCall(std::function<void()> call);
  Sequence& CallAt(float time, std::function<void()> call);

  // Seconds of one play.
  float Length() const;
};

// --- 4. the kinds --------------------------------------------------------------------------

enum class Axis { X, Y, Z };

namespace tween {

// Moves in world space or in the parent's space.
TweenHandle MoveTo(Transform* target, Vec3 to, float duration, TweenSettings settings = {});
TweenHandle MoveLocalTo(Transform* target, Vec3 to, float duration, TweenSettings settings = {});
// One axis only; the other two follow whatever else moves them.
TweenHandle MoveAxisTo(Transform* target, Axis axis, float to, float duration, TweenSettings settings = {});
TweenHandle MoveLocalAxisTo(Transform* target, Axis axis, float to, float duration, TweenSettings settings = {});

// Linear segments from the current position through `points`, at constant speed by arc
// length (the easing applies to the distance travelled; overshooting curves stop at the
// ends). `resolution` is the sample count per segment of curved paths; linear ones ignore it.
TweenHandle MovePath(Transform* target, std::vector<Vec3> points, float duration, TweenSettings settings = {},
                     int resolution = 10);
TweenHandle MoveLocalPath(Transform* target, std::vector<Vec3> points, float duration, TweenSettings settings = {},
                          int resolution = 10);

// To Euler angles in degrees, the shortest way.
TweenHandle RotateTo(Transform* target, Vec3 eulerDegrees, float duration, TweenSettings settings = {});
TweenHandle RotateLocalTo(Transform* target, Vec3 eulerDegrees, float duration, TweenSettings settings = {});

// Local scale.
TweenHandle ScaleTo(Transform* target, Vec3 to, float duration, TweenSettings settings = {});
TweenHandle ScaleTo(Transform* target, float uniform, float duration, TweenSettings settings = {});

// Shakes the local rotation around the rotation it has when it begins, and ends exactly there.
// `strength`: the largest swing per axis in degrees; `vibrato`: swings per second;
// `randomness` (0-180): spread of the swing sizes, from even (0) to anywhere between none and
// full (180); `fadeOut`: the swings shrink to nothing toward the end. The swings are drawn
// from the shared random generator when the shake is created.
TweenHandle ShakeRotation(Transform* target, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                          bool fadeOut = true, TweenSettings settings = {});

// A number from `from` to `to`, handed to `apply` at every step. With a target, the animation
// stops with the target's destruction (pass the object that `apply` touches).
TweenHandle Float(float from, float to, float duration, std::function<void(float)> apply, TweenSettings settings = {},
                  EngineObject* target = nullptr);
// Rounded to the nearest integer at every step.
TweenHandle Int(int from, int to, float duration, std::function<void(int)> apply, TweenSettings settings = {},
                EngineObject* target = nullptr);

// Any property through a getter (read when the animation begins) and a setter, bound to a
// target object whose liveness is checked before every call (null: unbound).
// T is float, Vec2, Vec3 or Color.
template <class T>
TweenHandle Value(EngineObject* target, std::function<T()> get, std::function<void(const T&)> set, T to, float duration,
                  TweenSettings settings = {});

// `call` after `delay` seconds of game time, or of real time.
TweenHandle Call(float delay, std::function<void()> call, bool realTime = false, EngineObject* target = nullptr);

// An empty sequence; fill it in the same frame.
Sequence NewSequence(TweenSettings settings = {});

// Kills every animation bound to exactly this object (items inside sequences too).
void KillTarget(const EngineObject* target, bool finish = false);
// Kills every animation, kept ones included.
void KillAll(bool finish = false);

}  // namespace tween
}  // namespace vd
