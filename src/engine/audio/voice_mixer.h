// VoiceMixer: the mixing state shared by the game thread and the device's audio thread.
// Voices play clip samples (resampled by linear interpolation, stepped by pitch) into buses;
// buses form the mixer-group tree, each scaled by its gain into its parent, and bus 0 is the
// device output (stereo float, clamped to -1..1). Every call takes one short lock, so the
// game thread may change voices while the audio thread mixes.
#pragma once

#include "engine/audio/wav.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vd {

struct AudioLevel {
  float peak = 0.0f;  // largest absolute sample
  float rms = 0.0f;   // root mean square over both channels
};

struct VoiceSettings {
  float gainLeft = 1.0f;
  float gainRight = 1.0f;
  float pitch = 1.0f;  // playback speed; 0 holds the position
  bool loop = false;
  int bus = 0;
  int priority = 128;  // 0 most important .. 256 least
};

class VoiceMixer {
 public:
  static constexpr int kOutputBus = 0;
  // Past this many voices a new one takes the place of the least important one, or is refused
  // when every playing voice matters more.
  static constexpr int kMaxVoices = 64;

  explicit VoiceMixer(int sampleRate = 48000);

  int SampleRate() const;
  void SetSampleRate(int sampleRate);

  // --- voices ----------------------------------------------------------------------------
  using VoiceId = uint32_t;  // 0 is none
  struct VoiceState {
    bool alive = false;  // playing or paused; false once stopped or ended
    bool paused = false;
    double seconds = 0.0;  // play position in the clip
  };
  // Starts a voice at `startSeconds` of the clip; 0 when refused.
  VoiceId Start(std::shared_ptr<const ClipData> clip, double startSeconds, const VoiceSettings& settings);
  void Stop(VoiceId id);
  void SetPaused(VoiceId id, bool paused);
  void Update(VoiceId id, const VoiceSettings& settings);
  void Seek(VoiceId id, double seconds);
  VoiceState State(VoiceId id) const;
  int VoiceCount() const;

  // --- buses -----------------------------------------------------------------------------
  int AddBus(int parent);
  // Its voices and child buses go to the output from then on.
  void RemoveBus(int bus);
  void SetBusGain(int bus, float gain);
  // Post-gain level of a bus over the samples mixed since the last reset; the output's is
  // after clamping.
  AudioLevel BusLevel(int bus) const;

  // Mixes `frames` stereo frames, interleaved, into `out` (replacing its contents). With
  // `resetLevels` the levels start over with this block; without, they take it in too.
  void Mix(float* out, int frames, bool resetLevels = true);

  // Hears every mixed block after clamping, on the mixing thread, while the mixer is locked
  // (keep it short); none to stop.
  using OutputTap = std::function<void(const float* interleaved, int frames)>;
  void SetOutputTap(OutputTap tap);

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const ClipData> clip;
    double position = 0.0;  // in clip frames
    VoiceSettings settings;
    float currentLeft = 0.0f, currentRight = 0.0f;  // gains reached, ramped toward the settings
    bool paused = false;
    bool ended = false;
    bool mixed = false;  // rendered since it started or was last paused
  };
  struct Bus {
    bool used = false;
    int parent = kOutputBus;
    int depth = 0;
    float gain = 1.0f;
    std::vector<float> buffer;
    float peak = 0.0f;
    double sumSquares = 0.0;
    int64_t samples = 0;
  };
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  int ValidBus(int bus) const;
  void Reorder();
  void Render(Voice& v, float* out, int frames) const;
  template <class Samples>
  void RenderFrom(const Samples& samples, Voice& v, float* out, int frames) const;
  static void Measure(Bus& b, const float* data, int count);

  mutable std::mutex _mutex;
  int _sampleRate;
  VoiceId _nextId = 1;
  std::vector<Voice> _voices;
  std::vector<Bus> _buses;
  std::vector<int> _order;  // used buses other than the output, deepest first
  OutputTap _tap;
};

}  // namespace vd
