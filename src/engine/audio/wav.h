// WAV files: RIFF/WAVE with integer PCM of 8 or 16 bits or 32-bit float samples, mono or
// stereo, at any sample rate (also as WAVE_FORMAT_EXTENSIBLE). Samples stay in the file's
// format, interleaved by channel, and read as floats in -1..1.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vd {

// How a clip keeps its samples: as the file has them (a 16-bit clip takes half the memory of
// its floats).
enum class SampleFormat : uint8_t { Float, Pcm16, Pcm8 };

// Decoded samples of one clip; shared read-only with the mixing thread. Exactly one of the
// three lists holds them, by `format`.
struct ClipData {
  int sampleRate = 48000;
  int channels = 1;
  SampleFormat format = SampleFormat::Float;
  std::vector<float> samples;  // Float: frames x channels, interleaved
  std::vector<int16_t> pcm16;  // Pcm16
  std::vector<uint8_t> pcm8;   // Pcm8, unsigned with 128 as silence

  size_t Count() const {
    return format == SampleFormat::Pcm16 ? pcm16.size() : format == SampleFormat::Pcm8 ? pcm8.size() : samples.size();
  }
  // Sample i of the interleaved list, in -1..1.
  float Sample(size_t i) const {
    switch (format) {
      case SampleFormat::Pcm16:
        return static_cast<float>(pcm16[i]) / 32768.0f;
      case SampleFormat::Pcm8:
        return (static_cast<float>(pcm8[i]) - 128.0f) / 128.0f;
      case SampleFormat::Float:
        break;
    }
    return samples[i];
  }
  std::vector<float> ToFloats() const;

  int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(Count()) / channels : 0; }
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

// Decodes a whole WAV file. False with `error` saying what is wrong when it is not one we read.
// A data chunk cut short by the end of the file keeps the whole frames it has and sets
// `warning`.
bool ParseWav(std::span<const uint8_t> bytes, ClipData& out, std::string& error, std::string* warning = nullptr);

// A whole WAV file of 16-bit PCM: samples clamped to -1..1 and rounded.
std::vector<uint8_t> EncodeWavPcm16(const ClipData& clip);

// Writes 32-bit float samples to a WAV file as they come. Until Close the header's sizes say
// "up to the end of the file" (read as a data chunk cut short), so a run that dies midway
// still leaves a readable file; Close puts the real sizes in.
class WavFileWriter {
 public:
  WavFileWriter() = default;
  ~WavFileWriter();
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  bool Open(const std::filesystem::path& file, int sampleRate, int channels, std::string& error);
  // `frames` frames of interleaved samples.
  void Write(const float* samples, size_t frames);
  // False when a write failed on the way or the header could not be finished.
  bool Close();
  bool IsOpen() const { return _file != nullptr; }
  uint64_t FramesWritten() const { return _frames; }

 private:
  std::FILE* _file = nullptr;
  int _channels = 0;
  uint64_t _frames = 0;
  bool _failed = false;
};

}  // namespace vd
