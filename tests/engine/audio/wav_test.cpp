/*
 * Builds WAV files in memory, parses them and checks the resulting clip data or the error text,
 * then loads two through the asset store to see how good and broken files end up as clips. The
 * parser reports failure by its return value and an error string, while damage it can live with
 * gives success and a warning. The asset store turns a parse failure into a silent clip and a log
 * warning, so its callers still get a clip.
 */
#include "engine/asset/asset_store.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "fixtures/engine_fixture.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using audio_tests::Chunk;
using audio_tests::FmtBody;
using audio_tests::MakeWav;
using audio_tests::Riff;
using audio_tests::SampleBytes;
using audio_tests::WavFormat;

// Only a view: the string must outlive it. The tests keep the file in a named variable for that
// reason.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Each format reads back as floats in -1..1 and is kept as the file has it, not widened.
TEST(Wav, DecodesEverySupportedFormat) {
  // Six values make six mono frames or three stereo ones, so the same list serves both. It
  // includes -1.0, the lowest value the integer formats can hold.
  const std::vector<float> mono = {0.0f, 0.5f, -0.5f, -1.0f, 0.25f, 0.75f};
  struct Case {
    const char* name;
    WavFormat format;
    int channels;
    int rate;
    float tolerance;
    vd::SampleFormat kept;
  };
  using K = vd::SampleFormat;
  // The tolerance is one step of the sample format, 1/128 or 1/32768, and 0 for floats, which must
  // come back exactly.
  const Case cases[] = {
      {"8-bit mono", WavFormat::Pcm8, 1, 8000, 1.0f / 128, K::Pcm8},
      {"8-bit stereo", WavFormat::Pcm8, 2, 11025, 1.0f / 128, K::Pcm8},
      {"16-bit mono", WavFormat::Pcm16, 1, 22050, 1.0f / 32768, K::Pcm16},
      {"16-bit stereo", WavFormat::Pcm16, 2, 44100, 1.0f / 32768, K::Pcm16},
      {"float mono", WavFormat::Float32, 1, 48000, 0.0f, K::Float},
      {"float stereo", WavFormat::Float32, 2, 96000, 0.0f, K::Float},
      {"extensible 16-bit stereo", WavFormat::Extensible16, 2, 32000, 1.0f / 32768, K::Pcm16},
      {"extensible float mono", WavFormat::ExtensibleFloat, 1, 44100, 0.0f, K::Float},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = MakeWav(c.format, c.channels, c.rate, mono);
    vd::ClipData data;
    std::string error;
    ASSERT_TRUE(vd::ParseWav(Bytes(file), data, error)) << error;
    EXPECT_EQ(data.sampleRate, c.rate);
    EXPECT_EQ(data.channels, c.channels);
    // Frames counts one sample for each channel as a single frame, while Count further down counts
    // every sample.
    EXPECT_EQ(data.Frames(), static_cast<int64_t>(mono.size()) / c.channels);
    EXPECT_EQ(data.format, c.kept);
    // An ASSERT, because the loop below would read past the end of a shorter clip.
    ASSERT_EQ(data.Count(), mono.size());
    for (size_t i = 0; i < mono.size(); ++i) EXPECT_NEAR(data.Sample(i), mono[i], c.tolerance) << "sample " << i;
  }
}

TEST(Wav, SkipsOtherChunksWithTheirPadding) {
  // The LIST body is 3 bytes long and so is followed by a padding byte. A reader that skipped just
  // the 3 bytes would look for the next chunk one byte early and never find the data.
  std::string file = Riff(Chunk("fmt ", FmtBody(1, 1, 16000, 16)) + Chunk("LIST", "odd") +
                          Chunk("data", SampleBytes(WavFormat::Pcm16, {0.5f, -0.5f})));
  vd::ClipData data;
  std::string error;
  ASSERT_TRUE(vd::ParseWav(Bytes(file), data, error)) << error;
  ASSERT_EQ(data.Frames(), 2);
  EXPECT_FLOAT_EQ(data.Sample(0), 0.5f);
  EXPECT_DOUBLE_EQ(data.Seconds(), 2.0 / 16000);
}

TEST(Wav, KeepsTheWholeFramesOfCutData) {
  std::string file = MakeWav(WavFormat::Pcm16, 2, 8000, {0.1f, 0.2f, 0.3f, 0.4f});
  // 8 data bytes become 5, which is one whole frame of 4 bytes and a rest that is dropped. The
  // chunk header still claims 8.
  file.resize(file.size() - 3);  // the last stereo frame loses 3 of its 4 bytes
  vd::ClipData data;
  std::string error, warning;
  ASSERT_TRUE(vd::ParseWav(Bytes(file), data, error, &warning)) << error;
  EXPECT_EQ(data.Frames(), 1);
  // Cut data is a warning and not an error: what can be read still plays.
  EXPECT_NE(warning.find("cut short"), std::string::npos) << warning;
}

