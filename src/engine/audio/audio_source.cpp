/*
 * Plays a clip on one main voice, plus any number of overlapping one-shots with voices of their
 * own. SettingsFor turns the component's fields and the listener's pose into voice settings; they
 * are passed when a voice starts, again after most setters, and at each frame end through Refresh.
 * The mixer alone knows whether a voice is still alive, so voice ids are checked against it and
 * dropped once they have ended. A start position set while nothing plays waits in _startPosition
 * for the next Play.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_module.h"
#include "engine/core/fail.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

#include <algorithm>
#include <cmath>

namespace vd {
namespace {
// Anything not finite becomes the lower limit, infinity included, so a broken volume is silent
// rather than full. std::clamp alone would let NaN through.
float Clamped(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }
float NonNegative(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }
}  // namespace

// With limits 2 and 10, linear rolloff gives 0.5 at distance 6 and 0 from 10 on; inverse gives 2 /
// 4 = 0.5 at distance 4 and stays at 0.2 from 10 on, so it never fades out completely.
float DistanceAttenuation(AudioRolloff rolloff, float distance, float minDistance, float maxDistance) {
  // A maximum below the minimum is raised to it, which keeps the linear range from going negative.
  maxDistance = std::max(maxDistance, minDistance);
  if (distance <= minDistance) return 1.0f;
  float d = std::min(distance, maxDistance);
  if (rolloff == AudioRolloff::Linear) {
    // With equal limits there is no range to divide by; the sound cuts off just past the minimum.
    return maxDistance > minDistance ? 1.0f - (d - minDistance) / (maxDistance - minDistance) : 0.0f;
  }
  return minDistance / d;  // inverse distance
}

// Settings with a limited range are bound through their setters so that loaded values are clamped
// too; the others are bound straight to the member.
void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::_clip);
  t.Property("volume", &AudioSource::Volume, &AudioSource::SetVolume);
  t.Property("pitch", &AudioSource::Pitch, &AudioSource::SetPitch);
  t.Field("loop", &AudioSource::_loop);
  t.Field("playOnEnable", &AudioSource::_playOnEnable);
  t.Field("mute", &AudioSource::_mute);
  t.Field("outputGroup", &AudioSource::_outputGroup);
  t.Property("priority", &AudioSource::Priority, &AudioSource::SetPriority);
  t.Property("stereoPan", &AudioSource::StereoPan, &AudioSource::SetStereoPan);
  t.Property("spatialBlend", &AudioSource::SpatialBlend, &AudioSource::SetSpatialBlend);
  t.Field("rolloff", &AudioSource::_rolloff);
  t.Property("minDistance", &AudioSource::MinDistance, &AudioSource::SetMinDistance);
  t.Property("maxDistance", &AudioSource::MaxDistance, &AudioSource::SetMaxDistance);
  t.Property("dopplerLevel", &AudioSource::DopplerLevel, &AudioSource::SetDopplerLevel);
  t.Property("spread", &AudioSource::Spread, &AudioSource::SetSpread);
  t.Property("reverbZoneMix", &AudioSource::ReverbZoneMix, &AudioSource::SetReverbZoneMix);
  t.Field("bypassEffects", &AudioSource::_bypassEffects);
  t.Field("bypassListenerEffects", &AudioSource::_bypassListenerEffects);
  t.Field("bypassReverbZones", &AudioSource::_bypassReverbZones);
  t.Field("ignoreListenerVolume", &AudioSource::_ignoreListenerVolume);
  t.Field("ignoreListenerPause", &AudioSource::_ignoreListenerPause);
}
VD_REGISTER(AudioSource)

// --- settings ----------------------------------------------------------------------------

void AudioSource::SetClip(AudioClip* clip) {
  // Setting the same clip again leaves it playing. A different clip stops the main voice and
  // forgets the start position, but one-shots play on.
  if (clip == _clip.Get()) return;
  if (AudioModule* m = AudioModule::Current(); m && _voice) m->Voices().Stop(_voice);
  _voice = 0;
  _startPosition = 0.0f;
  _clip = Ref<AudioClip>(clip);
}

void AudioSource::SetVolume(float volume) {
  _volume = Clamped(volume, 0.0f, 1.0f);
  // Applies the change to voices already playing now instead of at the next frame end; with
  // nothing playing it returns at once.
  Refresh();
}

void AudioSource::SetPitch(float pitch) {
  _pitch = Clamped(pitch, 0.0f, 3.0f);
  Refresh();
}

void AudioSource::SetLoop(bool loop) {
  _loop = loop;
  Refresh();
}

void AudioSource::SetMute(bool mute) {
  _mute = mute;
  Refresh();
}

void AudioSource::SetOutputGroup(MixerGroup* group) {
  _outputGroup = Ref<MixerGroup>(group);
  Refresh();
}

// Not pushed at once like the volume: a playing voice gets the new priority at its next refresh.
void AudioSource::SetPriority(int priority) { _priority = std::clamp(priority, 0, 256); }

void AudioSource::SetStereoPan(float pan) {
  _stereoPan = Clamped(pan, -1.0f, 1.0f);
  Refresh();
}

void AudioSource::SetSpatialBlend(float blend) {
  _spatialBlend = Clamped(blend, 0.0f, 1.0f);
  Refresh();
}

void AudioSource::SetRolloff(AudioRolloff rolloff) {
  _rolloff = rolloff;
  Refresh();
}

void AudioSource::SetMinDistance(float distance) {
  _minDistance = NonNegative(distance);
  Refresh();
}

void AudioSource::SetMaxDistance(float distance) {
  _maxDistance = NonNegative(distance);
  Refresh();
}

void AudioSource::SetDopplerLevel(float level) { _dopplerLevel = Clamped(level, 0.0f, 5.0f); }
void AudioSource::SetSpread(float degrees) { _spread = Clamped(degrees, 0.0f, 360.0f); }
void AudioSource::SetReverbZoneMix(float mix) { _reverbZoneMix = Clamped(mix, 0.0f, 1.1f); }

VoiceSettings AudioSource::SettingsFor(AudioModule& module, float volumeScale, bool loop) const {
  VoiceSettings s;
  // Muting only zeroes the gain; the voice stays alive and keeps its place in the clip. The scale
  // has no upper limit, so volume 0.5 with scale 2 gives 1.
  float gain = _mute ? 0.0f : Clamped(_volume, 0.0f, 1.0f) * NonNegative(volumeScale);
  float pan = Clamped(_stereoPan, -1.0f, 1.0f);
  float blend = Clamped(_spatialBlend, 0.0f, 1.0f);
  if (blend > 0.0f) {
    AudioModule::ListenerPose ear = module.Listener();
    Vec3 to = GetTransform().Position() - ear.position;
    float distance = glm::length(to);
    float attenuation = DistanceAttenuation(_rolloff, distance, _minDistance, _maxDistance);
    // How far the source lies to the listener's right, from -1 to 1; in front and behind both give
    // 0. At nearly no distance there is no direction to divide out, so the sound stays centred.
    float side = distance > 1e-5f ? glm::dot(to / distance, ear.right) : 0.0f;
    // Blend moves from the flat sound to the positional one: attenuation 0.5 at blend 0.5 gives 1
    // + (0.5 - 1) * 0.5 = 0.75. The pan moves the same way from the set value towards the side.
    gain *= 1.0f + (attenuation - 1.0f) * blend;
    pan += (side - pan) * blend;
  }
  // Panning only lowers the opposite side: pan 0 leaves both at full gain, pan 0.5 gives left 0.5
  // and right 1, and pan 1 silences the left.
  s.gainLeft = gain * std::min(1.0f, 1.0f - pan);
  s.gainRight = gain * std::min(1.0f, 1.0f + pan);
  s.pitch = Clamped(_pitch, 0.0f, 3.0f);
  s.loop = loop;
  // May add buses to the module, although this method is const.
  s.bus = module.BusFor(_outputGroup.Get());
  s.priority = _priority;
  return s;
}

void AudioSource::Refresh() {
  if (_voice == 0 && _shots.empty()) return;
  if (AudioModule* m = AudioModule::Current()) Refresh(*m);
}

void AudioSource::Refresh(AudioModule& module) {
  VoiceMixer& voices = module.Voices();
  if (_voice) {
    if (voices.State(_voice).alive) {
      voices.Update(_voice, SettingsFor(module, 1.0f, _loop));
    } else {
      _voice = 0;  // it reached its end
    }
  }
  // Finished shots go first so that only live voices are updated. Each survivor uses its own
  // stored scale and never loops, whatever the source's loop setting.
  std::erase_if(_shots, [&](const Shot& s) { return !voices.State(s.voice).alive; });
  for (auto& s : _shots) voices.Update(s.voice, SettingsFor(module, s.volumeScale, false));
}

// --- playing -----------------------------------------------------------------------------

void AudioSource::Play() {
  VD_FAIL_IF(!IsActiveAndEnabled(), "AudioSource on '{}' cannot play while it is disabled or its object inactive",
             GetObject().Name());
  AudioModule* m = AudioModule::Current();
  if (!m) return;
  VoiceMixer& voices = m->Voices();
  VoiceMixer::VoiceState state = voices.State(_voice);
  // Play on a paused source carries on from where it was, and Resume also wakes its paused
  // one-shots.
  if (state.alive && state.paused) {
    Resume();
    return;
  }
  if (state.alive) {
    voices.Stop(_voice);  // playing: start again from the beginning
    // Only a restart drops the start position; when no voice is alive, a position set beforehand
    // is kept for the Start below.
    _startPosition = 0.0f;
  }
  _voice = 0;
  AudioClip* clip = _clip.Get();
  if (!clip || clip->Frames() == 0) return;
  _voice = voices.Start(clip->Data(), _startPosition, SettingsFor(*m, 1.0f, _loop));
  // Used up by this start; the next Play begins at 0 unless a position is set again.
  _startPosition = 0.0f;
}

void AudioSource::PlayOverlapping(AudioClip* clip, float volumeScale) {
  VD_FAIL_IF(!IsActiveAndEnabled(), "AudioSource on '{}' cannot play while it is disabled or its object inactive",
             GetObject().Name());
  VD_FAIL_IF(!clip, "AudioSource on '{}' was asked to play no clip", GetObject().Name());
  AudioModule* m = AudioModule::Current();
  if (!m || clip->Frames() == 0) return;
  VoiceMixer::VoiceId id = m->Voices().Start(clip->Data(), 0.0, SettingsFor(*m, volumeScale, false));
  // The scale is kept because each refresh works out the gain afresh. An id of 0 is not stored, as
  // 0 stands for no voice.
  if (id) _shots.push_back({id, volumeScale});
}

void AudioSource::Pause() {
  AudioModule* m = AudioModule::Current();
  if (!m) return;
  m->Voices().SetPaused(_voice, true);
  for (auto& s : _shots) m->Voices().SetPaused(s.voice, true);
}

void AudioSource::Resume() {
  AudioModule* m = AudioModule::Current();
  if (!m) return;
  m->Voices().SetPaused(_voice, false);
  for (auto& s : _shots) m->Voices().SetPaused(s.voice, false);
}

void AudioSource::Stop() {
  if (AudioModule* m = AudioModule::Current()) {
    m->Voices().Stop(_voice);
    for (auto& s : _shots) m->Voices().Stop(s.voice);
  }
  // Forgotten even when there is no module left to stop the voices.
  _voice = 0;
  _shots.clear();
  _startPosition = 0.0f;
}

bool AudioSource::IsPlaying() const {
  AudioModule* m = AudioModule::Current();
  // Looks at the main voice only: a source with nothing but one-shots sounding reports false, here
  // and in IsPaused.
  if (!m || !_voice) return false;
  auto state = m->Voices().State(_voice);
  return state.alive && !state.paused;
}

bool AudioSource::IsPaused() const {
  AudioModule* m = AudioModule::Current();
  if (!m || !_voice) return false;
  auto state = m->Voices().State(_voice);
  return state.alive && state.paused;
}

float AudioSource::PlayPosition() const {
  AudioModule* m = AudioModule::Current();
  if (m && _voice) {
    auto state = m->Voices().State(_voice);
    if (state.alive) return static_cast<float>(state.seconds);
    // A voice that has ended keeps its id until the next refresh. Play has reset _startPosition,
    // so the answer is 0 both before and after that.
    return 0.0f;  // it reached its end
  }
  return _startPosition;
}

void AudioSource::SetPlayPosition(float seconds) {
  AudioClip* clip = _clip.Get();
  float length = clip ? clip->Length() : 0.0f;
  // Without a clip the length is 0, so any position becomes 0.
  float t = Clamped(seconds, 0.0f, length);
  AudioModule* m = AudioModule::Current();
  // A live voice, paused or not, jumps at once; otherwise the time is saved for the next Play.
  if (m && _voice && m->Voices().State(_voice).alive) {
    m->Voices().Seek(_voice, t);
  } else {
    _voice = 0;
    _startPosition = t;
  }
}

// --- lifecycle ---------------------------------------------------------------------------

void AudioSource::OnEnable() {
  AudioModule* m = AudioModule::Current();
  if (!m) return;
  // Registered before playing, so the module's frame-end walk also reaches a voice started here.
  m->AddSource(*this);
  _registered = true;
  if (_playOnEnable && _clip) Play();
}

void AudioSource::OnDisable() {
  // Runs even if the source was never registered, so no voice or start position outlasts the
  // disable.
  Stop();
  if (!_registered) return;
  _registered = false;
  if (AudioModule* m = AudioModule::Current()) m->RemoveSource(*this);
}

}  // namespace vd
