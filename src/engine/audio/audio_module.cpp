/*
 * Drives the voice mixer from the engine's frame: group gains go to their buses, live sources
 * refresh their voices, and without a pulling device the frame's samples are mixed here. Buses are
 * made the first time a group is asked for and dropped at a frame end once the group is gone. The
 * mixer may be read by the device's thread, so the device has to go before the mixer does. Sources
 * and listeners are held as plain pointers and must be removed before they die.
 */
#include "engine/audio/audio_module.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/time/clock.h"

#include <algorithm>
#include <cmath>

namespace vd {

VD_ENGINE_MODULE(AudioModule, 900);

namespace {
// Null-device mixing goes in blocks of this size, so a long frame needs no huge bus buffers.
constexpr int kBlockFrames = 4096;
}  // namespace

AudioModule::AudioModule(EngineContext& context) : _context(context) {
  // The platform's device pulls samples on its own thread in real time: a stepped run mixes
  // at frame ends instead, so that a voice ends at the same frame every time.
  _device = OpenAudioDevice(!context.headless && !context.steppedClock, _voices);
}

AudioModule::~AudioModule() {
  // The device's thread must stop before the mixer it reads goes.
  _device.reset();
  // Does nothing when `OnShutdown` has already closed the recording.
  StopRecording();
}

AudioModule* AudioModule::Current() { return FindRunningModule<AudioModule>(); }

void AudioModule::OnShutdown() {
  // A null device takes the place of the pulling one, which stops the platform's output while
  // `_device` stays non-null for `Device()` and `OnFrameEnd`.
  if (_device && _device->PullsSamples()) _device = std::make_unique<NullAudioDevice>(_voices.SampleRate());
  StopRecording();
}

bool AudioModule::RecordOutput(const std::filesystem::path& file, std::string& error) {
  // One recording at a time: the earlier file is finished even if the new one then fails to open.
  StopRecording();
  auto writer = std::make_shared<WavFileWriter>();
  if (!writer->Open(file, _voices.SampleRate(), 2, error)) return false;
  _recording = writer;
  // The tap shares ownership of the writer, so the writer lives as long as the tap can be called.
  _voices.SetOutputTap(
      [writer](const float* samples, int frames) { writer->Write(samples, static_cast<size_t>(frames)); });
  Log::Info("Audio: the mixed output also goes to {}", file.string());
  return true;
}

bool AudioModule::StopRecording() {
  if (!_recording) return true;
  _voices.SetOutputTap(nullptr);  // waits for a block being mixed
  // Closed only after the tap is gone, so no block is written to a finished file.
  bool ok = _recording->Close();
  if (!ok) Log::Error("Audio: writing the mixed output to a file failed");
  _recording.reset();
  return ok;
}

// --- registry ----------------------------------------------------------------------------

void AudioModule::AddSource(AudioSource& source) {
  if (std::find(_sources.begin(), _sources.end(), &source) == _sources.end()) _sources.push_back(&source);
}

void AudioModule::RemoveSource(AudioSource& source) { std::erase(_sources, &source); }

void AudioModule::AddListener(AudioListener& listener) {
  // Adding a listener again moves it to the back instead of listing it twice; the back is the one
  // heard.
  std::erase(_listeners, &listener);
  _listeners.push_back(&listener);
  if (_listeners.size() > 1) {
    Log::Warning("Audio: {} audio listeners are active; only the one on '{}' is heard", _listeners.size(),
                 listener.GetObject().Name());
  }
}

void AudioModule::RemoveListener(AudioListener& listener) { std::erase(_listeners, &listener); }

// With A then B enabled, B is heard; once B is removed, A is heard again.
AudioListener* AudioModule::ActiveListener() const { return _listeners.empty() ? nullptr : _listeners.back(); }

AudioModule::ListenerPose AudioModule::Listener() const {
  ListenerPose pose;
  if (AudioListener* l = ActiveListener()) {
    pose.position = l->GetTransform().Position();
    pose.right = math::SafeNormalize(l->GetTransform().Right());
  }
  return pose;
}

// --- buses -------------------------------------------------------------------------------

int AudioModule::BusFor(const MixerGroup* group) {
  if (!group) return VoiceMixer::kOutputBus;
  // An entry whose group has died does not count as a match, even under the same id.
  if (auto it = _buses.find(group->InstanceId()); it != _buses.end() && it->second.group) return it->second.bus;
  int parent = BusFor(group->Parent());
  int bus = _voices.AddBus(parent);
  // The group's own gain, not `EffectiveGain()`: the parent's bus applies its own, and the path's
  // gain would count it twice.
  _voices.SetBusGain(bus, group->Gain());
  _buses[group->InstanceId()] = {Ref<MixerGroup>(const_cast<MixerGroup*>(group)), bus};
  return bus;
}

void AudioModule::SyncBuses() {
  for (auto it = _buses.begin(); it != _buses.end();) {
    if (MixerGroup* g = it->second.group.Get()) {
      _voices.SetBusGain(it->second.bus, g->Gain());
      ++it;
    } else {
      _voices.RemoveBus(it->second.bus);  // its mixer was unloaded
      // `erase` gives the next entry, so the iterator is advanced only in the other branch.
      it = _buses.erase(it);
    }
  }
}

AudioLevel AudioModule::GroupLevel(const MixerGroup* group) const {
  if (!group) return {};
  // Only looks the bus up; asking for a level never makes one.
  auto it = _buses.find(group->InstanceId());
  if (it == _buses.end() || !it->second.group) return {};
  return _voices.BusLevel(it->second.bus);
}

AudioLevel AudioModule::OutputLevel() const { return _voices.BusLevel(VoiceMixer::kOutputBus); }

// --- the frame ---------------------------------------------------------------------------

void AudioModule::OnFrameEnd() {
  SyncBuses();
  // A source may leave the list while refreshing (a destroyed object): walk a copy.
  auto sources = _sources;
  for (AudioSource* s : sources) s->Refresh(*this);
  if (!_device->PullsSamples()) MixFrame();
}

void AudioModule::MixFrame() {
  // The fraction of a sample left over is carried on, so rounding does not add up to drift. At
  // 48000 Hz and 1/144 s a frame is due about 333.33 samples: 333 are mixed and 0.33 waits, which
  // makes roughly every third frame 334.
  _framesDue += static_cast<double>(_context.clock->UnscaledDelta()) * _voices.SampleRate();
  const int64_t frames = static_cast<int64_t>(std::floor(_framesDue));
  // Too short a frame mixes nothing: `_lastFrame` keeps the earlier samples and the time stays
  // owed.
  if (frames <= 0) return;
  _framesDue -= static_cast<double>(frames);
  _lastFrame.resize(static_cast<size_t>(frames) * 2);
  // 10000 frames go as 4096, 4096 and 1808, the second block starting at float 8192. Only the
  // first block passes true as the last argument.
  for (int64_t done = 0; done < frames; done += kBlockFrames) {
    int n = static_cast<int>(std::min<int64_t>(kBlockFrames, frames - done));
    _voices.Mix(_lastFrame.data() + done * 2, n, done == 0);
  }
}

}  // namespace vd
