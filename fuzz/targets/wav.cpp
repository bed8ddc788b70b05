// WAV decoding (every sound clip the game loads): the decoder in memory, then the decoded
// clip written as 16-bit PCM and read back.
#include "fuzz_target.h"

#include "engine/audio/wav.h"

#include <cmath>
#include <span>

VD_FUZZ_TARGET(wav) {
  vd::ClipData clip;
  std::string error, warning;
  if (!vd::ParseWav(std::span<const uint8_t>(data, size), clip, error, &warning)) {
    fuzz::Check(!error.empty(), "a refused file says why");
    return;
  }
  fuzz::Check(clip.channels == 1 || clip.channels == 2, "{} channels", clip.channels);
  fuzz::Check(clip.sampleRate > 0, "sample rate {}", clip.sampleRate);
  fuzz::Check(clip.samples.size() % static_cast<size_t>(clip.channels) == 0, "whole frames only");
  fuzz::Check(clip.samples.size() <= size, "no more samples than bytes");
  for (float s : clip.samples) fuzz::Check(std::isfinite(s), "a sample is not finite");

  vd::ClipData again;
  std::string againError;
  fuzz::Check(vd::ParseWav(vd::EncodeWavPcm16(clip), again, againError), "re-encoded clip refused: {}", againError);
  fuzz::Check(again.channels == clip.channels && again.sampleRate == clip.sampleRate &&
                  again.samples.size() == clip.samples.size(),
              "the re-encoded clip changed shape");
  for (size_t i = 0; i < clip.samples.size(); ++i) {
    // Written at 32767 to the unit, read at 32768: a step and a half at most.
    float want = std::fmin(std::fmax(clip.samples[i], -1.0f), 1.0f);
    fuzz::Check(std::fabs(again.samples[i] - want) <= 1.5f / 32768.0f + 1e-6f, "sample {} re-encoded as {} from {}", i,
                again.samples[i], clip.samples[i]);
  }
}
