// Audio cues and the channel that carries requests to play them.
//
// A cue is a data asset of clip groups: a play request takes one clip from each group and
// plays them together, one sound emitter per group. Senders never reach the audio manager
// directly; they raise requests on an audio-cue channel that it listens to. A playing cue is
// named by an AudioCueKey. How a clip sounds travels with each request as an audio
// configuration, copied onto the emitter's source.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/core/multicast.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/core/event_channels.h"

#include <cstddef>
#include <vector>

namespace game {

VD_ENUM(SequenceMode, int, Random = 0, RandomNoImmediateRepeat = 1, Sequential = 2)

// One layer of a cue: the candidates and how the next one is chosen. The two indices live in
// the loaded cue asset for the whole run, so every requester of the cue advances the same
// sequence.
struct AudioClipsGroup {
  VD_STRUCT(AudioClipsGroup)
 public:
  static void Describe(vd::TypeBuilder<AudioClipsGroup>& t);

  SequenceMode sequenceMode = SequenceMode::RandomNoImmediateRepeat;
  std::vector<vd::Ref<vd::AudioClip>> audioClips;

  // The next clip by the sequence mode; none for a group without clips.
  vd::AudioClip* GetNextClip();
  int NextClipToPlay() const { return _nextClipToPlay; }
  int LastClipPlayed() const { return _lastClipPlayed; }

 private:
  int _nextClipToPlay = -1;
  int _lastClipPlayed = -1;
};

class AudioCueSO : public vd::DataAsset {
  VD_TYPE(AudioCueSO, vd::DataAsset)
 public:
  static void Describe(vd::TypeBuilder<AudioCueSO>& t);

  // Every clip loops; a looping cue never ends by itself.
  bool looping = false;

  // One clip per group, in group order; advances every group once. A group without clips
  // gives none (that layer stays silent).
  std::vector<vd::AudioClip*> GetClips();
  std::vector<AudioClipsGroup>& Groups() { return _audioClipGroups; }
  const std::vector<AudioClipsGroup>& Groups() const { return _audioClipGroups; }

 private:
  std::vector<AudioClipsGroup> _audioClipGroups;
};

// Names one playing cue: the number the emitter vault gave it and the cue played.
struct AudioCueKey {
  int Value = -1;
  vd::Ref<AudioCueSO> AudioCue;

  AudioCueKey() = default;
  AudioCueKey(int value, AudioCueSO* audioCue) : Value(value), AudioCue(audioCue) {}

  // Value -1 and no cue: the answer to every music play and to a play nobody heard.
  static const AudioCueKey Invalid;

  // Same value and the same cue asset (a destroyed cue equals no cue).
  bool operator==(const AudioCueKey& other) const { return Value == other.Value && AudioCue == other.AudioCue; }
  bool operator!=(const AudioCueKey& other) const { return !(*this == other); }
  size_t Hash() const;
};

class AudioConfigurationSO;

class AudioCueEventChannelSO : public EventChannelBaseSO {
  VD_TYPE(AudioCueEventChannelSO, EventChannelBaseSO)
 public:
  // Each raise answers the last handler's result.
  vd::BasicMulticast<AudioCueKey, AudioCueSO*, AudioConfigurationSO*, vd::Vec3> OnAudioCuePlayRequested;
  vd::BasicMulticast<bool, AudioCueKey> OnAudioCueStopRequested;
  vd::BasicMulticast<bool, AudioCueKey> OnAudioCueFinishRequested;
  vd::BasicMulticast<bool, AudioCueKey> OnAudioCuePauseRequested;
  vd::BasicMulticast<bool, AudioCueKey> OnAudioCueResumeRequested;

  // A request nobody listens to writes a warning and answers AudioCueKey::Invalid or false.
  AudioCueKey RaisePlayEvent(AudioCueSO* audioCue, AudioConfigurationSO* audioConfiguration,
                             vd::Vec3 positionInSpace = vd::Vec3(0.0f));
  bool RaiseStopEvent(AudioCueKey audioCueKey);
  bool RaiseFinishEvent(AudioCueKey audioCueKey);
  bool RaisePauseEvent(AudioCueKey audioCueKey);
  bool RaiseResumeEvent(AudioCueKey audioCueKey);
};

VD_ENUM(PriorityLevel, int, Highest = 0, High = 64, Standard = 128, Low = 194, VeryLow = 256)

// The settings of an audio source, copied whole onto a source by ApplyTo.
class AudioConfigurationSO : public vd::DataAsset {
  VD_TYPE(AudioConfigurationSO, vd::DataAsset)
 public:
  static void Describe(vd::TypeBuilder<AudioConfigurationSO>& t);

  vd::Ref<vd::MixerGroup> OutputAudioMixerGroup;
  PriorityLevel _priorityLevel = PriorityLevel::Standard;
  bool Mute = false;
  float Volume = 1.0f;
  float Pitch = 1.0f;
  float PanStereo = 0.0f;
  float ReverbZoneMix = 1.0f;
  float SpatialBlend = 1.0f;
  vd::AudioRolloff RolloffMode = vd::AudioRolloff::Logarithmic;
  float MinDistance = 0.1f;
  float MaxDistance = 50.0f;
  int Spread = 0;
  float DopplerLevel = 1.0f;
  bool BypassEffects = false;
  bool BypassListenerEffects = false;
  bool BypassReverbZones = false;
  bool IgnoreListenerVolume = false;
  bool IgnoreListenerPause = false;

  int Priority() const { return static_cast<int>(_priorityLevel); }
  void Priority(int value) { _priorityLevel = static_cast<PriorityLevel>(value); }

  // Writes all eighteen settings, defaults included.
  void ApplyTo(vd::AudioSource& audioSource) const;
};

// Applies one configuration to the audio source on its own object.
class AudioConfigApplier : public vd::Component {
  VD_TYPE(AudioConfigApplier, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<AudioConfigApplier>& t);
  vd::Ref<AudioConfigurationSO> config;

  void ConfigureAudioSource();

 protected:
  void OnFirstFrame() override { ConfigureAudioSource(); }
  void OnConfiguredValueChanged() override { ConfigureAudioSource(); }
};

}  // namespace game

template <>
struct std::hash<game::AudioCueKey> {
  size_t operator()(const game::AudioCueKey& key) const { return key.Hash(); }
};
