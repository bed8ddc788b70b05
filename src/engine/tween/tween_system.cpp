// The tween system, in sections:
//   1. the timeline: rendering an animation at a time (plays, loops, sequences)
//   2. the module: advancing, kills
//   3. handles and sequences
#include "engine/tween/tween_system.h"

#include "engine/core/context.h"
#include "engine/core/fail.h"
#include "engine/core/log.h"
#include "engine/time/clock.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace vd {

VD_ENGINE_MODULE(TweenSystem, 40);

namespace detail {

// An item whose sequence has been freed counts as dead too, because its weak parent link no longer
// locks. Handles to items therefore go inactive together with the sequence.
bool IsAlive(const TweenRecord& r) {
  if (r.dead || r.TargetGone()) return false;
  if (!r.inSequence) return true;
  auto parent = r.parent.lock();
  return parent && IsAlive(*parent);
}

// --- 1. the timeline -----------------------------------------------------------------------

namespace {

// Declared ahead because the timeline is recursive: Render plays a sequence through PlaySequence
// and Goto, and Goto renders each item, which may be a sequence itself.
void Render(TweenRecord& r, double position, bool forward);

// Plays count from 0, so the first runs forward, the second back, and so on.
bool Reversed(const TweenRecord& r, long long play) {
  return r.settings.loopMode == LoopMode::BackAndForth && play % 2 == 1;
}

// Moves a sequence's timeline from `from` to `to` within one play. Items are visited in start
// order going forward and in reverse going back, so that the one that starts last wins when
// several animate one value. An item that was never reached is left alone.
void Goto(TweenRecord& seq, double from, double to) {
  const bool forward = to >= from;
  auto visit = [&](TweenRecord::Item& item) {
    TweenRecord& c = *item.record;
    if (c.dead) return;
    double local = to - item.at;
    if (local < 0) {
      // Nothing to undo: the item has not read its start values yet, or it was already rewound or
      // is still ahead of its own start.
      if (!c.begun || c.position < 0) return;
      Render(c, 0, false);  // back to its start value
      c.done = false;
      // Set after Render, which has just stored 0. The negative position marks the item as
      // rewound, so later visits before its start leave it alone, and clearing `done` lets its
      // onFinished fire again in the next play.
      c.position = -1;
      return;
    }
    // Past its end the item is held at its last moment. An item at 1 s with a span of 2 s gets 2,
    // not 4, when the timeline is at 5 s, and on later visits the next line finds it unmoved.
    local = std::min(local, c.Span());
    if (c.begun && c.position == local) return;  // nothing moved: do not rewrite its value
    Render(c, local, forward);
  };
  if (forward) {
    // `dead` is tested on each round because a callback of one item may kill the whole sequence.
    for (size_t i = 0; i < seq.items.size() && !seq.dead; ++i) visit(seq.items[i]);
  } else {
    for (size_t i = seq.items.size(); i-- > 0 && !seq.dead;) visit(seq.items[i]);
  }
}

void PlaySequence(TweenRecord& seq, long long play, double local) {
  const double length = seq.duration;
  // A long frame over a short endless sequence: skip whole plays, keeping the direction.
  if (play - seq.cycle > 64) {
    // Clearing the lowest bit makes the skip even, so odd and even plays keep their direction.
    // From play 0 to 101 it skips 98 and leaves 3 to run; callbacks of the skipped plays are not
    // called.
    long long skip = (play - seq.cycle - 2) & ~1LL;
    seq.cycle += skip;
  }
  while (seq.cycle < play && !seq.dead) {
    const double end = Reversed(seq, seq.cycle) ? 0 : length;
    Goto(seq, seq.local, end);
    ++seq.cycle;
    const double start = Reversed(seq, seq.cycle) ? length : 0;
    // The target is -1 and not 0 because items start at 0 or later, so all of them lie after it.
    // At 0, a zero-length call placed at 0 would look unmoved, keep its `done` flag and not fire
    // in the next play. In back-and-forth mode start equals end and nothing is rewound.
    if (start != end) Goto(seq, end, -1);  // a restarting play rewinds every item
    seq.local = start;
  }
  if (seq.dead) return;
  Goto(seq, seq.local, local);
  seq.local = local;
}

void Begin(TweenRecord& r) {
  r.begun = true;
  if (r.isSequence) {
    // This can be tested only now, since NewSequence sees the settings before any item has given
    // the sequence a length.
    if (r.Endless() && !(r.duration > 0)) {
      Log::Warning("Sequence: endless loops need a length above zero; it plays once");
      r.settings.loops = 1;
    }
    r.cycle = 0;
    r.local = 0;
  } else if (r.driver) {
    r.driver->Begin();
  }
}

// Shows the animation at `position` seconds from its start (delay included) and calls its
// callbacks; `forward` is false while a sequence plays it backwards or rewinds it.
void Render(TweenRecord& r, double position, bool forward) {
  if (r.dead) return;
  if (r.TargetGone()) {
    r.dead = true;
    return;
  }
  r.position = position;
  double p = position - r.settings.delay;
  if (!r.begun) {
    // Still in the first delay. Start values are not read yet, so the animation sets out from
    // whatever the value is when the delay ends.
    if (p < 0) return;
    Begin(r);
    // The getter read by the driver is the caller's code and may have killed this animation.
    if (r.dead) return;
  }
  if (p < 0) {
    if (forward) return;  // waiting out the delay of a restart, already at the start value
    p = 0;
  }

  const double d = r.duration;
  long long play = 0;
  // These defaults describe the end of the last play, and they also serve a zero duration, which
  // is complete at its first render. Keeping the fraction at 1 shows the end of that play and not
  // the start of one more.
  double frac = 1;
  bool atEnd = true;
  if (d > 0) {
    const double plays = p / d;
    if (r.Endless() || plays < r.Loops()) {
      // With a delay of 1, a duration of 2 and 3 loops, position 4.5 gives p = 3.5 and 1.75 plays:
      // play 1, fraction 0.75. In back-and-forth mode play 1 is reversed, so t is 0.25. Position 7
      // gives 3 plays, which is the end.
      play = static_cast<long long>(std::floor(plays));
      frac = plays - static_cast<double>(play);
      atEnd = false;
    } else {
      play = r.Loops() - 1;
    }
  } else {
    play = r.Loops() - 1;
  }
  const double t = Reversed(r, play) ? 1 - frac : frac;

  if (r.isSequence) {
    PlaySequence(r, play, t * d);
  } else if (r.driver) {
    // The easing is applied after the reversal, so a backward play retraces the forward curve
    // instead of easing anew from the other side.
    r.driver->Apply(ApplyEase(r.settings.ease, static_cast<float>(t)));
  }
  if (r.dead) return;
  if (r.settings.onStep) r.settings.onStep();
  // onStep may have killed the animation, in which case onFinished is not called.
  if (r.dead) return;
  if (!atEnd) {
    r.done = false;
  } else if (!r.done) {
    // Set before the callback, so that a Restart called from onFinished can clear it and stays in
    // effect. The flag also keeps onFinished from firing again while the animation rests at its
    // end.
    r.done = true;
    if (forward && r.settings.onFinished) r.settings.onFinished();
  }
}

// Runs a step of one animation; an exception from its callbacks ends that animation only.
template <class F>
void Guarded(TweenRecord& r, F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    Log::Error("A value animation's callback failed: {}", e.what());
    r.dead = true;
  } catch (...) {
    Log::Error("A value animation's callback failed with an unknown exception");
    r.dead = true;
  }
}

// Puts the start values back but leaves `begun` set. The next run therefore uses the start values
// read the first time, and relative ends are not added again.
void Rewind(TweenRecord& r) {
  if (!r.begun) return;
  if (r.isSequence) {
    Goto(r, r.local, -1);
    r.cycle = 0;
    r.local = 0;
  } else if (r.driver && !r.TargetGone()) {
    r.driver->Apply(0);
  }
}

}  // namespace

