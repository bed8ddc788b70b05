/*
 * Works through a list of timed steps, each able to raise a channel, play a sound or both. The
 * first frame fixes the start time, and OnFrame runs the steps whose time has come, with _next
 * marking the first one still to run.
 */
#include "game/tools/sound_check.h"

#include "engine/core/log.h"
#include "engine/time/time.h"
#include "game/audio/sound_manager.h"

namespace game {

void SoundCheckStep::Describe(vd::TypeBuilder<SoundCheckStep>& t) {
  t.Field("at", &SoundCheckStep::at);
  t.Field("raise", &SoundCheckStep::raise);
  t.Field("sound", &SoundCheckStep::sound);
}
VD_REGISTER(SoundCheckStep)

void SoundCheck::Describe(vd::TypeBuilder<SoundCheck>& t) { t.Field("_steps", &SoundCheck::_steps); }
VD_REGISTER(SoundCheck)

void SoundCheck::OnFirstFrame() { _start = vd::Time::Now(); }

void SoundCheck::OnFrame() {
  const double elapsed = vd::Time::Now() - _start;
  // A loop, so several steps due in one frame all run in it. Steps are taken in list order: with
  // times 2 and 1, the second waits for the first and both run at 2 s.
  while (_next < static_cast<int>(_steps.size()) && _steps[static_cast<size_t>(_next)].at <= elapsed) {
    Run(_steps[static_cast<size_t>(_next++)]);
  }
}

void SoundCheck::Run(const SoundCheckStep& step) {
  if (step.raise) {
    vd::Log::Info("SoundCheck: {:.2f} s: {}", step.at, step.raise->Name());
    step.raise->RaiseEvent();
  }
  if (step.sound.empty()) return;
  TypeSound sound;
  if (!vd::EnumParse(step.sound, sound)) {
    vd::Log::Warning("SoundCheck: '{}' is not a sound name", step.sound);
    return;
  }
  if (!SoundManager::I()) {
    vd::Log::Warning("SoundCheck: no sound manager to play {} with", step.sound);
    return;
  }
  vd::Log::Info("SoundCheck: {:.2f} s: {}", step.at, step.sound);
  SoundManager::I()->PlaySFX(sound);
}

}  // namespace game
