/*
 * Gameplay and scene code ask for sound here, and nearly every request leaves as an event on an
 * audio channel whose listener does the playing. Effects named by TypeSound are looked up in a map
 * of cues first, then raised with a flat or a positional configuration. Game-flow events become
 * play, pause, resume and stop requests for music. Scene components raise their own cue after a
 * delay, on a call or on a trigger contact, and keep the returned key to control it later. The
 * exception is the shooting sound, which plays directly on a local audio source.
 */
#include "game/audio/sound_manager.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/serial/codec.h"
#include "game/data/data_manager.h"

namespace game {

// --- sound manager -----------------------------------------------------------------------

void SoundManager::Describe(vd::TypeBuilder<SoundManager>& t) {
  t.Field("_playSFXOn", &SoundManager::_playSFXOn);
  t.Field("_audioConfig", &SoundManager::_audioConfig);
  t.Field("_audioConfig_3D", &SoundManager::_audioConfig_3D);
  t.Field("_mapper", &SoundManager::_mapper);
}
VD_REGISTER(SoundManager)

void SoundManager::OnCreate() {
  Singleton<SoundManager>::OnCreate();
  // May find nothing. Only PlayOnShootSFX uses this source, and it checks before playing; the
  // channel requests do not depend on it.
  _audioSource = vd::Ref<vd::AudioSource>(GetComponent<vd::AudioSource>());
}

AudioCueSO* SoundManager::CueOf(TypeSound typeSound) const {
  const vd::Ref<AudioCueSO>* cue = _mapper.Find(typeSound);
  // Two misses count alike: no entry for the sound, and an entry whose cue reference is empty.
  if (!cue || !*cue) {
    vd::Log::Warning("SoundManager: no cue is mapped to the sound {}; nothing plays",
                     vd::EnumIsDefined<TypeSound>(static_cast<int>(typeSound))
                         ? vd::EnumName(typeSound)
                         : std::to_string(static_cast<int>(typeSound)));
    return nullptr;
  }
  return cue->Get();
}

AudioCueKey SoundManager::Raise(AudioCueSO* cue, AudioConfigurationSO* config, vd::Vec3 position) {
  // Silent, because CueOf has already warned about an unmapped sound.
  if (!cue) return AudioCueKey::Invalid;
  if (!_playSFXOn) {
    vd::Log::Warning("SoundManager: no sound-effect channel is set; {} does not play", cue->Name());
    return AudioCueKey::Invalid;
  }
  return _playSFXOn->RaisePlayEvent(cue, config, position);
}

// Flat sounds are raised at the origin; only the overload that takes a position uses the 3D
// configuration.
AudioCueKey SoundManager::PlaySFX(AudioCueSO* audioCueSO) {
  return Raise(audioCueSO, _audioConfig.Get(), vd::Vec3(0.0f));
}

AudioCueKey SoundManager::PlaySFX(TypeSound typeSound) {
  return Raise(CueOf(typeSound), _audioConfig.Get(), vd::Vec3(0.0f));
}

AudioCueKey SoundManager::PlaySFX(TypeSound typeSound, AudioConfigurationSO* audioConfig) {
  return Raise(CueOf(typeSound), audioConfig, vd::Vec3(0.0f));
}

AudioCueKey SoundManager::PlaySFX(TypeSound typeSound, vd::Vec3 position) {
  return Raise(CueOf(typeSound), _audioConfig_3D.Get(), position);
}

// The answer is dropped, since a false one may just mean that the effect had already ended.
void SoundManager::StopSFX(AudioCueKey key) {
  if (_playSFXOn) (void)_playSFXOn->RaiseStopEvent(key);
}

void SoundManager::PlayClickOncePerFrame() {
  const unsigned long long frame = vd::Engine::Current().Clock().Frame();
  // Two clicks in frame 120 give one sound, and a click in frame 121 sounds again. _clickFrame
  // starts at the largest value, so a click in frame 0 is not mistaken for a repeat.
  if (frame == _clickFrame) return;
  // Recorded before the request, so a click that fails to play still uses up its frame.
  _clickFrame = frame;
  (void)PlaySFX(TypeSound::SFX_Click);
}

void SoundManager::PlayOnShootSFX(TypeSound typeSound) {
  // This path bypasses the channel and the manager behind it, so it reads the sound switch itself.
  // Without a progress record it stays silent, whereas AudioManager leaves sound on in that case.
  if (!DataManager::I() || !DataManager::I()->SaveData().IsSound) return;
  AudioCueSO* cue = CueOf(typeSound);
  if (!cue) return;
  std::vector<vd::AudioClip*> clips = cue->GetClips();
  // Only the cue's first clip is used; a cue with several does not play them together as it would
  // through the channel.
  if (clips.empty() || !clips.front()) return;
  if (!_audioSource || !_audioSource->IsActiveAndEnabled()) {
    vd::Log::Warning("SoundManager: no audio source of its own to play {} on", cue->Name());
    return;
  }
  // A new shot does not cut off the one before it. No key comes back, so StopSFX cannot reach
  // these sounds.
  _audioSource->PlayOverlapping(clips.front());
}

// --- music player ------------------------------------------------------------------------

void MusicPlayer::Describe(vd::TypeBuilder<MusicPlayer>& t) {
  t.Field("_audioCueHome", &MusicPlayer::_audioCueHome);
  t.Field("_audioCueInGame", &MusicPlayer::_audioCueInGame);
  t.Field("_audioConfig", &MusicPlayer::_audioConfig);
  t.Field("_playMusicOn", &MusicPlayer::_playMusicOn);
  t.Field("_onGameStart", &MusicPlayer::_onGameStart);
  t.Field("_onGameEnd", &MusicPlayer::_onGameEnd);
  t.Field("_onGameReload", &MusicPlayer::_onGameReload);
  t.Field("_onGameRevive", &MusicPlayer::_onGameRevive);
  t.Field("_onMenuReady", &MusicPlayer::_onMenuReady);
  t.Field("_onLoadGamePlay", &MusicPlayer::_onLoadGamePlay);
}
VD_REGISTER(MusicPlayer)

void MusicPlayer::OnEnable() {
  // Each channel is optional and an unset one is skipped. Every handler added here needs its
  // counterpart in OnDisable, or enabling again would run it twice per event.
  if (auto* c = _onGameStart.Get()) c->OnEventRaised.Add(this, &MusicPlayer::OnGameStart);
  if (auto* c = _onGameEnd.Get()) c->OnEventRaised.Add(this, &MusicPlayer::OnGameEnd);
  if (auto* c = _onGameReload.Get()) c->OnEventRaised.Add(this, &MusicPlayer::OnGameReload);
  if (auto* c = _onGameRevive.Get()) c->OnEventRaised.Add(this, &MusicPlayer::OnGameRevive);
  if (auto* c = _onMenuReady.Get()) c->OnEventRaised.Add(this, &MusicPlayer::OnMenuReady);
  if (auto* c = _onLoadGamePlay.Get()) c->OnEventRaised.Add(this, &MusicPlayer::OnLoadGamePlay);
}

void MusicPlayer::OnDisable() {
  if (auto* c = _onGameStart.Get()) c->OnEventRaised.Remove(this, &MusicPlayer::OnGameStart);
  if (auto* c = _onGameEnd.Get()) c->OnEventRaised.Remove(this, &MusicPlayer::OnGameEnd);
  if (auto* c = _onGameReload.Get()) c->OnEventRaised.Remove(this, &MusicPlayer::OnGameReload);
  if (auto* c = _onGameRevive.Get()) c->OnEventRaised.Remove(this, &MusicPlayer::OnGameRevive);
  if (auto* c = _onMenuReady.Get()) c->OnEventRaised.Remove(this, &MusicPlayer::OnMenuReady);
  if (auto* c = _onLoadGamePlay.Get()) c->OnEventRaised.Remove(this, &MusicPlayer::OnLoadGamePlay);
}

// Tests the channel and logs its absence in one place; callers must check the answer before they
// dereference _playMusicOn.
bool MusicPlayer::MusicChannel() const {
  if (_playMusicOn) return true;
  vd::Log::Warning("MusicPlayer on '{}' has no music channel", GetObject().Name());
  return false;
}

AudioCueKey MusicPlayer::Play(AudioCueSO* cue) {
  if (!MusicChannel()) return AudioCueKey::Invalid;
  return _playMusicOn->RaisePlayEvent(cue, _audioConfig.Get(), vd::Vec3(0.0f));
}

// Menu and game music share one key field, so the later request replaces the earlier. AudioManager
// answers music requests with Invalid and ignores the key, so the pause, resume and stop below act
// on whichever track is current.
void MusicPlayer::OnGameStart() { _keyMXInGame = Play(_audioCueInGame.Get()); }
void MusicPlayer::OnMenuReady() { _keyMXInGame = Play(_audioCueHome.Get()); }

// Pauses and does not stop, so that OnGameRevive can go on from the same place in the track.
void MusicPlayer::OnGameEnd() {
  if (MusicChannel()) (void)_playMusicOn->RaisePauseEvent(_keyMXInGame);
}

void MusicPlayer::OnGameRevive() {
  if (MusicChannel()) (void)_playMusicOn->RaiseResumeEvent(_keyMXInGame);
}

void MusicPlayer::OnGameReload() {
  if (MusicChannel()) (void)_playMusicOn->RaiseStopEvent(_keyMXInGame);
}

void MusicPlayer::OnLoadGamePlay() {
  if (MusicChannel()) (void)_playMusicOn->RaiseStopEvent(_keyMXInGame);
}

// --- cue components ----------------------------------------------------------------------

void AudioCue::Describe(vd::TypeBuilder<AudioCue>& t) {
  t.Field("_audioCue", &AudioCue::_audioCue);
  t.Field("_playOnStart", &AudioCue::_playOnStart);
  t.Field("_audioCueEventChannel", &AudioCue::_audioCueEventChannel);
  t.Field("_audioConfiguration", &AudioCue::_audioConfiguration);
  t.Method("PlayAudioCue", &AudioCue::PlayAudioCue);
  t.Method("StopAudioCue", &AudioCue::StopAudioCue);
  t.Method("FinishAudioCue", &AudioCue::FinishAudioCue);
}
VD_REGISTER(AudioCue)

void AudioCue::OnFirstFrame() {
  if (_playOnStart) StartRoutine(PlayDelayed());
}

// Calls off a delayed start still waiting: PlayDelayed reads the flag again after its second has
// passed. Nothing here sets the flag back, so enabling the component again does not restore the
// automatic start.
void AudioCue::OnDisable() { _playOnStart = false; }

vd::Routine AudioCue::PlayDelayed() {
  co_await vd::WaitSeconds(1.0f);
  if (_playOnStart) PlayAudioCue();
}

void AudioCue::PlayAudioCue() {
  if (!_audioCueEventChannel) {
    vd::Log::Warning("AudioCue on '{}' has no channel to play on", GetObject().Name());
    return;
  }
  // Only looping cues need this. A cue that does not loop may overlap its earlier play, whose key
  // is overwritten but whose emitters go back by themselves when the clips end.
  if (_audioCue && _audioCue->looping && controlKey != AudioCueKey::Invalid) StopAudioCue();
  // The position is read once, at the moment of the request. A null cue is passed on as it is, and
  // the listener decides what to do with it.
  controlKey =
      _audioCueEventChannel->RaisePlayEvent(_audioCue.Get(), _audioConfiguration.Get(), GetTransform().Position());
}

void AudioCue::StopAudioCue() {
  // An Invalid key means that nothing was started or the play request was refused, so there is
  // nothing to ask the channel for.
  if (controlKey == AudioCueKey::Invalid || !_audioCueEventChannel) return;
  if (!_audioCueEventChannel->RaiseStopEvent(controlKey)) controlKey = AudioCueKey::Invalid;
}

void AudioCue::FinishAudioCue() {
  if (controlKey == AudioCueKey::Invalid || !_audioCueEventChannel) return;
  if (!_audioCueEventChannel->RaiseFinishEvent(controlKey)) controlKey = AudioCueKey::Invalid;
}

void AudioCueOnContact::Describe(vd::TypeBuilder<AudioCueOnContact>& t) {
  t.Field("_tagToDetect", &AudioCueOnContact::_tagToDetect);
}
VD_REGISTER(AudioCueOnContact)

void AudioCueOnContact::OnTriggerContact(vd::Collider& other) {
  // The tag comes first, so bodies of no interest neither look up the component nor log the
  // warning below.
  if (!other.CompareTag(_tagToDetect)) return;
  auto* cue = GetComponent<AudioCue>();
  if (!cue) {
    vd::Log::Warning("AudioCueOnContact on '{}' has no AudioCue beside it", GetObject().Name());
    return;
  }
  cue->PlayAudioCue();
}

}  // namespace game