void Finish(TweenRecord& r) {
  if (r.dead) return;
  if (r.TargetGone()) {
    r.dead = true;
    return;
  }
  Guarded(r, [&] {
    // An animation kept after its end has already had its onFinished call; it is only marked dead
    // here.
    if (!r.done) {
      if (r.Endless()) {
        // Endless: the play under way is the last one.
        double p = std::max(0.0, r.position - r.settings.delay);
        long long play = r.duration > 0 ? static_cast<long long>(std::floor(p / r.duration)) : 0;
        // A duration of 2 without delay at position 5 is in play 2, so loops becomes 3 and Span()
        // becomes finite at 6. The cap keeps the count within an int.
        r.settings.loops = static_cast<int>(std::min<long long>(play + 1, 1 << 30));
      }
      Render(r, r.Span(), true);
    }
  });
  r.dead = true;
}

void CheckSettings(const char* kind, TweenSettings& s, double& duration) {
  // Written as a negated test so that NaN, which fails every comparison, is replaced as well. The
  // delay check does the same.
  if (!(duration >= 0)) {
    Log::Warning("{}: duration {} is below zero; using 0", kind, duration);
    duration = 0;
  }
  if (!(s.delay >= 0)) {
    Log::Warning("{}: delay {} is below zero; using 0", kind, s.delay);
    s.delay = 0;
  }
  if (s.loops == 0 || s.loops < TweenSettings::kEndless) {
    Log::Warning("{}: loops {} is neither a count nor endless; playing once", kind, s.loops);
    s.loops = 1;
  }
  // Tested last, because the duration may just have been set to 0 above.
  if (s.loops == TweenSettings::kEndless && duration <= 0) {
    Log::Warning("{}: endless loops need a duration above zero; playing once", kind);
    s.loops = 1;
  }
}

}  // namespace detail

