// The SDL sound output: a float stereo device whose callback, on SDL's audio thread, pulls
// blocks from the voice mixer. Registered as the platform device at start-up.
#pragma once

#include "engine/audio/audio_device.h"

#include <memory>
#include <string>

namespace vd {

// Opens the default output; null with `error` when SDL audio or the device is not available.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(VoiceMixer& mixer, std::string& error);

}  // namespace vd
