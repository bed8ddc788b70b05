// AudioManager: turns audio requests into sound. Sound-effect cues play on pooled emitters and
// are tracked by key in the vault; the music track plays on one emitter of its own, with
// fades. The music and sound switches set the mixer's exposed volumes, so a switched-off
// group is at -80 dB while requests go on being carried out. Nothing reaches the manager but
// through its four channels; it lives for the whole run.
#pragma once

#include "engine/audio/audio_mixer.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/audio/audio_cue.h"
#include "game/audio/sound_emitter.h"
#include "game/core/event_channels.h"

#include <string_view>
#include <vector>

namespace game {

class AudioManager : public vd::Component {
  VD_TYPE(AudioManager, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<AudioManager>& t);

  vd::Ref<SoundEmitterPoolSO> _pool;
  int _initialSize = 10;
  vd::Ref<AudioCueEventChannelSO> _SFXEventChannel;
  vd::Ref<AudioCueEventChannelSO> _musicEventChannel;
  vd::Ref<BoolEventChannelSO> _soundSettingEventChannel;
  vd::Ref<BoolEventChannelSO> _musicSettingEventChannel;
  vd::Ref<vd::AudioMixer> audioMixer;
  float _masterVolume = 1.0f;
  float _musicVolume = 1.0f;
  float _sfxVolume = 1.0f;

  // dB = (normalised - 1) x 80, both ways, unclamped.
  static float NormalizedToMixerValue(float normalizedValue) { return (normalizedValue - 1.0f) * 80.0f; }
  static float MixerValueToNormalized(float mixerValue) { return mixerValue / 80.0f + 1.0f; }
  void SetGroupVolume(std::string_view parameterName, float normalizedVolume);
  float GetGroupVolume(std::string_view parameterName) const;
  void SettingMusic(bool isOn);
  void SettingSound(bool isOn);

  const SoundEmitterVault& Vault() const { return _soundEmitterVault; }
  SoundEmitter* MusicEmitter() const { return _musicSoundEmitter.Get(); }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;
  void OnConfiguredValueChanged() override;

 private:
  AudioCueKey PlayAudioCue(AudioCueSO* audioCue, AudioConfigurationSO* settings, vd::Vec3 position);
  bool StopAudioCue(AudioCueKey audioCueKey);
  bool FinishAudioCue(AudioCueKey audioCueKey);
  AudioCueKey PlayMusicTrack(AudioCueSO* audioCue, AudioConfigurationSO* audioConfiguration, vd::Vec3 positionInSpace);
  bool StopMusic(AudioCueKey key);
  bool PauseMusic(AudioCueKey key);
  bool ResumeMusic(AudioCueKey key);

  void OnSoundEmitterFinishedPlaying(SoundEmitter* soundEmitter);
  void StopMusicEmitter(SoundEmitter* soundEmitter);
  void StopAndCleanEmitter(SoundEmitter* soundEmitter);

  // One subscription of each kind per emitter, so that a finished emitter is cleaned and
  // handed back once.
  void ListenFinished(SoundEmitter& emitter);
  void StopListeningFinished(SoundEmitter& emitter);
  void ListenMusicDone(SoundEmitter& emitter);

  void Subscribe();
  void Unsubscribe();

  SoundEmitterVault _soundEmitterVault;
  vd::Ref<SoundEmitter> _musicSoundEmitter;
  std::vector<int> _finishedListened;  // instance ids of the emitters we listen to
  std::vector<int> _musicDoneListened;
  bool _subscribed = false;
};

}  // namespace game