using detail::TweenRecord;

// --- 2. the module -------------------------------------------------------------------------

TweenSystem::TweenSystem(EngineContext& context) : _context(context) {}
TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Current(const char* caller) {
  TweenSystem* system = FindRunningModule<TweenSystem>();
  if (!system) Log::Warning("{}: no running engine with value animations", caller);
  return system;
}

// The list owns the record, while the handle only refers to it weakly. Losing a handle does not
// stop the animation, and a handle can outlive its record.
TweenHandle TweenSystem::Add(std::shared_ptr<TweenRecord> record) {
  TweenHandle handle(record);
  _running.push_back(std::move(record));
  return handle;
}

// Moves an animation from the running list into a sequence. All checks come before the first
// change, so a refused call leaves both as they were.
bool TweenSystem::Adopt(const std::shared_ptr<TweenRecord>& seq, const TweenHandle& item, double at) {
  auto r = item.Record().lock();
  VD_FAIL_IF_V(!seq || !seq->isSequence || !detail::IsAlive(*seq), false, "Sequence: the sequence is no longer active");
  VD_FAIL_IF_V(seq->begun, false, "Sequence: items can only be added before the sequence begins");
  VD_FAIL_IF_V(!r || !detail::IsAlive(*r), false, "Sequence: the animation to add is not active");
  VD_FAIL_IF_V(r->inSequence, false, "Sequence: the animation to add already belongs to a sequence");
  VD_FAIL_IF_V(r->begun, false, "Sequence: the animation to add has already begun");
  // Walks from the sequence up through its parents. A sequence placed inside itself or one of its
  // descendants would own itself and make the timeline recurse without end.
  for (auto p = seq; p; p = p->parent.lock()) {
    VD_FAIL_IF_V(p == r, false, "Sequence: a sequence cannot contain itself");
  }
  if (r->Endless()) {
    Log::Warning("Sequence: an item cannot loop endlessly; it plays once");
    r->settings.loops = 1;
  }
  at = std::max(0.0, at);
  r->inSequence = true;
  r->parent = seq;
  // From here on the sequence is the owner and sets the item's time; left in the list, the item
  // would have two. `r` keeps the record alive in between.
  std::erase_if(_running, [&](const std::shared_ptr<TweenRecord>& p) { return p == r; });
  // upper_bound places an item after those with the same start, so equal starts keep the order of
  // adding. Going forward, the one added later is visited later and its value stands.
  auto pos = std::upper_bound(seq->items.begin(), seq->items.end(), at,
                              [](double a, const TweenRecord::Item& i) { return a < i.at; });
  seq->items.insert(pos, TweenRecord::Item{at, r});
  seq->duration = std::max(seq->duration, at + r->Span());
  return true;
}

void TweenSystem::OnTweenPhase() {
  const double gameDelta = _context.clock->Delta();
  const double realDelta = _context.clock->UnscaledDelta();
  // Animations started by callbacks of this advance wait for the next one.
  _pass = _running;
  for (auto& r : _pass) {
    // Tested again for every record, since a callback run earlier in this pass may have killed it
    // or moved it into a sequence.
    if (r->dead || r->inSequence) continue;
    if (r->TargetGone()) {
      r->dead = true;
      continue;
    }
    if (r->paused || r->done) continue;
    const double dt = r->settings.realTime ? realDelta : gameDelta;
    // With game time stopped, game-time animations rest here without rendering or calling back,
    // while those on real time go on.
    if (!(dt > 0)) continue;
    detail::Guarded(*r, [&] { detail::Render(*r, r->position + dt, true); });
    // With keepWhenDone the record stays in the list, idle, until it is restarted or killed.
    if (r->done && !r->settings.keepWhenDone) r->dead = true;
  }
  _pass.clear();
  // Records are taken out only here, after the pass. Killing one merely sets its flag, so it can
  // be done from any callback.
  std::erase_if(_running, [](const std::shared_ptr<TweenRecord>& r) { return r->dead || r->inSequence; });
}

