// AudioSource: plays a clip from its object, through a mixer group. A thin face over voices
// of the audio module's mixer: the clip playing itself (play, pause, resume, stop, play
// position) plus any overlapping shots started with PlayOverlapping.
//
// Play starts the clip at the play position (0 unless set while stopped), continues a paused
// clip, and starts a playing one again from the beginning. Stop, the clip's end and disabling
// the source (or deactivating its object) silence it and put the play position back to 0.
// Pause, resume and stop act on the overlapping shots too; is-playing and the play position
// are about the clip only. Sound runs on real time: the time scale does not slow it.
//
// Spatial blend 0 is plain stereo (with the stereo pan); 1 is heard from the object's place
// relative to the active listener: attenuated by distance (full up to the minimum distance,
// then by the rolloff until the maximum distance, past which it stays) and panned by side.
// In between, both are blended. Doppler, spread, reverb, the bypass and ignore settings are
// kept and readable but change nothing in our mixer.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/voice_mixer.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"

#include <vector>

namespace vd {

class AudioModule;

// Custom has no curve of its own here and rolls off as Logarithmic does.
VD_ENUM(AudioRolloff, int, Logarithmic, Linear, Custom)

// The gain at a distance for the rolloff, 1 at or inside `minDistance`.
float DistanceAttenuation(AudioRolloff rolloff, float distance, float minDistance, float maxDistance);

class AudioSource : public Component {
  VD_TYPE(AudioSource, Component)
 public:
  static void Describe(TypeBuilder<AudioSource>& t);

  AudioClip* Clip() const { return _clip.Get(); }
  // Another clip stops the one playing.
  void SetClip(AudioClip* clip);
  float Volume() const { return _volume; }
  void SetVolume(float volume);  // 0..1
  float Pitch() const { return _pitch; }
  void SetPitch(float pitch);  // 0..3
  bool Loop() const { return _loop; }
  void SetLoop(bool loop);
  // Starts the clip whenever the source becomes enabled and active.
  bool PlayOnEnable() const { return _playOnEnable; }
  void SetPlayOnEnable(bool play) { _playOnEnable = play; }
  bool Mute() const { return _mute; }
  void SetMute(bool mute);
  MixerGroup* OutputGroup() const { return _outputGroup.Get(); }
  void SetOutputGroup(MixerGroup* group);
  int Priority() const { return _priority; }
  void SetPriority(int priority);  // 0 most important .. 256
  float StereoPan() const { return _stereoPan; }
  void SetStereoPan(float pan);  // -1 left .. 1 right
  float SpatialBlend() const { return _spatialBlend; }
  void SetSpatialBlend(float blend);  // 0 two-dimensional .. 1 positional
  AudioRolloff Rolloff() const { return _rolloff; }
  void SetRolloff(AudioRolloff rolloff);
  float MinDistance() const { return _minDistance; }
  void SetMinDistance(float distance);
  float MaxDistance() const { return _maxDistance; }
  void SetMaxDistance(float distance);

  float DopplerLevel() const { return _dopplerLevel; }
  void SetDopplerLevel(float level);  // 0..5
  float Spread() const { return _spread; }
  void SetSpread(float degrees);  // 0..360
  float ReverbZoneMix() const { return _reverbZoneMix; }
  void SetReverbZoneMix(float mix);  // 0..1.1
  bool BypassEffects() const { return _bypassEffects; }
  void SetBypassEffects(bool b) { _bypassEffects = b; }
  bool BypassListenerEffects() const { return _bypassListenerEffects; }
  void SetBypassListenerEffects(bool b) { _bypassListenerEffects = b; }
  bool BypassReverbZones() const { return _bypassReverbZones; }
  void SetBypassReverbZones(bool b) { _bypassReverbZones = b; }
  bool IgnoreListenerVolume() const { return _ignoreListenerVolume; }
  void SetIgnoreListenerVolume(bool b) { _ignoreListenerVolume = b; }
  bool IgnoreListenerPause() const { return _ignoreListenerPause; }
  void SetIgnoreListenerPause(bool b) { _ignoreListenerPause = b; }

  void Play();
  // Plays `clip` once over whatever the source plays, at the source's settings times
  // `volumeScale`; it cannot be followed or stopped alone.
  void PlayOverlapping(AudioClip* clip, float volumeScale = 1.0f);
  void Pause();
  // Continues a paused source; nothing otherwise.
  void Resume();
  void Stop();
  bool IsPlaying() const;  // false while paused
  bool IsPaused() const;
  // Seconds into the clip.
  float PlayPosition() const;
  void SetPlayPosition(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioModule;
  struct Shot {
    VoiceMixer::VoiceId voice;
    float volumeScale;
  };
  VoiceSettings SettingsFor(AudioModule& module, float volumeScale, bool loop) const;
  // Pushes the current settings to every voice and forgets the ended shots.
  void Refresh(AudioModule& module);
  void Refresh();

  Ref<AudioClip> _clip;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  bool _loop = false;
  bool _playOnEnable = true;
  bool _mute = false;
  Ref<MixerGroup> _outputGroup;
  int _priority = 128;
  float _stereoPan = 0.0f;
  float _spatialBlend = 0.0f;
  AudioRolloff _rolloff = AudioRolloff::Logarithmic;
  float _minDistance = 1.0f;
  float _maxDistance = 500.0f;
  float _dopplerLevel = 1.0f;
  float _spread = 0.0f;
  float _reverbZoneMix = 1.0f;
  bool _bypassEffects = false;
  bool _bypassListenerEffects = false;
  bool _bypassReverbZones = false;
  bool _ignoreListenerVolume = false;
  bool _ignoreListenerPause = false;

  VoiceMixer::VoiceId _voice = 0;
  float _startPosition = 0.0f;  // where the next Play starts while nothing plays
  std::vector<Shot> _shots;
  bool _registered = false;
};

}  // namespace vd
