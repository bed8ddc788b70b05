#include "engine/audio/wav.h"

#include <cmath>
#include <cstring>
#include <fmt/format.h>

namespace vd {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Rates above this are not sound files we would ship; they guard the size arithmetic too.
constexpr uint32_t kMaxSampleRate = 768000;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

struct Format {
  uint16_t code = 0;
  int channels = 0;
  uint32_t rate = 0;
  int blockAlign = 0;
  int bits = 0;
};

bool ReadFormat(const uint8_t* p, uint32_t size, Format& f, std::string& error) {
  if (size < 16) {
    error = "its fmt chunk is too short";
    return false;
  }
  f.code = U16(p);
  f.channels = U16(p + 2);
  f.rate = U32(p + 4);
  f.blockAlign = U16(p + 12);
  f.bits = U16(p + 14);
  if (f.code == kFormatExtensible) {
    // The real format code leads the sub-format GUID, after cbSize, valid bits and the mask.
    if (size < 40) {
      error = "its extensible fmt chunk is too short";
      return false;
    }
    f.code = U16(p + 24);
  }
  bool pcm = f.code == kFormatPcm && (f.bits == 8 || f.bits == 16);
  bool flt = f.code == kFormatFloat && f.bits == 32;
  if (!pcm && !flt) {
    error = fmt::format("its sample format is not supported (format {}, {} bits); use 8- or 16-bit PCM or 32-bit float",
                        f.code, f.bits);
    return false;
  }
  if (f.channels != 1 && f.channels != 2) {
    error = fmt::format("it has {} channels; only mono and stereo are supported", f.channels);
    return false;
  }
  if (f.rate == 0 || f.rate > kMaxSampleRate) {
    error = fmt::format("its sample rate {} is not usable", f.rate);
    return false;
  }
  if (f.blockAlign != f.channels * f.bits / 8) {
    error = fmt::format("its block size {} does not match {} channels of {} bits", f.blockAlign, f.channels, f.bits);
    return false;
  }
  return true;
}

}  // namespace

bool ParseWav(std::span<const uint8_t> bytes, ClipData& out, std::string& error, std::string* warning) {
  const uint8_t* p = bytes.data();
  const size_t n = bytes.size();
  if (n < 12 || !Tag(p, "RIFF") || !Tag(p + 8, "WAVE")) {
    error = "it is not a WAV file (no RIFF/WAVE header)";
    return false;
  }
  Format format;
  bool haveFormat = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  bool truncated = false;

  size_t at = 12;
  while (at + 8 <= n) {
    const uint8_t* chunk = p + at;
    uint32_t size = U32(chunk + 4);
    size_t body = at + 8;
    size_t available = n - body;
    if (Tag(chunk, "fmt ")) {
      if (size > available) {
        error = "its fmt chunk is cut short";
        return false;
      }
      if (!ReadFormat(p + body, size, format, error)) return false;
      haveFormat = true;
    } else if (Tag(chunk, "data")) {
      data = p + body;
      dataSize = size;
      if (size > available) {
        // Streamed writers leave the size open or the file was cut: keep what is there.
        dataSize = available;
        truncated = true;
      }
      break;
    }
    if (size > available) break;
    at = body + size + (size & 1u);  // chunks are padded to an even size
  }
  if (!haveFormat) {
    error = "it has no fmt chunk before its data";
    return false;
  }
  if (!data) {
    error = "it has no data chunk";
    return false;
  }

  const size_t frames = dataSize / static_cast<size_t>(format.blockAlign);
  if (truncated && warning) *warning = fmt::format("its data is cut short; {} whole frames kept", frames);
  const size_t count = frames * static_cast<size_t>(format.channels);
  out.sampleRate = static_cast<int>(format.rate);
  out.channels = format.channels;
  out.samples.resize(count);
  if (format.code == kFormatFloat) {
    for (size_t i = 0; i < count; ++i) {
      uint32_t bits = U32(data + i * 4);
      float v;
      std::memcpy(&v, &bits, sizeof v);
      out.samples[i] = std::isfinite(v) ? v : 0.0f;  // one NaN would poison the whole mix
    }
  } else if (format.bits == 16) {
    for (size_t i = 0; i < count; ++i) {
      out.samples[i] = static_cast<float>(static_cast<int16_t>(U16(data + i * 2))) / 32768.0f;
    }
  } else {
    for (size_t i = 0; i < count; ++i) out.samples[i] = (static_cast<float>(data[i]) - 128.0f) / 128.0f;
  }
  return true;
}

}  // namespace vd
