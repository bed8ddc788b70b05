/*
 * Feeds the voice mixer's output to the sound hardware through SDL. OpenSdlAudioDevice builds the
 * device, and Open brings up SDL audio, tells the mixer the real sample rate and only then
 * unpauses; from there on SDL calls Callback for each block. The mixer is held by reference and
 * must outlive the device.
 */
#include "engine/app/sdl_audio_device.h"

#include "engine/audio/voice_mixer.h"

#include <SDL.h>

namespace vd {
namespace {

constexpr int kWantedRate = 48000;
constexpr Uint16 kBlockFrames = 1024;  // about 21 ms at 48 kHz

class SdlAudioDevice final : public AudioDevice {
 public:
  explicit SdlAudioDevice(VoiceMixer& mixer) : _mixer(mixer) {}
  // Undoes only the steps Open completed, so a device whose Open failed halfway can be destroyed
  // as well.
  ~SdlAudioDevice() override {
    if (_device) SDL_CloseAudioDevice(_device);  // waits for a running callback
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    _subsystem = true;
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts format and channels for us; only the rate follows the device.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (_device == 0) {
      error = SDL_GetError();
      return false;
    }
    _rate = have.freq > 0 ? have.freq : kWantedRate;
    // Set while the device is still paused, so the first callback already mixes at the rate in
    // use, e.g. 44100 when the device does not run at 48000.
    _mixer.SetSampleRate(_rate);
    SDL_PauseAudioDevice(_device, 0);
    return true;
  }

  const char* Name() const override { return "sdl"; }
  int SampleRate() const override { return _rate; }
  bool PullsSamples() const override { return true; }

 private:
  static void Callback(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    // A frame is two floats, 8 bytes, so a block of 8192 bytes gives 1024 frames.
    int frames = bytes / static_cast<int>(sizeof(float) * 2);
    self->_mixer.Mix(reinterpret_cast<float*>(stream), frames, true);
  }

  VoiceMixer& _mixer;
  SDL_AudioDeviceID _device = 0;
  bool _subsystem = false;
  int _rate = kWantedRate;
};

[[maybe_unused]] const bool g_registered = [] {
  SetPlatformAudioOpener(&OpenSdlAudioDevice);
  return true;
}();

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(VoiceMixer& mixer, std::string& error) {
  auto device = std::make_unique<SdlAudioDevice>(mixer);
  if (!device->Open(error)) return nullptr;
  return device;
}

}  // namespace vd
