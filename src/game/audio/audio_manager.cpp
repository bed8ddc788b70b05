/*
 * Handlers bound to four event channels borrow emitters from the pool, start clips on them and
 * take the emitters back when they finish. A sound effect's emitters are filed in the vault under
 * the key handed to the requester, and that key later stops or finishes them. Music has no such
 * key: one reference names the current emitter, and a change of track swaps it while the old
 * emitter fades out. Two lists of instance ids record which emitters carry a finish handler, so
 * hooking and unhooking must go through the Listen and Stop helpers to keep lists and handlers in
 * step.
 */
#include "game/audio/audio_manager.h"

#include "engine/core/log.h"
#include "engine/object/transform.h"
#include "game/data/data_manager.h"

#include <algorithm>

namespace game {

namespace {
constexpr float kMusicFadeIn = 1.0f;
// Longer than the fade-in, so on a change of track the new one is at full volume while the old
// still has half its fade time left.
constexpr float kMusicFadeOut = 2.0f;

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
}  // namespace

void AudioManager::Describe(vd::TypeBuilder<AudioManager>& t) {
  t.Field("_pool", &AudioManager::_pool);
  t.Field("_initialSize", &AudioManager::_initialSize);
  t.Field("_SFXEventChannel", &AudioManager::_SFXEventChannel);
  t.Field("_musicEventChannel", &AudioManager::_musicEventChannel);
  t.Field("_soundSettingEventChannel", &AudioManager::_soundSettingEventChannel);
  t.Field("_musicSettingEventChannel", &AudioManager::_musicSettingEventChannel);
  t.Field("audioMixer", &AudioManager::audioMixer);
  t.Field("_masterVolume", &AudioManager::_masterVolume);
  t.Field("_musicVolume", &AudioManager::_musicVolume);
  t.Field("_sfxVolume", &AudioManager::_sfxVolume);
}
VD_REGISTER(AudioManager)

// --- life cycle --------------------------------------------------------------------------

void AudioManager::OnCreate() {
  // The vault starts empty even when there is no pool, so key lookups still work and simply find
  // nothing.
  _soundEmitterVault = SoundEmitterVault();
  if (!_pool) {
    vd::Log::Error("AudioManager on '{}' has no emitter pool; no sound effect or music will play", GetObject().Name());
    return;
  }
  _pool->Prewarm(_initialSize);
  _pool->SetParent(&GetTransform());
}

void AudioManager::OnEnable() { Subscribe(); }

// Applies the saved switches through the same handlers the setting channels call. Without a record
// the mixer is left as it stands.
void AudioManager::OnFirstFrame() {
  if (!DataManager::I()) {
    vd::Log::Warning("AudioManager: no progress record to read the music and sound switches from; both stay on");
    return;
  }
  SettingMusic(DataManager::I()->SaveData().IsMusic);
  SettingSound(DataManager::I()->SaveData().IsSound);
}

// Unhooking waits for destruction, not disabling, so a disabled manager still answers its
// channels. That is why Subscribe has to guard against a second enabling.
void AudioManager::OnDestroyed() { Unsubscribe(); }

void AudioManager::OnConfiguredValueChanged() {
  SetGroupVolume("MasterVolume", _masterVolume);
  SetGroupVolume("MusicVolume", _musicVolume);
  SetGroupVolume("SFXVolume", _sfxVolume);
}

// The manager is meant to be enabled once; a second enabling must not double every handler
// (each play would sound twice and lose its first key).
void AudioManager::Subscribe() {
  if (_subscribed) return;
  _subscribed = true;
  if (auto* c = _SFXEventChannel.Get()) {
    c->OnAudioCuePlayRequested.Add(this, &AudioManager::PlayAudioCue);
    c->OnAudioCueStopRequested.Add(this, &AudioManager::StopAudioCue);
    c->OnAudioCueFinishRequested.Add(this, &AudioManager::FinishAudioCue);
  }
  if (auto* c = _musicEventChannel.Get()) {
    c->OnAudioCuePlayRequested.Add(this, &AudioManager::PlayMusicTrack);
    c->OnAudioCueStopRequested.Add(this, &AudioManager::StopMusic);
    c->OnAudioCuePauseRequested.Add(this, &AudioManager::PauseMusic);
    c->OnAudioCueResumeRequested.Add(this, &AudioManager::ResumeMusic);
  }
  if (auto* c = _soundSettingEventChannel.Get()) c->OnEventRaised.Add(this, &AudioManager::SettingSound);
  if (auto* c = _musicSettingEventChannel.Get()) c->OnEventRaised.Add(this, &AudioManager::SettingMusic);
}

void AudioManager::Unsubscribe() {
  if (!_subscribed) return;
  _subscribed = false;
  // One loop serves both channels by removing per owner, although each channel was given only some
  // of these handlers. An event newly hooked in Subscribe needs its removal here too.
  for (auto* c : {_SFXEventChannel.Get(), _musicEventChannel.Get()}) {
    if (!c) continue;
    c->OnAudioCuePlayRequested.RemoveOwner(this);
    c->OnAudioCueStopRequested.RemoveOwner(this);
    c->OnAudioCueFinishRequested.RemoveOwner(this);
    c->OnAudioCuePauseRequested.RemoveOwner(this);
    c->OnAudioCueResumeRequested.RemoveOwner(this);
  }
  if (auto* c = _soundSettingEventChannel.Get()) c->OnEventRaised.RemoveOwner(this);
  if (auto* c = _musicSettingEventChannel.Get()) c->OnEventRaised.RemoveOwner(this);
}

// --- mixer -------------------------------------------------------------------------------

void AudioManager::SetGroupVolume(std::string_view parameterName, float normalizedVolume) {
  if (!audioMixer || !audioMixer->SetParameter(parameterName, NormalizedToMixerValue(normalizedVolume))) {
    vd::Log::Error("The AudioMixer parameter was not found");
  }
}

// The inverse of SetGroupVolume: -40 dB reads back as 0.5. A failed lookup answers 0, which looks
// the same as a group at -80 dB; only the log tells them apart.
float AudioManager::GetGroupVolume(std::string_view parameterName) const {
  float decibels = 0.0f;
  if (!audioMixer || !audioMixer->GetParameter(parameterName, decibels)) {
    vd::Log::Error("The AudioMixer parameter was not found");
    return 0.0f;
  }
  return MixerValueToNormalized(decibels);
}

// Switching off leaves _musicVolume untouched, so switching on again restores the configured
// level.
void AudioManager::SettingMusic(bool isOn) { SetGroupVolume("MusicVolume", isOn ? _musicVolume : 0.0f); }
void AudioManager::SettingSound(bool isOn) { SetGroupVolume("SFXVolume", isOn ? _sfxVolume : 0.0f); }

// --- emitter notifications ---------------------------------------------------------------

void AudioManager::ListenFinished(SoundEmitter& emitter) {
  // FinishAudioCue may reach an emitter that PlayAudioCue already hooked; without this test the
  // handler would be added twice and the emitter returned to the pool twice.
  if (Contains(_finishedListened, emitter.InstanceId())) return;
  _finishedListened.push_back(emitter.InstanceId());
  emitter.OnSoundFinishedPlaying.Add(this, &AudioManager::OnSoundEmitterFinishedPlaying);
}

void AudioManager::StopListeningFinished(SoundEmitter& emitter) {
  if (!Contains(_finishedListened, emitter.InstanceId())) return;
  std::erase(_finishedListened, emitter.InstanceId());
  emitter.OnSoundFinishedPlaying.Remove(this, &AudioManager::OnSoundEmitterFinishedPlaying);
}

void AudioManager::ListenMusicDone(SoundEmitter& emitter) {
  if (Contains(_musicDoneListened, emitter.InstanceId())) return;
  _musicDoneListened.push_back(emitter.InstanceId());
  emitter.OnSoundFinishedPlaying.Add(this, &AudioManager::StopMusicEmitter);
}

void AudioManager::OnSoundEmitterFinishedPlaying(SoundEmitter* soundEmitter) {
  if (!soundEmitter) return;
  // Reached when a sound ends by itself. The emitter goes back to the pool first, then leaves its
  // vault entry, so the old key can no longer stop an emitter that is serving another sound.
  StopAndCleanEmitter(soundEmitter);
  _soundEmitterVault.Forget(soundEmitter);
}

// Unhooks before returning, so the pool's next borrower does not inherit the handler, and the
// cleared id lets ListenFinished hook the emitter again. The argument must not be null; both
// callers check it.
void AudioManager::StopAndCleanEmitter(SoundEmitter* soundEmitter) {
  StopListeningFinished(*soundEmitter);
  soundEmitter->Stop();
  if (_pool) _pool->Return(soundEmitter);
}

void AudioManager::StopMusicEmitter(SoundEmitter* soundEmitter) {
  if (!soundEmitter) return;
  // Id and handler go together; if the id stayed, ListenMusicDone would skip this emitter the next
  // time it carries music.
  std::erase(_musicDoneListened, soundEmitter->InstanceId());
  soundEmitter->OnSoundFinishedPlaying.Remove(this, &AudioManager::StopMusicEmitter);
  // The emitter that carries the track stays ours; only one that faded out goes back.
  if (_musicSoundEmitter == soundEmitter) return;
  soundEmitter->Stop();
  if (_pool) _pool->Return(soundEmitter);
}

// --- sound effects -----------------------------------------------------------------------

AudioCueKey AudioManager::PlayAudioCue(AudioCueSO* audioCue, AudioConfigurationSO* settings, vd::Vec3 position) {
  if (!audioCue) {
    vd::Log::Warning("AudioManager: a sound effect was requested without a cue; nothing plays");
    return AudioCueKey::Invalid;
  }
  // Only a warning: the emitter then plays with the settings its source already has.
  if (!settings)
    vd::Log::Warning("AudioManager: cue {} was requested without an audio configuration", audioCue->Name());
  std::vector<vd::AudioClip*> clips = audioCue->GetClips();
  // One slot per clip. A slot whose clip is null or for which no emitter was available stays
  // empty: with three clips and the second null, slots 0 and 2 are filled. Code that walks the
  // list must therefore test each reference.
  std::vector<vd::Ref<SoundEmitter>> emitters(clips.size());
  for (size_t i = 0; i < clips.size(); ++i) {
    if (!clips[i] || !_pool) continue;
    SoundEmitter* e = _pool->Request();
    if (!e) continue;
    emitters[i] = vd::Ref<SoundEmitter>(e);
    e->PlayAudioClip(clips[i], settings, audioCue->looping, position);
    // A looping clip sends no notification of its own, so its emitter is hooked only once
    // FinishAudioCue asks it to end.
    if (!audioCue->looping) ListenFinished(*e);
  }
  return _soundEmitterVault.Add(audioCue, std::move(emitters));
}

bool AudioManager::StopAudioCue(AudioCueKey audioCueKey) {
  std::vector<vd::Ref<SoundEmitter>> emitters;
  // Finding nothing is ordinary here, since an effect that ended by itself has already left the
  // vault; hence false without a warning.
  if (!_soundEmitterVault.Get(audioCueKey, emitters)) return false;
  for (auto& e : emitters) {
    if (e) StopAndCleanEmitter(e.Get());
  }
  _soundEmitterVault.Remove(audioCueKey);
  return true;
}

// Lets the sounds run out instead of cutting them. The vault entry stays until the emitters
// notify, and OnSoundEmitterFinishedPlaying then takes them out one by one, so the key can still
// stop the cue meanwhile.
bool AudioManager::FinishAudioCue(AudioCueKey audioCueKey) {
  std::vector<vd::Ref<SoundEmitter>> emitters;
  if (!_soundEmitterVault.Get(audioCueKey, emitters)) {
    vd::Log::Warning("Finishing an AudioCue was requested, but the AudioCue was not found.");
    return false;
  }
  for (auto& e : emitters) {
    if (!e) continue;
    e->Finish();
    ListenFinished(*e);
  }
  return true;
}

// --- music -------------------------------------------------------------------------------

AudioCueKey AudioManager::PlayMusicTrack(AudioCueSO* audioCue, AudioConfigurationSO* audioConfiguration,
                                         vd::Vec3 /*positionInSpace*/) {
  if (!audioCue) {
    vd::Log::Warning("AudioManager: a music track was requested without a cue; nothing plays");
    return AudioCueKey::Invalid;
  }
  auto firstClip = [&] {
    std::vector<vd::AudioClip*> clips = audioCue->GetClips();
    return clips.empty() ? nullptr : clips.front();
  };
  SoundEmitter* current = _musicSoundEmitter.Get();
  if (current && current->IsPlaying()) {
    vd::AudioClip* clip = firstClip();
    if (clip == current->GetClip()) return AudioCueKey::Invalid;  // the same track goes on
    // Another track: the old one fades out on its emitter and goes back to the pool when
    // the fade ends; the new one comes in on a fresh emitter where the old one was.
    SoundEmitter* next = _pool ? _pool->Request() : nullptr;
    // The new emitter is secured before the old one is told to fade, so when none is available the
    // current track plays on.
    if (!next) {
      vd::Log::Error("AudioManager: no emitter for the music track {}", audioCue->Name());
      return AudioCueKey::Invalid;
    }
    // The play position carries over: an old track at 42 seconds brings the new one in at 42, or
    // at 0 if the new clip is shorter than that.
    const float position = current->FadeMusicOut(kMusicFadeOut);
    // The swap has to be done before the old fade ends. StopMusicEmitter keeps whichever emitter
    // is current, so without it the faded one would never go back to the pool.
    _musicSoundEmitter = vd::Ref<SoundEmitter>(next);
    next->FadeMusicIn(clip, audioConfiguration, kMusicFadeIn, position);
    ListenMusicDone(*next);
    return AudioCueKey::Invalid;
  }
  // Nothing is playing at this point. An emitter kept from an earlier track is reused, and the
  // pool is asked only when there is none; the track then starts from its beginning.
  if (!current) {
    current = _pool ? _pool->Request() : nullptr;
    if (!current) {
      vd::Log::Error("AudioManager: no emitter for the music track {}", audioCue->Name());
      return AudioCueKey::Invalid;
    }
    _musicSoundEmitter = vd::Ref<SoundEmitter>(current);
  }
  current->FadeMusicIn(firstClip(), audioConfiguration, kMusicFadeIn, 0.0f);
  ListenMusicDone(*current);
  return AudioCueKey::Invalid;
}

// Stops the sound but keeps the emitter, which the next PlayMusicTrack reuses. False means that no
// music was playing.
bool AudioManager::StopMusic(AudioCueKey) {
  SoundEmitter* e = _musicSoundEmitter.Get();
  if (!e || !e->IsPlaying()) return false;
  e->Stop();
  return true;
}

// True says only that there is a music emitter, not that it was playing.
bool AudioManager::PauseMusic(AudioCueKey) {
  SoundEmitter* e = _musicSoundEmitter.Get();
  if (!e) return false;
  e->Pause();
  return true;
}

bool AudioManager::ResumeMusic(AudioCueKey) {
  SoundEmitter* e = _musicSoundEmitter.Get();
  if (!e) return false;
  e->Resume();
  return true;
}

}  // namespace game
