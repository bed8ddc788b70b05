/*
 * Runs the voice mixer by itself, with no engine or sound device: voices are started from shared
 * clip data, each Mix call fills an interleaved stereo buffer, and levels are read from the buffer
 * or from a bus. The mixer keeps positions, gains and buses from one block to the next, so the
 * order of the calls within a test is part of what is tested. Clips of a constant value make every
 * expected level a plain product of gains.
 */
#include "engine/audio/voice_mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Fills a mono float clip directly, leaving rate, format and channel count at their defaults.
// Clips shorter than a block need a looping voice to fill it.
std::shared_ptr<const vd::ClipData> Dc(float value, int frames) {
  auto c = std::make_shared<vd::ClipData>();
  c->samples.assign(static_cast<size_t>(frames), value);
  return c;
}

TEST(VoiceMixer, PastTheVoiceLimitTheLeastImportantVoiceGivesWay) {
  vd::VoiceMixer mixer;
  auto clip = Dc(0.01f, 48000);
  vd::VoiceSettings standard;  // priority 128
  std::vector<vd::VoiceMixer::VoiceId> ids;
  // Nothing is mixed in this test, so no voice can reach its end and free a place. All places stay
  // taken by voices of equal priority.
  for (int i = 0; i < vd::VoiceMixer::kMaxVoices; ++i) ids.push_back(mixer.Start(clip, 0, standard));
  vd::VoiceSettings low = standard;
  low.priority = 200;
  // A lower number is more important, so 200 loses to the 128 of the others. Id 0 stands for no
  // voice.
  EXPECT_EQ(mixer.Start(clip, 0, low), 0u) << "every playing voice matters more";
  vd::VoiceSettings high = standard;
  high.priority = 0;
  auto important = mixer.Start(clip, 0, high);
  EXPECT_NE(important, 0u);
  EXPECT_EQ(mixer.VoiceCount(), vd::VoiceMixer::kMaxVoices);
  EXPECT_FALSE(mixer.State(ids.front()).alive) << "the oldest of the least important went";
  EXPECT_TRUE(mixer.State(ids.back()).alive);
}

TEST(VoiceMixer, BusesScaleIntoTheirParentsAndRemovedOnesFallBackToTheOutput) {
  vd::VoiceMixer mixer;
  int master = mixer.AddBus(vd::VoiceMixer::kOutputBus);
  int music = mixer.AddBus(master);
  mixer.SetBusGain(master, 0.5f);
  mixer.SetBusGain(music, 0.5f);
  vd::VoiceSettings s;
  s.bus = music;
  s.loop = true;
  mixer.Start(Dc(0.8f, 100), 0, s);
  std::vector<float> out(256 * 2);
  mixer.Mix(out.data(), 256);
  // A bus level is measured after the bus's own gain: 0.8 * 0.5 = 0.4 on the child, then 0.4 * 0.5
  // = 0.2 on its parent and in the output.
  EXPECT_NEAR(mixer.BusLevel(music).peak, 0.4f, 1e-6);
  EXPECT_NEAR(mixer.BusLevel(master).peak, 0.2f, 1e-6);
  EXPECT_NEAR(out[0], 0.2f, 1e-6);

  mixer.RemoveBus(master);  // its child now feeds the output directly
  mixer.Mix(out.data(), 256);
  // Only the child's gain is left, 0.8 * 0.5. Checking the first sample shows that the new route
  // holds from the start of the block.
  EXPECT_NEAR(out[0], 0.4f, 1e-6);
  EXPECT_EQ(mixer.BusLevel(master).peak, 0.0f);
  // The voice still plays although its bus is gone, and now reaches the output at its full 0.8.
  mixer.RemoveBus(music);
  mixer.Mix(out.data(), 256);
  EXPECT_NEAR(out[0], 0.8f, 1e-6);

  int reused = mixer.AddBus(vd::VoiceMixer::kOutputBus);
  // Gain 0 makes a mistake plain: if the voice took up the new bus, the output would be silent
  // instead of 0.8.
  mixer.SetBusGain(reused, 0.0f);
  mixer.Mix(out.data(), 256);
  EXPECT_NEAR(out[0], 0.8f, 1e-6) << "a voice of a removed bus does not follow a new bus in its slot";
}

