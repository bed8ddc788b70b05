// Audio devices: where the mixed sound goes. The platform device (SDL's, in src/engine/app/)
// pulls blocks from the voice mixer on its own audio thread; the null device pulls nothing,
// and the audio module mixes each frame's worth at the end of the frame instead, so headless
// runs and tests hear exactly what a player would.
#pragma once

#include <memory>
#include <string>

namespace vd {

class VoiceMixer;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual const char* Name() const = 0;
  virtual int SampleRate() const = 0;
  // True when the device mixes on its own thread; false when the engine mixes at frame ends.
  virtual bool PullsSamples() const = 0;
};

class NullAudioDevice final : public AudioDevice {
 public:
  explicit NullAudioDevice(int sampleRate = 48000) : _sampleRate(sampleRate) {}
  const char* Name() const override { return "null"; }
  int SampleRate() const override { return _sampleRate; }
  bool PullsSamples() const override { return false; }

 private:
  int _sampleRate;
};

// Opens the platform's sound output feeding from `mixer` (and sets the mixer's sample rate to
// the device's); null with `error` when it cannot.
using PlatformAudioOpener = std::unique_ptr<AudioDevice> (*)(VoiceMixer& mixer, std::string& error);
void SetPlatformAudioOpener(PlatformAudioOpener opener);
PlatformAudioOpener GetPlatformAudioOpener();

// The device for a run: the platform's in windowed runs, else (also when the platform's cannot
// open, after one warning) the null device.
std::unique_ptr<AudioDevice> OpenAudioDevice(bool windowed, VoiceMixer& mixer);

}  // namespace vd
