// Inside the tween system: one running animation and the drivers that write its value.
// Not for game code; use tween.h.
#pragma once

#include "engine/object/object.h"
#include "engine/tween/tween.h"

#include <memory>
#include <vector>

namespace vd::detail {

// Writes the value of one animation kind.
struct TweenDriver {
  virtual ~TweenDriver() = default;
  // Reads the start values; once, when the animation begins.
  virtual void Begin() {}
  // Writes the value at eased progress `e` (exactly 0 and 1 at the ends, may overshoot).
  virtual void Apply(float e) = 0;
  virtual bool SetRange(float, float) { return false; }
  virtual bool SetRange(int, int) { return false; }
  virtual bool SetRange(Vec2, Vec2) { return false; }
  virtual bool SetRange(Vec3, Vec3) { return false; }
  virtual bool SetRange(Color, Color) { return false; }
};

struct TweenRecord {
  TweenSettings settings;
  Ref<EngineObject> target;
  bool hasTarget = false;
  std::unique_ptr<TweenDriver> driver;  // none for calls and sequences
  double duration = 0;                  // of one play; for a sequence, its length

  double position = 0;  // seconds since the start, delay included (negative: rewound before it)
  bool begun = false;   // start values read
  bool done = false;    // at the end of the last play
  bool paused = false;
  bool dead = false;

  // Sequences: items in the order they were added, and the play state of the timeline.
  struct Item {
    double at;
    std::shared_ptr<TweenRecord> record;
  };
  bool isSequence = false;
  std::vector<Item> items;
  double lastStart = 0;  // start of the item added last by Then or At
  long long cycle = 0;   // play index reached
  double local = 0;      // timeline time reached within that play
  bool inSequence = false;
  std::weak_ptr<TweenRecord> parent;  // the sequence that owns this item

  bool TargetGone() const { return hasTarget && !target; }
  bool Endless() const { return settings.loops == TweenSettings::kEndless; }
  int Loops() const { return settings.loops < 1 ? 1 : settings.loops; }
  // Delay plus all plays; for endless ones, delay plus one play.
  double Span() const { return settings.delay + duration * (Endless() ? 1 : Loops()); }
};

// Alive, and so is every sequence above it.
bool IsAlive(const TweenRecord& r);

}  // namespace vd::detail