// A single NaN added into a mix turns the sum into NaN, so such samples are replaced when the file
// is read. The finite sample next to them stays.
TEST(Wav, NonFiniteFloatSamplesBecomeSilence) {
  const float inf = std::numeric_limits<float>::infinity();
  std::string file = MakeWav(WavFormat::Float32, 1, 8000, {std::nanf(""), inf, -inf, 0.5f});
  vd::ClipData data;
  std::string error;
  ASSERT_TRUE(vd::ParseWav(Bytes(file), data, error)) << error;
  EXPECT_EQ(data.samples, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.5f}));
}

TEST(Wav, RejectsWhatItCannotRead) {
  // Good sample data, so a case that uses it fails for its header and not for its samples.
  const std::string pcm = SampleBytes(WavFormat::Pcm16, {0.0f, 0.5f});
  struct Case {
    const char* name;
    std::string file;
    const char* error;
  };
  // Each file has one fault, and the expected text is a part of the message that names it. The
  // other RIFF file gives its length of 12, since its zero bytes would otherwise end the string
  // early. The cut fmt keeps 30 bytes: 12 of RIFF header, 8 of chunk header and 10 of the 16 in
  // the body. The wrong block size is 3 where 16-bit stereo needs 4.
  const Case cases[] = {
      {"empty", "", "not a WAV file"},
      {"text", "hello, this is not a sound at all", "not a WAV file"},
      {"other RIFF", std::string("RIFF\x04\0\0\0AVI ", 12), "not a WAV file"},
      {"no chunks", Riff(""), "no fmt chunk"},
      {"data before fmt", Riff(Chunk("data", pcm) + Chunk("fmt ", FmtBody(1, 1, 8000, 16))), "no fmt chunk"},
      {"no data", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16))), "no data chunk"},
      {"short fmt", Riff(Chunk("fmt ", "12345678") + Chunk("data", pcm)), "too short"},
      {"fmt cut by the end", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16))).substr(0, 30), "cut short"},
      {"ADPCM", Riff(Chunk("fmt ", FmtBody(2, 1, 8000, 4)) + Chunk("data", pcm)), "format 2, 4 bits"},
      {"24-bit", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 24)) + Chunk("data", pcm)), "format 1, 24 bits"},
      {"16-bit float", Riff(Chunk("fmt ", FmtBody(3, 1, 8000, 16)) + Chunk("data", pcm)), "format 3, 16 bits"},
      {"three channels", Riff(Chunk("fmt ", FmtBody(1, 3, 8000, 16)) + Chunk("data", pcm)), "3 channels"},
      {"no channels", Riff(Chunk("fmt ", FmtBody(1, 0, 8000, 16)) + Chunk("data", pcm)), "0 channels"},
      {"rate 0", Riff(Chunk("fmt ", FmtBody(1, 1, 0, 16)) + Chunk("data", pcm)), "sample rate 0"},
      {"wrong block size", Riff(Chunk("fmt ", FmtBody(1, 2, 8000, 16, false, 3)) + Chunk("data", pcm)), "block size 3"},
      {"short extensible", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16) + std::string(4, '\0')) + Chunk("data", pcm)),
       "extensible fmt chunk is too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vd::ClipData data;
    std::string error;
    std::string file = c.file;
    // The fmt builder writes a complete extension whenever it writes the extensible code, so the
    // short one is made by changing the code afterwards. The case is picked by its name: renaming
    // it in the table alone would leave the file with the plain PCM code.
    if (std::string(c.name) == "short extensible") {
      // Offset 20 is the 12-byte RIFF header plus the 8-byte chunk header. The low byte comes
      // first, giving 0xFFFE.
      file[20] = '\xFE';  // format code of the fmt body: WAVE_FORMAT_EXTENSIBLE
      file[21] = '\xFF';
    }
    EXPECT_FALSE(vd::ParseWav(Bytes(file), data, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(WavLoading, ContentFilesBecomeClipsAndBrokenOnesSilentClips) {
  fixtures::EngineFixture f;
  // 44100 samples in two channels are 22050 frames, which is one second at this rate.
  f.WriteContent("audio/tone.wav", MakeWav(WavFormat::Pcm16, 2, 22050, std::vector<float>(22050 * 2, 0.25f)));
  // Starts with the RIFF mark but has no WAVE after it, so it is refused at the first check.
  f.WriteContent("audio/broken.wav", "RIFF garbage");
  vd::LogCapture log;
  auto& assets = f.GetEngine().Assets();

  auto* tone = assets.Load<vd::AudioClip>("audio/tone.wav");
  ASSERT_NE(tone, nullptr);
  EXPECT_FLOAT_EQ(tone->Length(), 1.0f);
  EXPECT_EQ(tone->Frequency(), 22050);
  EXPECT_EQ(tone->Channels(), 2);
  EXPECT_FALSE(tone->IsSilentStandIn());
  // Checked before the broken file is loaded, so the warning counted later can only come from that
  // one.
  EXPECT_EQ(log.Count(vd::LogLevel::Warning), 0);

  auto* broken = assets.Load<vd::AudioClip>("audio/broken.wav");
  ASSERT_NE(broken, nullptr) << "an unreadable clip is a silent clip, not none";
  EXPECT_TRUE(broken->IsSilentStandIn());
  EXPECT_EQ(broken->Length(), 0.0f);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "broken.wav"), 1);
  EXPECT_TRUE(log.Contains("not a WAV file"));
}

}  // namespace
