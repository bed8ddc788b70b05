/*
 * Turns WAV bytes into clip samples and writes samples back out, either as a whole 16-bit file in
 * memory or as a float file streamed to disk. ParseWav walks the chunks, has ReadFormat check the
 * format, and fills the one sample list that matches it. Both writers share Header, whose fixed
 * 44-byte layout lets WavFileWriter::Close go back and patch the two size fields. A writer goes
 * through Open, any number of Write calls, then Close, which reports failures gathered on the way.
 */
#include "engine/audio/wav.h"

#include <array>
#include <bit>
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

// Built byte by byte, so neither the alignment of the pointer nor the byte order of the machine
// matters: 0x34 0x12 reads as 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // The casts come before the shifts because a top byte of 0x80 or more would not fit a signed int
  // once shifted by 24.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
// Compares exactly four bytes, so the caller must have checked that they are there.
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
    // Offset 24 is the 16 basic bytes plus 2 for cbSize, 2 for valid bits and 4 for the mask. The
    // checks below then treat the file like a plain one.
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
  // The decoder assumes tightly packed samples, as in 4 bytes for a 16-bit stereo frame. Together
  // with the checks above this also keeps the block size above zero, and ParseWav divides by it.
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
  // The RIFF size in bytes 4 to 7 is not consulted; the real length of the input sets the limits.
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
  // A chunk head takes 8 bytes, so this condition also keeps the subtraction for `available` from
  // wrapping below zero.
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
      // The first data chunk ends the walk, so a fmt chunk that follows it is not seen and the
      // file is refused.
      break;
    }
    // Another chunk that runs past the end leaves nowhere to continue from; the checks after the
    // loop then decide.
    if (size > available) break;
    // A chunk of 5 bytes is followed by one byte of padding, so the walk moves on by 6.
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

  // Rounds down to whole frames: 10 bytes of 16-bit stereo give 2 frames, and the last 2 bytes are
  // dropped.
  const size_t frames = dataSize / static_cast<size_t>(format.blockAlign);
  if (truncated && warning) *warning = fmt::format("its data is cut short; {} whole frames kept", frames);
  const size_t count = frames * static_cast<size_t>(format.channels);
  // `out` is first touched here, so a refused file leaves the caller's clip as it was.
  out.sampleRate = static_cast<int>(format.rate);
  out.channels = format.channels;
  // The clip may be reused, so all three lists are emptied before the one for this format is
  // filled.
  out.samples.clear();
  out.pcm16.clear();
  out.pcm8.clear();
  if (format.code == kFormatFloat) {
    out.format = SampleFormat::Float;
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
      uint32_t bits = U32(data + i * 4);
      float v;
      std::memcpy(&v, &bits, sizeof v);
      out.samples[i] = std::isfinite(v) ? v : 0.0f;  // one NaN would poison the whole mix
    }
  } else if (format.bits == 16) {
    out.format = SampleFormat::Pcm16;
    out.pcm16.resize(count);
    for (size_t i = 0; i < count; ++i) out.pcm16[i] = static_cast<int16_t>(U16(data + i * 2));
  } else {
    out.format = SampleFormat::Pcm8;
    out.pcm8.assign(data, data + count);
  }
  return true;
}

std::vector<float> ClipData::ToFloats() const {
  std::vector<float> out(Count());
  for (size_t i = 0; i < out.size(); ++i) out[i] = Sample(i);
  return out;
}

namespace {
constexpr uint32_t kHeaderBytes = 44;

void Set16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xff);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xff);
}
void Set32(uint8_t* p, uint32_t v) {
  // Low half first, which gives little-endian order for the whole value.
  Set16(p, v & 0xffff);
  Set16(p + 2, v >> 16);
}

