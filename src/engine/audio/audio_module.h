// AudioModule: the engine's audio service. Owns the voice mixer and the output device (the
// platform's in windowed runs, the null device in headless runs or when the platform's cannot
// open), the buses of the mixer groups in use, and the registry of live sources and listeners.
//
// At every frame end (after phase 12) it copies group volumes to their buses and source
// settings (volume, pitch, position against the listener) to their voices; with the null
// device it then mixes the frame's real time worth of samples, so that tests can read what
// would be heard over the last frame.
#pragma once

#include "engine/audio/audio_device.h"
#include "engine/core/module.h"
#include "engine/audio/voice_mixer.h"
#include "engine/core/math.h"
#include "engine/object/handle.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vd {

class AudioSource;
class AudioListener;
class MixerGroup;

class AudioModule : public EngineModule {
 public:
  explicit AudioModule(EngineContext& context);
  ~AudioModule() override;

  // The module of the current engine, or null.
  static AudioModule* Current();

  VoiceMixer& Voices() { return _voices; }
  const AudioDevice& Device() const { return *_device; }
  int SampleRate() const { return _voices.SampleRate(); }

  // Levels over the last mixed frame (null device) or device block, after the group's gain.
  // A group no source has played through reads silent.
  AudioLevel GroupLevel(const MixerGroup* group) const;
  AudioLevel OutputLevel() const;
  // The samples mixed at the last frame end, stereo interleaved (null device only).
  const std::vector<float>& LastFrameSamples() const { return _lastFrame; }

  AudioListener* ActiveListener() const;
  struct ListenerPose {
    Vec3 position{0.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
  };
  ListenerPose Listener() const;

  // From now on every block the device plays is also written to a WAV file (stereo, 32-bit
  // float, at the device's rate) until StopRecording or the end of the run. False with
  // `error` when the file cannot be written.
  bool RecordOutput(const std::filesystem::path& file, std::string& error);
  // Finishes the file; false when writing it failed somewhere.
  bool StopRecording();
  bool IsRecording() const { return _recording != nullptr; }

  // The bus of a group (made with its parents' on first use); the output for none.
  int BusFor(const MixerGroup* group);

  void OnFrameEnd() override;
  void OnShutdown() override;

 private:
  friend class AudioSource;
  friend class AudioListener;
  void AddSource(AudioSource& source);
  void RemoveSource(AudioSource& source);
  void AddListener(AudioListener& listener);
  void RemoveListener(AudioListener& listener);
  void SyncBuses();
  void MixFrame();

  struct BusEntry {
    Ref<MixerGroup> group;
    int bus;
  };

  EngineContext& _context;
  VoiceMixer _voices;
  std::unique_ptr<AudioDevice> _device;
  std::vector<AudioSource*> _sources;
  std::vector<AudioListener*> _listeners;
  std::unordered_map<int, BusEntry> _buses;  // by group instance id
  double _framesDue = 0.0;
  std::vector<float> _lastFrame;
  std::shared_ptr<WavFileWriter> _recording;
};

}  // namespace vd
