/*
 * Chooses the clips of a cue, passes cue requests from senders to whatever handlers are attached
 * to the channel, and copies audio configurations onto sources. Choosing a clip changes state kept
 * in the cue's groups, so asking for clips is not a mere read. The raise methods check for
 * handlers first and otherwise log a warning and return a failure value, so a sender needs no
 * check of its own.
 */
#include "game/audio/audio_cue.h"

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {

void AudioClipsGroup::Describe(vd::TypeBuilder<AudioClipsGroup>& t) {
  t.Field("sequenceMode", &AudioClipsGroup::sequenceMode);
  // The two running indices are not registered as fields; they start at -1, meaning nothing has
  // been chosen yet.
  t.Field("audioClips", &AudioClipsGroup::audioClips);
}
VD_REGISTER(AudioClipsGroup)

vd::AudioClip* AudioClipsGroup::GetNextClip() {
  const int n = static_cast<int>(audioClips.size());
  if (n == 0) return nullptr;
  // A single clip is returned without touching the indices. This also keeps the no-repeat loop
  // below from running with one candidate, where it could never finish.
  if (n == 1) return audioClips[0].Get();
  // The first choice has no predecessor: sequential starts at clip 0 and both random modes may
  // take any clip.
  if (_nextClipToPlay == -1) {
    _nextClipToPlay = sequenceMode == SequenceMode::Sequential ? 0 : vd::Random::Range(0, n);
  } else {
    switch (sequenceMode) {
      case SequenceMode::Random:
        _nextClipToPlay = vd::Random::Range(0, n);
        break;
      case SequenceMode::RandomNoImmediateRepeat:
        // Ends: n >= 2 here, so another index always comes up.
        do {
          // Draws again until the index differs from the last one. With three clips and 1 played
          // last, drawing 1 and then 2 settles on 2.
          _nextClipToPlay = vd::Random::Range(0, n);
        } while (_nextClipToPlay == _lastClipPlayed);
        break;
      case SequenceMode::Sequential:
        // Wraps at the end: three clips play as 0, 1, 2, 0.
        _nextClipToPlay = (_nextClipToPlay + 1) % n;
        break;
    }
  }
  _lastClipPlayed = _nextClipToPlay;
  return audioClips[static_cast<size_t>(_nextClipToPlay)].Get();
}

void AudioCueSO::Describe(vd::TypeBuilder<AudioCueSO>& t) {
  t.Field("looping", &AudioCueSO::looping);
  t.Field("_audioClipGroups", &AudioCueSO::_audioClipGroups);
}
VD_REGISTER(AudioCueSO)

std::vector<vd::AudioClip*> AudioCueSO::GetClips() {
  // The result has one entry per group, null included, so entry i belongs to group i. Each call
  // moves the groups on, so call it once per play and keep the result.
  std::vector<vd::AudioClip*> clips;
  clips.reserve(_audioClipGroups.size());
  for (auto& group : _audioClipGroups) {
    vd::AudioClip* clip = group.GetNextClip();
    if (!clip) vd::Log::Warning("AudioCue {}: a clip group has no clips; that layer stays silent", Name());
    clips.push_back(clip);
  }
  return clips;
}

const AudioCueKey AudioCueKey::Invalid{};

size_t AudioCueKey::Hash() const {
  size_t h = std::hash<int>{}(Value);
  // A missing cue adds nothing to the hash, so a key whose cue was destroyed hashes like one with
  // the same value and no cue, in step with operator==.
  if (AudioCueSO* cue = AudioCue.Get()) h ^= std::hash<const void*>{}(cue);
  return h;
}

VD_REGISTER(AudioCueEventChannelSO)

namespace {
void NobodyHeard(const char* kind) {
  vd::Log::Warning(
      "An AudioCue {} event was requested, but nobody picked it up. Check why there is no AudioManager already "
      "loaded, and make sure it's listening on this AudioCue Event channel.",
      kind);
}

// Shared by the four requests that take a key. The warning appears only when there is no handler;
// a handler that answers false is passed on silently.
bool RaiseKeyRequest(const vd::BasicMulticast<bool, AudioCueKey>& slot, const char* kind, AudioCueKey key) {
  if (!slot.HasHandlers()) {
    NobodyHeard(kind);
    return false;
  }
  return slot.Invoke(key);
}
}  // namespace

// Cue and configuration are forwarded unchecked, so handlers must be ready for null in either.
AudioCueKey AudioCueEventChannelSO::RaisePlayEvent(AudioCueSO* audioCue, AudioConfigurationSO* audioConfiguration,
                                                   vd::Vec3 positionInSpace) {
  if (!OnAudioCuePlayRequested.HasHandlers()) {
    NobodyHeard("play");
    return AudioCueKey::Invalid;
  }
  return OnAudioCuePlayRequested.Invoke(audioCue, audioConfiguration, positionInSpace);
}

bool AudioCueEventChannelSO::RaiseStopEvent(AudioCueKey key) {
  return RaiseKeyRequest(OnAudioCueStopRequested, "stop", key);
}
bool AudioCueEventChannelSO::RaiseFinishEvent(AudioCueKey key) {
  return RaiseKeyRequest(OnAudioCueFinishRequested, "finish", key);
}
bool AudioCueEventChannelSO::RaisePauseEvent(AudioCueKey key) {
  return RaiseKeyRequest(OnAudioCuePauseRequested, "pause", key);
}
bool AudioCueEventChannelSO::RaiseResumeEvent(AudioCueKey key) {
  return RaiseKeyRequest(OnAudioCueResumeRequested, "resume", key);
}

void AudioConfigurationSO::Describe(vd::TypeBuilder<AudioConfigurationSO>& t) {
  // A setting added to this list reaches a source only if ApplyTo writes it as well.
  t.Field("OutputAudioMixerGroup", &AudioConfigurationSO::OutputAudioMixerGroup);
  t.Field("_priorityLevel", &AudioConfigurationSO::_priorityLevel);
  t.Field("Mute", &AudioConfigurationSO::Mute);
  t.Field("Volume", &AudioConfigurationSO::Volume);
  t.Field("Pitch", &AudioConfigurationSO::Pitch);
  t.Field("PanStereo", &AudioConfigurationSO::PanStereo);
  t.Field("ReverbZoneMix", &AudioConfigurationSO::ReverbZoneMix);
  t.Field("SpatialBlend", &AudioConfigurationSO::SpatialBlend);
  t.Field("RolloffMode", &AudioConfigurationSO::RolloffMode);
  t.Field("MinDistance", &AudioConfigurationSO::MinDistance);
  t.Field("MaxDistance", &AudioConfigurationSO::MaxDistance);
  t.Field("Spread", &AudioConfigurationSO::Spread);
  t.Field("DopplerLevel", &AudioConfigurationSO::DopplerLevel);
  t.Field("BypassEffects", &AudioConfigurationSO::BypassEffects);
  t.Field("BypassListenerEffects", &AudioConfigurationSO::BypassListenerEffects);
  t.Field("BypassReverbZones", &AudioConfigurationSO::BypassReverbZones);
  t.Field("IgnoreListenerVolume", &AudioConfigurationSO::IgnoreListenerVolume);
  t.Field("IgnoreListenerPause", &AudioConfigurationSO::IgnoreListenerPause);
}
VD_REGISTER(AudioConfigurationSO)

void AudioConfigurationSO::ApplyTo(vd::AudioSource& s) const {
  // Every setting is written, even those at their defaults, so a source used before with another
  // configuration keeps none of its values for them. Without a mixer group, null is passed on.
  s.SetOutputGroup(OutputAudioMixerGroup.Get());
  s.SetMute(Mute);
  s.SetBypassEffects(BypassEffects);
  s.SetBypassListenerEffects(BypassListenerEffects);
  s.SetBypassReverbZones(BypassReverbZones);
  // Priority() turns the level into its number, so Standard arrives as 128.
  s.SetPriority(Priority());
  s.SetVolume(Volume);
  s.SetPitch(Pitch);
  s.SetStereoPan(PanStereo);
  s.SetSpatialBlend(SpatialBlend);
  s.SetReverbZoneMix(ReverbZoneMix);
  s.SetDopplerLevel(DopplerLevel);
  s.SetSpread(static_cast<float>(Spread));
  s.SetRolloff(RolloffMode);
  s.SetMinDistance(MinDistance);
  s.SetMaxDistance(MaxDistance);
  s.SetIgnoreListenerVolume(IgnoreListenerVolume);
  s.SetIgnoreListenerPause(IgnoreListenerPause);
}

void AudioConfigApplier::Describe(vd::TypeBuilder<AudioConfigApplier>& t) {
  t.Field("config", &AudioConfigApplier::config);
}
VD_REGISTER(AudioConfigApplier)

void AudioConfigApplier::ConfigureAudioSource() {
  // Without a configuration or a source on the same object nothing happens; clearing the
  // configuration therefore leaves the source with the values applied last.
  if (!config) return;
  if (auto* source = GetComponent<vd::AudioSource>()) config->ApplyTo(*source);
}

}  // namespace game
