// The headless game run of the sound-check scene, recorded with --audio-out (ctest runs the
// game first and hands this test the file in VD_AUDIO_OUT_FILE): the in-game music, the
// break and the win are audible in it, nothing clips, and the paused music is silent. Skipped
// when run on its own; a recording missing where ctest names it fails.
#include "engine/asset/asset_store.h"
#include "engine/audio/wav.h"
#include "fixtures/engine_fixture.h"
#include "fixtures/run_output.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <span>

namespace {

// Converts a linear level to decibels below full scale: 1.0 gives 0 and 0.1 gives -20. A level of
// 1e-9 or less, zero included, gives the floor of -180, as the logarithm of zero is minus
// infinity.
float Db(double level) { return level > 1e-9 ? static_cast<float>(20.0 * std::log10(level)) : -180.0f; }

TEST(AudioOutRun, TheMusicTheBreakAndTheWinAreAudibleAndNothingClips) {
  const auto recording = fixtures::ReadRunOutput("VD_AUDIO_OUT_FILE");
  if (!recording.named) GTEST_SKIP() << "run by ctest after the game wrote its output (game.audio_out_run)";
  ASSERT_TRUE(recording.Ok()) << recording.problem;

  // When the scene plays what, from the scene itself.
  fixtures::EngineFixture f;
  std::string error;
  auto text = f.GetEngine().Assets().ReadText("scenes/SoundCheck.json", error);
  ASSERT_TRUE(text) << error;
  std::map<std::string, double> at;
  const nlohmann::json scene = nlohmann::json::parse(*text);
  for (auto& object : scene["objects"]) {
    for (auto& c : object["components"]) {
      if (c["type"] != "SoundCheck") continue;
      for (auto& step : c["_steps"]) {
        const std::string what =
            step.contains("sound") ? step["sound"].get<std::string>() : step["raise"].get<std::string>();
        at[what] = step["at"].get<double>();
      }
    }
  }
  ASSERT_TRUE(at.count("assets/channels/GameStart.json") && at.count("assets/channels/GameEnd.json") &&
              at.count("SFX_Break") && at.count("SFX_Win"));

  const std::string& bytes = recording.text;
  vd::ClipData out;
  ASSERT_TRUE(vd::ParseWav(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), out, error))
      << error;
  ASSERT_EQ(out.channels, 2);
  const double rate = out.sampleRate;
  // RMS and peak of both channels over [from, to) seconds.
  auto level = [&](double from, double to) {
    const size_t a = static_cast<size_t>(from * rate) * 2,
                 b = std::min(out.samples.size(), static_cast<size_t>(to * rate) * 2);
    double sum = 0;
    float peak = 0;
    for (size_t i = a; i < b; ++i) {
      sum += static_cast<double>(out.samples[i]) * out.samples[i];
      peak = std::max(peak, std::fabs(out.samples[i]));
    }
    return std::pair<float, float>{b > a ? Db(std::sqrt(sum / static_cast<double>(b - a))) : -180.0f, Db(peak)};
  };
  const double start = at["assets/channels/GameStart.json"], end = at["assets/channels/GameEnd.json"];
  const double hit = at["SFX_Break"], win = at["SFX_Win"];
  ASSERT_GE(out.Seconds(), end + 0.5) << "the run lasted past the end of the game";

  const auto [musicRms, musicPeak] = level(start + 1.1, hit - 0.05);
  EXPECT_GT(musicRms, -35.0f) << "the in-game music is audible once faded in";
  const auto [breakRms, breakPeak] = level(hit, hit + 0.25);
  EXPECT_GT(breakRms, musicRms + 3.0f) << "the break stands out of the music";
  EXPECT_GT(breakPeak, musicPeak + 3.0f);
  const auto [winRms, winPeak] = level(win, win + 1.0);
  EXPECT_GT(winRms, musicRms + 3.0f) << "the win jingle stands out of the music";
  const auto [afterRms, afterPeak] = level(end + 0.1, out.Seconds());
  EXPECT_LT(afterPeak, -90.0f) << "the music paused at the end of the game";
  (void)afterRms;

  int clipped = 0;
  for (float s : out.samples) clipped += std::fabs(s) >= 0.999f;
  EXPECT_EQ(clipped, 0) << "no sample reached full scale";
  EXPECT_LT(level(0, out.Seconds()).second, -1.0f);
}

}  // namespace
