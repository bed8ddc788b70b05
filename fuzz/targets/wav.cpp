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
  fuzz::Check(clip.Count() % static_cast<size_t>(clip.channels) == 0, "whole frames only");
  fuzz::Check(clip.Count() <= size, "no more samples than bytes");
  for (size_t i = 0; i < clip.Count(); ++i) fuzz::Check(std::isfinite(clip.Sample(i)), "a sample is not finite");

  vd::ClipData again;
  std::string againError;
  fuzz::Check(vd::ParseWav(vd::EncodeWavPcm16(clip), again, againError), "re-encoded clip refused: {}", againError);
  fuzz::Check(again.channels == clip.channels && again.sampleRate == clip.sampleRate && again.Count() == clip.Count(),
              "the re-encoded clip changed shape");
  for (size_t i = 0; i < clip.Count(); ++i) {
    // Written at 32767 to the unit, read at 32768: a step and a half at most.
    float want = std::fmin(std::fmax(clip.Sample(i), -1.0f), 1.0f);
    fuzz::Check(std::fabs(again.Sample(i) - want) <= 1.5f / 32768.0f + 1e-6f, "sample {} re-encoded as {} from {}", i,
                again.Sample(i), clip.Sample(i));
  }
}
