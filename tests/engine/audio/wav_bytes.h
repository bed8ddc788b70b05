// Builds WAV files in memory for tests: every sample format we read, and broken ones.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace audio_tests {

// The extensible kinds hold the same sample bytes as their plain ones and differ only in a longer
// fmt chunk.
enum class WavFormat { Pcm8, Pcm16, Float32, Extensible16, ExtensibleFloat };

// Writes the low byte first, as WAV needs, whatever the host's byte order: 0x1234 becomes 34 12.
// Bits above the lowest 16 are dropped.
inline void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xffff);
  Put16(s, v >> 16);
}

// The id must have four characters. The size leaves out the padding byte: a body of 3 bytes is
// written with size 3 and takes 12 bytes in all.
inline std::string Chunk(const char* id, const std::string& body) {
  std::string s(id, 4);
  Put32(s, static_cast<uint32_t>(body.size()));
  s += body;
  if (body.size() & 1) s += '\0';
  return s;
}

inline std::string Riff(const std::string& chunks) {
  std::string s = "RIFF";
  // The 4 counts the WAVE mark, which belongs to the RIFF body.
  Put32(s, static_cast<uint32_t>(4 + chunks.size()));
  return s + "WAVE" + chunks;
}

// A fmt chunk body; `extensible` wraps `code` in WAVE_FORMAT_EXTENSIBLE.
inline std::string FmtBody(uint16_t code, int channels, int rate, int bits, bool extensible = false,
                           int blockAlign = -1) {
  std::string s;
  // A negative value asks for the matching block size, 2 * 16 / 8 = 4 for 16-bit stereo. Passing
  // one, even a wrong one, writes it as it is.
  if (blockAlign < 0) blockAlign = channels * bits / 8;
  Put16(s, extensible ? 0xFFFE : code);
  Put16(s, static_cast<uint32_t>(channels));
  Put32(s, static_cast<uint32_t>(rate));
  Put32(s, static_cast<uint32_t>(rate * blockAlign));
  Put16(s, static_cast<uint32_t>(blockAlign));
  Put16(s, static_cast<uint32_t>(bits));
  if (extensible) {
    // The 22 bytes are 2 for the valid bits, 4 for the speaker mask and 16 for the GUID.
    Put16(s, 22);  // extra size
    Put16(s, static_cast<uint32_t>(bits));
    Put32(s, channels == 2 ? 3u : 4u);  // speaker mask
    Put16(s, code);                     // the GUID starts with the format code
    static const unsigned char kTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    s.append(reinterpret_cast<const char*>(kTail), sizeof kTail);
  }
  return s;
}

inline std::string SampleBytes(WavFormat f, const std::vector<float>& samples) {
  std::string s;
  for (float x : samples) {
    switch (f) {
      case WavFormat::Pcm8:
        // 8-bit samples are unsigned with silence at 128: 0.5 becomes 192 and -1 becomes 0. The
        // upper cap keeps 1.0 at 255 instead of wrapping to 0.
        s += static_cast<char>(
            static_cast<uint8_t>(std::lround(std::fmax(-1.0f, std::fmin(x, 127.0f / 128)) * 128) + 128));
        break;
      case WavFormat::Pcm16:
      case WavFormat::Extensible16:
        // 1.0 would scale to 32768, one more than 16 bits can hold, so it is capped at 32767.
        Put16(s, static_cast<uint16_t>(
                     static_cast<int16_t>(std::lround(std::fmax(-1.0f, std::fmin(x, 32767.0f / 32768)) * 32768))));
        break;
      case WavFormat::Float32:
      case WavFormat::ExtensibleFloat: {
        uint32_t bits;
        // Copies the bits unchanged, so NaN and infinity reach the file too.
        std::memcpy(&bits, &x, 4);
        Put32(s, bits);
        break;
      }
    }
  }
  return s;
}

// Samples are interleaved by channel, and the format code is 3 for float and 1 for integer
// samples.
inline std::string MakeWav(WavFormat f, int channels, int rate, const std::vector<float>& samples) {
  bool isFloat = f == WavFormat::Float32 || f == WavFormat::ExtensibleFloat;
  bool ext = f == WavFormat::Extensible16 || f == WavFormat::ExtensibleFloat;
  int bits = f == WavFormat::Pcm8 ? 8 : isFloat ? 32 : 16;
  return Riff(Chunk("fmt ", FmtBody(isFloat ? 3 : 1, channels, rate, bits, ext)) +
              Chunk("data", SampleBytes(f, samples)));
}

// A constant signal: easy to read back as a level after any resampling.
inline std::string DcWav(float value, double seconds, int rate = 48000, int channels = 1,
                         WavFormat f = WavFormat::Float32) {
  // Rounds, so a product just under a whole number does not lose a frame.
  size_t frames = static_cast<size_t>(std::lround(seconds * rate));
  return MakeWav(f, channels, rate, std::vector<float>(frames * static_cast<size_t>(channels), value));
}

}  // namespace audio_tests
