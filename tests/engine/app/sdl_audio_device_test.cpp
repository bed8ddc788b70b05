/*
 * Checks how an audio device is chosen and how it shares a mixer with the game. Opening the SDL
 * device directly reports failure through a null result and an error text, while the general
 * opener always has to hand back something usable and falls back to a null device. The last test
 * lets SDL's own thread pull blocks from the mixer while the test thread starts, updates and stops
 * voices. The mixer is created before the device in each test and so outlives it.
 */
#include "engine/app/sdl_audio_device.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/voice_mixer.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

// Sets SDL's audio driver choice for one test.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    // The text is copied because the pointer from getenv may stop being valid once setenv replaces
    // the variable.
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) _old = old;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    // An empty optional means the variable was not set at all, which is restored by removing it
    // rather than by setting an empty text.
    if (_old) {
      setenv("SDL_AUDIODRIVER", _old->c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
  }

 private:
  std::optional<std::string> _old;
};

TEST(SdlAudioDevice, ADeviceThatCannotOpenFallsBackToTheNullDeviceWithOneWarning) {
  AudioDriver driver("no-such-driver");
  vd::VoiceMixer mixer;
  std::string error;
  EXPECT_EQ(vd::OpenSdlAudioDevice(mixer, error), nullptr);
  EXPECT_FALSE(error.empty());

  // The capture starts after the direct open above, so the counts cover the fallback alone.
  vd::LogCapture log;
  auto device = vd::OpenAudioDevice(true, mixer);
  ASSERT_NE(device, nullptr);
  EXPECT_STREQ(device->Name(), "null");
  EXPECT_FALSE(device->PullsSamples());
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "could not be opened"), 1);
  // Counting without a text takes in every warning, so 1 here means the expected one came alone.
  EXPECT_EQ(log.Count(vd::LogLevel::Warning), 1);
}

TEST(SdlAudioDevice, HeadlessRunsUseTheNullDeviceQuietly) {
  vd::VoiceMixer mixer;
  vd::LogCapture log;
  auto device = vd::OpenAudioDevice(false, mixer);
  EXPECT_STREQ(device->Name(), "null");
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(SdlAudioDevice, TheAudioThreadMixesWhileTheGameThreadChangesVoices) {
  AudioDriver driver("dummy");  // SDL's silent driver still runs its audio thread
  vd::VoiceMixer mixer;
  std::string error;
  auto device = vd::OpenSdlAudioDevice(mixer, error);
  if (!device) GTEST_SKIP() << "SDL's dummy audio driver is not available: " << error;
  EXPECT_TRUE(device->PullsSamples());
  EXPECT_EQ(mixer.SampleRate(), device->SampleRate());

  auto clip = std::make_shared<vd::ClipData>();
  clip->sampleRate = 48000;
  // One minute of samples at 48000 a second.
  clip->samples.assign(48000 * 60, 0.25f);
  vd::VoiceSettings loop;
  loop.loop = true;
  auto voice = mixer.Start(clip, 0.0, loop);
  ASSERT_NE(voice, 0u);
  // Hammer the shared state from this thread while the device pulls blocks.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int changes = 0;
  // Ends as soon as the looping voice has moved on, which only the device's thread can cause here.
  // The five second limit keeps a dead thread from hanging the test.
  while (mixer.State(voice).seconds <= 0.0 && std::chrono::steady_clock::now() < deadline) {
    auto shot = mixer.Start(clip, 1.0, {});
    vd::VoiceSettings s = loop;
    s.gainLeft = (changes % 2) ? 0.5f : 1.0f;
    mixer.Update(voice, s);
    mixer.Stop(shot);
    ++changes;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GT(mixer.State(voice).seconds, 0.0) << "the device's thread never mixed";
  // The voice belongs to the mixer, so losing the device must not end it.
  device.reset();  // closes the device while the voice still plays
  EXPECT_TRUE(mixer.State(voice).alive);
}

}  // namespace
