/*
 * Runs the playing side of a sound: each emitter drives one audio source, and the vault remembers
 * which emitters serve which cue key. A sound announces its end through NotifyBeingDone, reached
 * either by a timed wait for a clip that does not loop or by the end of a fade-out; PlayAudioClip
 * and OnDisable cancel both, so the signal belongs to the current sound. A looping clip gets no
 * timed wait until Finish turns its looping off. New emitters come from the factory, which copies
 * a template object and is the one the pool hands out.
 */
#include "game/audio/sound_emitter.h"

#include "engine/core/log.h"
#include "engine/object/transform.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace game {

VD_REGISTER(SoundEmitter)

void SoundEmitter::OnCreate() {
  // Later methods such as PlayAudioClip dereference this without a test, so a missing source is
  // added here.
  _audioSource = vd::Ref<vd::AudioSource>(GetComponent<vd::AudioSource>());
  if (!_audioSource) {
    vd::Log::Warning("SoundEmitter on '{}' has no audio source; it gets one", GetObject().Name());
    _audioSource = vd::Ref<vd::AudioSource>(GetObject().AddComponent<vd::AudioSource>());
  }
  // Enabling the object must not start whatever clip the source still holds; playback begins in
  // PlayAudioClip.
  _audioSource->SetPlayOnEnable(false);
}

void SoundEmitter::OnDisable() {
  _fade.Kill();
  _finishedWait.Stop();
}

void SoundEmitter::PlayAudioClip(vd::AudioClip* clip, const AudioConfigurationSO* settings, bool hasToLoop,
                                 vd::Vec3 position) {
  vd::AudioSource& source = *_audioSource;
  _fade.Kill();  // a new sound takes over the volume
  // A wait left from the previous sound would announce the end of the new one too early.
  _finishedWait.Stop();
  source.SetClip(clip);
  if (settings) settings->ApplyTo(source);
  GetTransform().SetPosition(position);
  source.SetLoop(hasToLoop);
  source.SetPlayPosition(0.0f);
  source.Play();
  // Without a clip the wait is 0 seconds, so the end is still announced and a listener can take
  // the emitter back.
  if (!hasToLoop) StartFinishedWait(clip ? clip->Length() : 0.0f);
}

void SoundEmitter::StartFinishedWait(float seconds) {
  _finishedWait.Stop();
  _finishedWait = StartRoutine(FinishedPlaying(seconds));
}

vd::Routine SoundEmitter::FinishedPlaying(float seconds) {
  co_await vd::WaitSeconds(seconds);
  // Even a zero-length sound notifies only at the end of a frame, not inside the PlayAudioClip
  // call that started it.
  co_await vd::EndOfFrame();
  NotifyBeingDone();
}

void SoundEmitter::FadeMusicIn(vd::AudioClip* musicClip, const AudioConfigurationSO* settings, float duration,
                               float startTime) {
  PlayAudioClip(musicClip, settings, true, vd::Vec3(0.0f));
  vd::AudioSource& source = *_audioSource;
  // Has to follow PlayAudioClip, which kills the earlier fade and applies the settings; set before
  // it, the silence could be overwritten.
  source.SetVolume(0.0f);
  const float length = musicClip ? musicClip->Length() : 0.0f;
  // With a 60-second clip a start of 30 is kept and one of 75 becomes 0; without a clip the length
  // is 0, so a positive start becomes 0 as well.
  source.SetPlayPosition(startTime <= length ? startTime : 0.0f);
  vd::Ref<vd::AudioSource> ref = _audioSource;
  _fade = vd::tween::Float(
      0.0f, 1.0f, duration,
      [ref](float v) {
        if (ref) ref->SetVolume(v);
      },
      {}, &GetObject());
}

float SoundEmitter::FadeMusicOut(float duration) {
  vd::AudioSource& source = *_audioSource;
  const float position = source.PlayPosition();
  vd::Ref<vd::AudioSource> ref = _audioSource;
  vd::Ref<SoundEmitter> self(this);
  // Two running fades would both write the volume. The new one starts from the present volume, so
  // fading out halfway through a fade-in goes down from there without a jump.
  _fade.Kill();
  _fade = vd::tween::Float(
      source.Volume(), 0.0f, duration,
      [ref](float v) {
        if (ref) ref->SetVolume(v);
      },
      {.onFinished =
           [self] {
             if (self) self->NotifyBeingDone();
           }},
      &GetObject());
  return position;
}

void SoundEmitter::Finish() {
  vd::AudioSource& source = *_audioSource;
  // Also makes a second call harmless, since the first has switched looping off and started the
  // wait.
  if (!source.Loop()) return;
  source.SetLoop(false);
  vd::AudioClip* clip = source.Clip();
  // A 10-second clip at 7.5 waits 2.5 seconds; a position past the end counts as nothing left.
  const float rest = clip ? std::max(0.0f, clip->Length() - source.PlayPosition()) : 0.0f;
  StartFinishedWait(rest);
}

