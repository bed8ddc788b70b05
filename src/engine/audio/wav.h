// WAV files: RIFF/WAVE with integer PCM of 8 or 16 bits or 32-bit float samples, mono or
// stereo, at any sample rate (also as WAVE_FORMAT_EXTENSIBLE). Samples become floats in
// -1..1, interleaved by channel.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vd {

// Decoded samples of one clip; shared read-only with the mixing thread.
struct ClipData {
  int sampleRate = 48000;
  int channels = 1;
  std::vector<float> samples;  // frames x channels, interleaved

  int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

// Decodes a whole WAV file. False with `error` saying what is wrong when it is not one we read.
// A data chunk cut short by the end of the file keeps the whole frames it has and sets
// `warning`.
bool ParseWav(std::span<const uint8_t> bytes, ClipData& out, std::string& error, std::string* warning = nullptr);

}  // namespace vd
