// The device's mixed output written to a WAV file as well (the --audio-out option).
#include "audio_fixture.h"
#include "engine/audio/wav.h"
#include "engine/store/atomic_file.h"

#include <span>

namespace {

using audio_tests::AudioTest;

// Both checks here are EXPECT, since ASSERT cannot be used in a function that returns a value. A
// failed read therefore marks the test as failed and carries on.
vd::ClipData ReadWav(const std::filesystem::path& file, std::string* warning = nullptr) {
  vd::ClipData data;
  auto bytes = vd::ReadWholeFile(file.string());
  EXPECT_TRUE(bytes) << file;
  // Without this return the next step would look into an empty result.
  if (!bytes) return data;
  std::string error;
  EXPECT_TRUE(
      vd::ParseWav(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), data, error, warning))
      << error;
  return data;
}

TEST_F(AudioTest, TheMixedOutputGoesToAFileAsItIsHeard) {
  const auto file = f.Data().Path() / "out.wav";
  std::string error;
  ASSERT_TRUE(Audio().RecordOutput(file, error)) << error;
  auto* s = Source(Dc("quarter", 0.25f, 0.25));
  s->Play();
  // The sound covers the first 12000 mixed frames of 24000, at 800 mixed frames to each 1/60 s
  // step.
  Frames(30);  // 0.5 s: a quarter second of sound, then silence

  std::string warning;
  vd::ClipData open = ReadWav(file, &warning);
  EXPECT_EQ(open.channels, 2) << "readable while still being written";

  ASSERT_TRUE(Audio().StopRecording());
  vd::ClipData out = ReadWav(file);
  EXPECT_EQ(out.sampleRate, Audio().SampleRate());
  ASSERT_EQ(out.channels, 2);
  ASSERT_EQ(out.Frames(), 30 * 800) << "every mixed frame, no more";
  // Samples are interleaved, so mixed frame n is at 2n for the left and 2n + 1 for the right.
  // Frame 11000 is still inside the sound, and frame 13000 is past its end at 12000.
  EXPECT_FLOAT_EQ(out.samples[2 * 100], 0.25f);
  EXPECT_FLOAT_EQ(out.samples[2 * 100 + 1], 0.25f);
  EXPECT_FLOAT_EQ(out.samples[2 * 11000], 0.25f);
  EXPECT_EQ(out.samples[2 * 13000], 0.0f);
  EXPECT_EQ(out.samples.back(), 0.0f);

  // These five steps are still mixed, but the file must stay at 24000 frames.
  Frames(5);
  EXPECT_EQ(ReadWav(file).Frames(), 30 * 800) << "nothing after the recording stopped";
}

TEST_F(AudioTest, AFileThatCannotBeWrittenIsRefused) {
  std::string error;
  // The folders are not made beforehand, so the file cannot be opened. The refusal must also leave
  // no half-started recording behind.
  EXPECT_FALSE(Audio().RecordOutput(f.Data().Path() / "no" / "such" / "folder" / "out.wav", error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
  EXPECT_FALSE(Audio().IsRecording());
}

}  // namespace