bool SoundEmitter::IsPlaying() const { return _audioSource && _audioSource->IsPlaying(); }
bool SoundEmitter::IsLooping() const { return _audioSource && _audioSource->Loop(); }
vd::AudioClip* SoundEmitter::GetClip() const { return _audioSource ? _audioSource->Clip() : nullptr; }

void SoundEmitter::Stop() {
  if (_audioSource) _audioSource->Stop();
}

void SoundEmitter::Pause() {
  if (_audioSource) _audioSource->Pause();
}

void SoundEmitter::Resume() {
  if (!_audioSource) return;
  // A paused source continues, a stopped one starts only if it is active and enabled, and one
  // already playing is left alone.
  if (_audioSource->IsPaused()) {
    _audioSource->Resume();
  } else if (!_audioSource->IsPlaying() && _audioSource->IsActiveAndEnabled()) {
    _audioSource->Play();
  }
}

void SoundEmitter::NotifyBeingDone() { OnSoundFinishedPlaying.Invoke(this); }

// --- vault -------------------------------------------------------------------------------

AudioCueKey SoundEmitterVault::GetKey(AudioCueSO* cue) { return AudioCueKey(_nextUniqueKey++, cue); }

// The key takes a fresh number from a running counter, so two plays of the same cue are numbered
// apart.
AudioCueKey SoundEmitterVault::Add(AudioCueSO* cue, std::vector<vd::Ref<SoundEmitter>> emitters) {
  AudioCueKey key = GetKey(cue);
  Add(key, std::move(emitters));
  return key;
}

// Both lists must grow together, as an entry is found by its shared index. Duplicates are not
// checked: of two equal keys, Get and Remove reach the older entry.
void SoundEmitterVault::Add(AudioCueKey key, std::vector<vd::Ref<SoundEmitter>> emitters) {
  _emittersKey.push_back(key);
  _emittersList.push_back(std::move(emitters));
}

bool SoundEmitterVault::Get(const AudioCueKey& key, std::vector<vd::Ref<SoundEmitter>>& emitters) const {
  auto it = std::find(_emittersKey.begin(), _emittersKey.end(), key);
  if (it == _emittersKey.end()) {
    emitters.clear();
    return false;
  }
  // The caller receives a copy that outlasts removal of the entry. Some references in it may be
  // null, because Forget empties slots, so test each one.
  emitters = _emittersList[static_cast<size_t>(it - _emittersKey.begin())];
  return true;
}

bool SoundEmitterVault::Remove(const AudioCueKey& key) {
  auto it = std::find(_emittersKey.begin(), _emittersKey.end(), key);
  return RemoveAt(it == _emittersKey.end() ? -1 : static_cast<int>(it - _emittersKey.begin()));
}

bool SoundEmitterVault::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return false;
  // Later entries move down by one in both lists: removing index 1 of three puts the former index
  // 2 at 1, so indexes held from before are stale.
  _emittersKey.erase(_emittersKey.begin() + index);
  _emittersList.erase(_emittersList.begin() + index);
  return true;
}

bool SoundEmitterVault::Forget(const SoundEmitter* emitter) {
  // Slots already emptied are null, and a null argument could match one of them.
  if (!emitter) return false;
  for (size_t i = 0; i < _emittersList.size(); ++i) {
    auto& list = _emittersList[i];
    auto it = std::find_if(list.begin(), list.end(), [&](const vd::Ref<SoundEmitter>& e) { return e == emitter; });
    if (it == list.end()) continue;
    // The slot is emptied, not erased. With emitters A and B, forgetting A leaves a null and B;
    // forgetting B then removes the whole entry.
    it->Reset();
    if (std::none_of(list.begin(), list.end(), [](const vd::Ref<SoundEmitter>& e) { return static_cast<bool>(e); })) {
      RemoveAt(static_cast<int>(i));
    }
    // The search must end here, since RemoveAt may have destroyed the list that the loop was
    // looking at.
    return true;
  }
  return false;
}

// --- factory and pool --------------------------------------------------------------------

void SoundEmitterFactorySO::Describe(vd::TypeBuilder<SoundEmitterFactorySO>& t) {
  t.Field("emitterTemplate", &SoundEmitterFactorySO::emitterTemplate);
}
VD_REGISTER(SoundEmitterFactorySO)

SoundEmitter* SoundEmitterFactorySO::Create() {
  if (!emitterTemplate) {
    vd::Log::Error("Factory {} has no emitter template", Name());
    return nullptr;
  }
  vd::SceneObject* o = vd::Instantiate(*emitterTemplate);
  if (!o) return nullptr;
  auto* emitter = o->GetComponent<SoundEmitter>();
  if (!emitter) {
    vd::Log::Error("Factory {}: the template '{}' has no SoundEmitter", Name(), emitterTemplate->Path());
    // Without this the useless copy would stay in the scene; the caller gets null.
    vd::Destroy(o);
  }
  return emitter;
}

void SoundEmitterPoolSO::Describe(vd::TypeBuilder<SoundEmitterPoolSO>& t) {
  t.Field("_factory", &SoundEmitterPoolSO::_factory);
}
VD_REGISTER(SoundEmitterPoolSO)

}  // namespace game