// RIFF header, fmt chunk and the data chunk's head.
std::array<uint8_t, kHeaderBytes> Header(uint16_t code, int channels, int rate, int bits, uint32_t riffSize,
                                         uint32_t dataSize) {
  std::array<uint8_t, kHeaderBytes> h{};
  // Bytes per frame, such as 8 for stereo float; the byte rate below is built from it.
  const int blockAlign = channels * bits / 8;
  std::memcpy(h.data(), "RIFF", 4);
  Set32(h.data() + 4, riffSize);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  // Size of the fmt body, the basic form without an extension; this is what puts the samples at
  // byte 44.
  Set32(h.data() + 16, 16);
  Set16(h.data() + 20, code);
  Set16(h.data() + 22, static_cast<uint32_t>(channels));
  Set32(h.data() + 24, static_cast<uint32_t>(rate));
  Set32(h.data() + 28, static_cast<uint32_t>(rate * blockAlign));
  Set16(h.data() + 32, static_cast<uint32_t>(blockAlign));
  Set16(h.data() + 34, static_cast<uint32_t>(bits));
  std::memcpy(h.data() + 36, "data", 4);
  Set32(h.data() + 40, dataSize);
  return h;
}

}  // namespace

std::vector<uint8_t> EncodeWavPcm16(const ClipData& clip) {
  const uint32_t dataSize = static_cast<uint32_t>(clip.Count() * 2);
  // The RIFF size leaves out the first 8 bytes of the file: 1000 mono samples make 2000 data
  // bytes, a RIFF size of 2036 and a file of 2044.
  const auto header = Header(kFormatPcm, clip.channels, clip.sampleRate, 16, kHeaderBytes - 8 + dataSize, dataSize);
  std::vector<uint8_t> out(kHeaderBytes + dataSize);
  std::memcpy(out.data(), header.data(), kHeaderBytes);
  uint8_t* p = out.data() + kHeaderBytes;
  for (size_t i = 0; i < clip.Count(); ++i) {
    const float x = clip.Sample(i);
    const float c = std::isfinite(x) ? std::fmax(-1.0f, std::fmin(x, 1.0f)) : 0.0f;
    // Scaling by 32767 keeps +1 inside the 16-bit range. Reading divides by 32768 instead, so a
    // stored -32768 reads as -1 and is written back as -32767.
    Set16(p, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    p += 2;
  }
  return out;
}

// The result is lost here, so call Close directly to learn whether the file was written
// completely.
WavFileWriter::~WavFileWriter() { Close(); }

bool WavFileWriter::Open(const std::filesystem::path& file, int sampleRate, int channels, std::string& error) {
  // Finishes a file that is still open, so that its header gets its sizes and its handle is not
  // leaked.
  Close();
  _file = std::fopen(file.string().c_str(), "wb");
  if (!_file) {
    error = fmt::format("'{}' cannot be written", file.string());
    return false;
  }
  _channels = channels;
  _frames = 0;
  _failed = false;
  auto h = Header(kFormatFloat, channels, sampleRate, 32, 0xFFFFFFFFu, 0xFFFFFFFFu);
  // A failed header write does not make Open return false; it is remembered and Close reports it.
  if (std::fwrite(h.data(), 1, h.size(), _file) != h.size()) _failed = true;
  return true;
}

void WavFileWriter::Write(const float* samples, size_t frames) {
  // The floats go to disk exactly as they lie in memory, which matches the format only on a
  // little-endian machine.
  static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
  if (!_file || frames == 0) return;
  const size_t count = frames * static_cast<size_t>(_channels);
  if (std::fwrite(samples, sizeof(float), count, _file) != count) _failed = true;
  _frames += frames;
}

bool WavFileWriter::Close() {
  // A second call, as from the destructor after an explicit Close, only repeats the earlier
  // result.
  if (!_file) return !_failed;
  const uint64_t bytes = _frames * static_cast<uint64_t>(_channels) * 4u;
  // Past 4 GB the sizes stay open-ended; readers then take the data to the end of the file.
  if (bytes + kHeaderBytes <= 0xFFFFFFFFull) {
    uint8_t size[4];
    // For 100 stereo frames the data is 800 bytes, so 836 goes to offset 4 and 800 to offset 40,
    // the places where Header put the open-ended sizes.
    Set32(size, static_cast<uint32_t>(bytes + kHeaderBytes - 8));
    if (std::fseek(_file, 4, SEEK_SET) != 0 || std::fwrite(size, 1, 4, _file) != 4) _failed = true;
    Set32(size, static_cast<uint32_t>(bytes));
    if (std::fseek(_file, 40, SEEK_SET) != 0 || std::fwrite(size, 1, 4, _file) != 4) _failed = true;
  }
  // Buffered bytes may reach the disk only now, so a full disk can first show up here.
  if (std::fclose(_file) != 0) _failed = true;
  _file = nullptr;
  return !_failed;
}

}  // namespace vd
