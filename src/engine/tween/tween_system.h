// The tween system: the engine module that owns every value animation of one engine and
// advances them in frame phase 8, game-time ones by the game delta and real-time ones by the
// real delta. Game code uses the functions of tween.h, which find it through the running
// engine.
#pragma once

#include "engine/core/module.h"
#include "engine/tween/tween_record.h"

#include <memory>
#include <vector>

namespace vd {

class TweenSystem final : public EngineModule {
 public:
  explicit TweenSystem(EngineContext& context);
  ~TweenSystem() override;

  // The running engine's system, or null (with a warning naming `caller`).
  static TweenSystem* Current(const char* caller);

  // Takes a new animation; its first advance is the next tween phase.
  TweenHandle Add(std::shared_ptr<detail::TweenRecord> record);
  // Moves a fresh animation into a sequence at `at` seconds; false (logged) when refused.
  bool Adopt(const std::shared_ptr<detail::TweenRecord>& sequence, const TweenHandle& item, double at);

  void KillTarget(const EngineObject* target, bool finish);
  void KillAll(bool finish);

  void OnTweenPhase() override;
  void OnShutdown() override;

 private:
  EngineContext& _context;
  std::vector<std::shared_ptr<detail::TweenRecord>> _running;
  std::vector<std::shared_ptr<detail::TweenRecord>> _pass;  // the ones this advance visits
};

namespace detail {
// Jumps to the end value, calls onFinished, kills.
void Finish(TweenRecord& r);
// Checks the settings of a new animation and repairs them with a warning naming `kind`.
void CheckSettings(const char* kind, TweenSettings& s, double& duration);
}  // namespace detail

}  // namespace vd