void TweenSystem::OnShutdown() {
  // Marked as dead and not just dropped, because a record may still be held elsewhere and its
  // handles must then report it inactive. No onFinished is called.
  for (auto& r : _running) r->dead = true;
  _running.clear();
}

void TweenSystem::KillTarget(const EngineObject* target, bool finish) {
  if (!target) return;
  // A std::function, so that the lambda can call itself for the items of nested sequences, which
  // are no longer in the running list. A killed item leaves its sequence running with its length
  // unchanged.
  std::function<void(TweenRecord&)> visit = [&](TweenRecord& r) {
    if (r.dead) return;
    if (r.hasTarget && r.target.Get() == target) {
      if (finish) {
        detail::Finish(r);
      } else {
        r.dead = true;
      }
      return;
    }
    for (auto& i : r.items) visit(*i.record);
  };
  auto all = _running;  // a finishing callback may start new ones
  for (auto& r : all) {
    if (!r->inSequence) visit(*r);
  }
}

void TweenSystem::KillAll(bool finish) {
  // Finishing runs callbacks that can add to the running list, so the loop works on a copy;
  // animations started that way are not killed.
  auto all = _running;
  for (auto& r : all) {
    if (r->inSequence) continue;
    if (finish) {
      detail::Finish(*r);
    } else {
      r->dead = true;
    }
  }
}

// --- 3. handles and sequences ------------------------------------------------------------

namespace {
// The record behind a handle when it may be controlled; null otherwise.
std::shared_ptr<TweenRecord> Controllable(const TweenHandle& h, const char* what) {
  auto r = h.Record().lock();
  // An empty or ended handle is passed over in silence, so callers need not check it first. Only
  // control of a sequence's item is worth a warning.
  if (!r || !detail::IsAlive(*r)) return nullptr;
  if (r->inSequence) {
    Log::Warning("{}: the animation belongs to a sequence; control the sequence instead", what);
    return nullptr;
  }
  return r;
}
}  // namespace

bool TweenHandle::IsActive() const {
  auto r = _record.lock();
  return r && detail::IsAlive(*r);
}

bool TweenHandle::IsPlaying() const {
  auto r = _record.lock();
  return r && detail::IsAlive(*r) && !r->paused && !r->done;
}

void TweenHandle::Kill(bool finish) const {
  auto r = Controllable(*this, "Kill");
  if (!r) return;
  if (finish) {
    detail::Finish(*r);
  } else {
    r->dead = true;
  }
}

void TweenHandle::Pause() const {
  if (auto r = Controllable(*this, "Pause")) r->paused = true;
}

void TweenHandle::Resume() const {
  if (auto r = Controllable(*this, "Resume")) r->paused = false;
}

// Rewind comes first because it needs the timeline state as it was reached. Position 0 lies before
// the delay, so the delay is waited out again, and a paused animation starts running.
void TweenHandle::Restart() const {
  auto r = Controllable(*this, "Restart");
  if (!r) return;
  detail::Guarded(*r, [&] { detail::Rewind(*r); });
  r->position = 0;
  r->done = false;
  r->paused = false;
}

// Unlike the controls above, this does not go through Controllable, so it works on items of a
// sequence too. Calls and sequences have no driver and are refused.
template <class T>
void TweenHandle::SetRangeOf(const T& from, const T& to) const {
  auto r = _record.lock();
  if (!r || !detail::IsAlive(*r)) return;
  VD_FAIL_IF(!r->driver || !r->driver->SetRange(from, to),
             "SetRange: the animation does not animate a value of this type");
}

// The overload chosen has to match the animated type, as nothing is converted: two ints are
// refused by a float animation. Moves, scales and rotations take Vec3, the last as Euler angles.
void TweenHandle::SetRange(float from, float to) const { SetRangeOf(from, to); }
void TweenHandle::SetRange(int from, int to) const { SetRangeOf(from, to); }
void TweenHandle::SetRange(Vec2 from, Vec2 to) const { SetRangeOf(from, to); }
void TweenHandle::SetRange(Vec3 from, Vec3 to) const { SetRangeOf(from, to); }
void TweenHandle::SetRange(Color from, Color to) const { SetRangeOf(from, to); }