// A gain change ramps over the next block so that fades do not click; a voice that has not
// been heard since it started or paused has nothing to ramp from and starts at its gains.
TEST(VoiceMixer, GainsRampWhileHeardAndAVoiceNotYetHeardStartsAtItsGains) {
  vd::VoiceMixer mixer;
  vd::VoiceSettings full;
  full.loop = true;
  vd::VoiceSettings silent = full;
  silent.gainLeft = silent.gainRight = 0.0f;
  std::vector<float> out(256 * 2);

  auto id = mixer.Start(Dc(0.5f, 100), 0, full);
  mixer.Update(id, silent);  // in the same frame as the start
  mixer.Mix(out.data(), 256);
  EXPECT_EQ(mixer.BusLevel(vd::VoiceMixer::kOutputBus).peak, 0.0f) << "no blip at the old gain";

  mixer.Update(id, full);
  mixer.Mix(out.data(), 256);
  // Going from 0 to 0.5 over 256 frames is about 0.002 a frame, so the first sample is still close
  // to 0 and the last one has arrived.
  EXPECT_LT(out[0], 0.01f) << "heard: it ramps up";
  EXPECT_NEAR(out[255 * 2], 0.5f, 1e-6);

  mixer.SetPaused(id, true);
  mixer.Mix(out.data(), 256);
  // The new gains are set while the voice is paused. Had it kept the old ones to ramp from, the
  // first block after the pause would fall from 0.5 and show a peak.
  mixer.Update(id, silent);
  mixer.SetPaused(id, false);
  mixer.Mix(out.data(), 256);
  EXPECT_EQ(mixer.BusLevel(vd::VoiceMixer::kOutputBus).peak, 0.0f) << "back from a pause at its new gain";
}

// A clip kept as 16-bit or 8-bit samples mixes to the very floats of the same clip widened
// beforehand, resampled and looped alike.
TEST(VoiceMixer, ClipsKeptInTheirSampleFormatMixAsTheirFloats) {
  std::vector<int16_t> pcm16;
  std::vector<uint8_t> pcm8;
  // The multipliers scatter the values over the whole range of each type, so neighbouring samples
  // differ widely and an error in conversion or resampling shows.
  for (int i = 0; i < 300; ++i) {
    pcm16.push_back(static_cast<int16_t>((i * 7919) % 65536 - 32768));
    pcm8.push_back(static_cast<uint8_t>((i * 31) % 256));
  }
  struct Case {
    const char* name;
    vd::ClipData kept;
  };
  vd::ClipData a, b;
  a.format = vd::SampleFormat::Pcm16;
  a.pcm16 = pcm16;
  a.channels = 2;
  a.sampleRate = 44100;
  b.format = vd::SampleFormat::Pcm8;
  b.pcm8 = pcm8;
  b.sampleRate = 22050;
  for (const Case& c : {Case{"16-bit stereo", a}, Case{"8-bit mono", b}}) {
    SCOPED_TRACE(c.name);
    // The copy keeps channels and rate, so the two clips differ only in how their samples are
    // stored.
    vd::ClipData floats = c.kept;
    floats.format = vd::SampleFormat::Float;
    floats.samples = c.kept.ToFloats();
    floats.pcm16.clear();
    floats.pcm8.clear();
    vd::VoiceSettings s;
    s.loop = true;
    s.pitch = 1.3f;
    std::vector<float> kept(512 * 2), widened(512 * 2);
    // A mixer for each clip, started and stepped alike, so the two outputs can be compared sample
    // by sample.
    vd::VoiceMixer m1, m2;
    m1.Start(std::make_shared<const vd::ClipData>(c.kept), 0, s);
    m2.Start(std::make_shared<const vd::ClipData>(floats), 0, s);
    m1.Mix(kept.data(), 512);
    m2.Mix(widened.data(), 512);
    // Exact equality is meant: a tolerance would hide a kept format being scaled differently from
    // its floats.
    EXPECT_EQ(kept, widened);
    // Guards against two silent buffers passing as equal.
    EXPECT_NE(kept[100], 0.0f);
  }
}

}  // namespace
