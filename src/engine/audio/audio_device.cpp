/*
 * Holds one process-wide opener function and picks the output for a run: windowed runs try the
 * opener, and every other path ends at a null device running at the mixer's rate.
 */
#include "engine/audio/audio_device.h"

#include "engine/audio/voice_mixer.h"
#include "engine/core/log.h"

namespace vd {
namespace {
PlatformAudioOpener& Opener() {
  static PlatformAudioOpener opener = nullptr;
  return opener;
}
}  // namespace

void SetPlatformAudioOpener(PlatformAudioOpener opener) { Opener() = opener; }
PlatformAudioOpener GetPlatformAudioOpener() { return Opener(); }

std::unique_ptr<AudioDevice> OpenAudioDevice(bool windowed, VoiceMixer& mixer) {
  if (windowed) {
    // Stays the reason given when no opener was set.
    std::string error = "this build has no sound output";
    if (PlatformAudioOpener open = Opener()) {
      if (auto device = open(mixer, error)) return device;
    }
    Log::Warning("Audio: the sound device could not be opened ({}); the game runs silent", error);
  }
  return std::make_unique<NullAudioDevice>(mixer.SampleRate());
}

}  // namespace vd