namespace {
bool AddItem(const Sequence& seq, const TweenHandle& item, double at, bool setsLast) {
  auto* system = TweenSystem::Current("Sequence");
  if (!system) return false;
  auto s = seq.Record().lock();
  if (!system->Adopt(s, item, at)) return false;
  // Recorded only after a successful add, with the same clamp as Adopt, so that With lines up with
  // the start the item really got.
  if (setsLast) s->lastStart = std::max(0.0, at);
  return true;
}

// A call is a record with no driver and no length, so it is complete when the timeline reaches it
// and its onFinished is the call. It does not move `lastStart`; a With after it still joins the
// last animation.
void AddCall(const Sequence& seq, double at, std::function<void()> call) {
  auto* system = TweenSystem::Current("Sequence");
  if (!system) return;
  auto r = std::make_shared<TweenRecord>();
  r->settings.onFinished = std::move(call);
  TweenHandle h = system->Add(r);
  if (!AddItem(seq, h, at, false)) r->dead = true;  // never a stray call outside the sequence
}
}  // namespace

Sequence& Sequence::Then(const TweenHandle& item) {
  // Length() takes in waits: after a 2 s item and a wait of 0.5 s, the next one starts at 2.5.
  AddItem(*this, item, Length(), true);
  return *this;
}

Sequence& Sequence::With(const TweenHandle& item) {
  auto s = Record().lock();
  AddItem(*this, item, s ? s->lastStart : 0, true);
  return *this;
}

Sequence& Sequence::At(float time, const TweenHandle& item) {
  AddItem(*this, item, time, true);
  return *this;
}

Sequence& Sequence::Wait(float seconds) {
  auto s = Record().lock();
  if (!s || !detail::IsAlive(*s) || !s->isSequence) {
    Log::Warning("Sequence: the sequence is no longer active");
    return *this;
  }
  if (s->begun) {
    Log::Warning("Sequence: items can only be added before the sequence begins");
    return *this;
  }
  if (!(seconds >= 0)) {
    Log::Warning("Sequence: a wait of {} s is below zero; ignored", seconds);
    return *this;
  }
  // A wait is only added length, not an item. At the end of a sequence it lengthens every play, so
  // it also makes a pause between loops.
  s->duration += seconds;
  return *this;
}

Sequence& Sequence::ThenCall(std::function<void()> call) {
  AddCall(*this, Length(), std::move(call));
  return *this;
}

Sequence& Sequence::CallAt(float time, std::function<void()> call) {
  AddCall(*this, time, std::move(call));
  return *this;
}

// The length of one play, without the sequence's own delay and loops.
float Sequence::Length() const {
  auto s = Record().lock();
  return s ? static_cast<float>(s->duration) : 0.0f;
}

namespace tween {

// The sequence is in the running list at once and begins at the first advance past its delay. It
// must be filled before that, since Adopt refuses items afterwards; one left empty and without
// delay is over at that advance.
Sequence NewSequence(TweenSettings settings) {
  auto* system = TweenSystem::Current("NewSequence");
  if (!system) return {};
  double zero = 1;  // the length is only known once it is filled
  detail::CheckSettings("NewSequence", settings, zero);
  auto r = std::make_shared<TweenRecord>();
  r->isSequence = true;
  r->settings = std::move(settings);
  return Sequence(system->Add(r).Record());
}

TweenHandle Call(float delay, std::function<void()> call, bool realTime, EngineObject* target) {
  auto* system = TweenSystem::Current("Call");
  if (!system) return {};
  if (!(delay >= 0)) {
    Log::Warning("Call: delay {} is below zero; using 0", delay);
    delay = 0;
  }
  auto r = std::make_shared<TweenRecord>();
  // The wait is stored as the duration, not as a delay, so the end of the only play is the moment
  // of the call. With 0 the call runs at the next advance, not from inside this function, and it
  // is dropped if the target goes first.
  r->duration = delay;
  r->settings.realTime = realTime;
  r->settings.onFinished = std::move(call);
  r->target = Ref<EngineObject>(target);
  r->hasTarget = target != nullptr;
  return system->Add(r);
}

void KillTarget(const EngineObject* target, bool finish) {
  if (auto* system = TweenSystem::Current("KillTarget")) system->KillTarget(target, finish);
}

void KillAll(bool finish) {
  if (auto* system = TweenSystem::Current("KillAll")) system->KillAll(finish);
}

}  // namespace tween
}  // namespace vd
