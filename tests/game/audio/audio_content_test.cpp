// The game's sounds as built: every cue and clip the generator made, listened to by analysis
// (lengths, levels, pitch movement, the loops' joins), and the persistent scene's audio.
#include "contentgen/sounds.h"
#include "engine/asset/asset_store.h"
#include "engine/audio/audio_module.h"
#include "engine/core/log.h"
#include "engine/object/transform.h"
#include "engine/scene/world.h"
#include "fixtures/engine_fixture.h"
#include "game/audio/audio_manager.h"
#include "game/audio/sound_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

using game::AudioCueSO;
using game::TypeSound;

// Decibels relative to a level of 1: 0.1 gives -20 and 0.5 about -6. Silence returns -180, the
// value the formula reaches at 1e-9, so comparisons never meet the infinity that log10(0) would
// give.
float Db(float level) { return level > 1e-9f ? 20.0f * std::log10(level) : -180.0f; }

// The clip's samples as floats (clips keep the file's 16-bit samples).
std::vector<float> Samples(const vd::AudioClip* clip) { return clip->Data()->ToFloats(); }

// The range is in samples and its end is held to the clip's length, so the default means up to the
// end. An empty range gives 0.
float PeakOf(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  float p = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

// Sums in double because a music loop adds hundreds of thousands of small squares, where a float
// would lose the late ones. An empty range returns 0 before the division.
float RmsOf(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  if (from >= to) return 0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

// Moves a window of 4800 samples, 0.1 s at 48 kHz, along in quarter steps and keeps the highest
// RMS, so a short hit is not averaged down by its quiet tail. A clip no longer than the window is
// measured whole. The window must be at least 4 samples, or the step would be zero.
float LoudestOf(const std::vector<float>& s, size_t window = 4800) {
  if (s.size() <= window) return RmsOf(s);
  float best = 0;
  for (size_t i = 0; i + window <= s.size(); i += window / 4) best = std::max(best, RmsOf(s, i, i + window));
  return best;
}

// Sign changes per second over [from, to) seconds: a rough pitch for tones, high for noise.
float Crossings(const std::vector<float>& s, float from, float to) {
  // Both helpers that take seconds assume 48 kHz, which the cue test checks for each clip.
  const size_t a = static_cast<size_t>(from * 48000), b = std::min(s.size(), static_cast<size_t>(to * 48000));
  int n = 0;
  for (size_t i = a + 1; i < b; ++i) n += (s[i] < 0) != (s[i - 1] < 0);
  // A tone changes sign twice per cycle, so the rate is halved to read as hertz: 20 changes in 0.1
  // s are 200 per second and give 100.
  return b > a ? static_cast<float>(n) / (static_cast<float>(b - a) / 48000.0f) / 2.0f : 0.0f;
}

// The loudest way the cue's layers can sound together: every combination of their clips,
// started at once, sample by sample the largest sum.
std::vector<float> Layered(AudioCueSO& cue) {
  // Starts empty with a peak of 0, so the first combination that makes any sound replaces it.
  std::vector<float> worst;
  // One clip index per group. Each group needs at least one clip, which the calling test asserts
  // before it gets here.
  std::vector<size_t> pick(cue.Groups().size(), 0);
  while (true) {
    std::vector<float> sum;
    for (size_t g = 0; g < pick.size(); ++g) {
      const std::vector<float> s = Samples(cue.Groups()[g].audioClips[pick[g]].Get());
      // The sum grows to the longest layer and the added part is zero, so shorter clips simply end
      // early.
      if (sum.size() < s.size()) sum.resize(s.size(), 0.0f);
      for (size_t i = 0; i < s.size(); ++i) sum[i] += s[i];
    }
    if (PeakOf(sum) > PeakOf(worst)) worst = sum;
    // Counts through the combinations like an odometer: an index that reaches its group's size
    // returns to 0 and carries to the next group. Groups of 2 and 3 clips give (0,0), (1,0),
    // (0,1), (1,1), (0,2), (1,2); the next carry runs past the last group and ends the search.
    size_t g = 0;
    while (g < pick.size() && ++pick[g] == cue.Groups()[g].audioClips.size()) pick[g++] = 0;
    if (g == pick.size()) return worst;
  }
}

// The strongest frequency between 150 Hz and 3 kHz over [from, to) seconds (Hann window,
// Goertzel per 3 Hz bin).
float DominantHz(const std::vector<float>& s, float from, float to) {
  const size_t a = static_cast<size_t>(from * 48000), b = std::min(s.size(), static_cast<size_t>(to * 48000));
  // The difference is unsigned, so the clip has to reach past the start of the range.
  std::vector<double> x(b - a);
  // The window fades the cut-out piece towards zero at its ends; a hard cut would spread a tone's
  // energy over neighbouring frequencies and blur the strongest one.
  for (size_t i = 0; i < x.size(); ++i) {
    x[i] = s[a + i] *
           (0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * static_cast<double>(i) / static_cast<double>(x.size())));
  }
  double best = 0;
  float bestHz = 0;
  for (float hz = 150; hz <= 3000; hz += 3) {
    // The recurrence needs one coefficient per tested frequency and only its last two states; the
    // power then follows from those states without complex arithmetic.
    const double c = 2.0 * std::cos(2.0 * 3.14159265358979 * hz / 48000.0);
    double s1 = 0, s2 = 0;
    for (double v : x) {
      const double s0 = v + c * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    // The strict comparison keeps the lower frequency on a tie and leaves 0 for silence.
    if (power > best) {
      best = power;
      bestHz = hz;
    }
  }
  return bestHz;
}

class GeneratedSounds : public ::testing::Test {
 protected:
  // Goes through the asset store with the path the generator assigns, so the tests hear the stored
  // content and not a fresh synthesis.
  AudioCueSO* Cue(TypeSound sound) { return f.GetEngine().Assets().Load<AudioCueSO>(contentgen::CuePath(sound)); }
  fixtures::EngineFixture f;
};

TEST_F(GeneratedSounds, EveryCueHasClipsThatSoundAndNeverClip) {
  std::vector<float> effectLoudness;
  for (TypeSound sound : vd::EnumValues<TypeSound>()) {
    const std::string name = vd::EnumName(sound);
    SCOPED_TRACE(name);
    AudioCueSO* cue = Cue(sound);
    ASSERT_NE(cue, nullptr);
    const bool music = contentgen::IsMusic(sound);
    EXPECT_EQ(cue->looping, music) << "the music loops and no effect does";
    ASSERT_FALSE(cue->Groups().empty());
    for (const game::AudioClipsGroup& g : cue->Groups()) {
      ASSERT_FALSE(g.audioClips.empty());
      for (const auto& clip : g.audioClips) {
        ASSERT_TRUE(clip);
        ASSERT_FALSE(clip->IsSilentStandIn()) << clip->Name();
        EXPECT_EQ(clip->Frequency(), 48000);
        EXPECT_EQ(clip->Channels(), 1);
        const float length = clip->Length();
        EXPECT_GT(length, music ? 8.0f : 0.02f);
        EXPECT_LT(length, music ? 30.0f : 2.0f);
        const std::vector<float> s = Samples(clip.Get());
        EXPECT_LT(PeakOf(s), 0.999f) << "clipped";
        EXPECT_GT(Db(LoudestOf(s)), -30.0f) << "audible";
      }
    }
    // Layers that are each under the ceiling can exceed it together, as 0.5 and 0.6 make 1.1, so
    // the worst sum is what counts.
    EXPECT_LE(PeakOf(Layered(*cue)), (music ? contentgen::kMusicPeak : contentgen::kEffectPeak) + 1e-3f)
        << "its layers played together stay under the ceiling";
    // The first clip of the first group stands for the whole effect in the loudness comparison.
    if (!music) effectLoudness.push_back(LoudestOf(Samples(cue->Groups()[0].audioClips[0].Get())));
  }
  ASSERT_FALSE(effectLoudness.empty());
  std::sort(effectLoudness.begin(), effectLoudness.end());
  // With an even number of effects this is the upper of the two middle values.
  const float median = effectLoudness[effectLoudness.size() / 2];
  for (TypeSound sound : {TypeSound::SBG_InGame, TypeSound::SBG_Menu}) {
    const std::vector<float> s = Samples(Cue(sound)->Groups()[0].audioClips[0].Get());
    // The music is averaged over its whole loop while an effect counts by its loudest 0.1 s. Six
    // decibels less is about half the amplitude.
    EXPECT_LT(Db(RmsOf(s)), Db(median) - 6.0f) << vd::EnumName(sound) << " sits under the effects";
  }
}

TEST_F(GeneratedSounds, TheMusicLoopsJoinWithoutASeam) {
  for (TypeSound sound : {TypeSound::SBG_InGame, TypeSound::SBG_Menu}) {
    SCOPED_TRACE(vd::EnumName(sound));
    const std::vector<float> s = Samples(Cue(sound)->Groups()[0].audioClips[0].Get());
    ASSERT_GT(s.size(), 48000u);
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    // Puts the step at the 99.9th percentile in its sorted place without sorting the rest. A loop
    // of 480000 samples has 479999 steps and takes index 479519, so the 479 largest jumps cannot
    // loosen the limit.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
    const float usual = steps[steps.size() * 999 / 1000];
    // On repeat the last sample is followed by the first, so their difference is the step heard at
    // the join.
    EXPECT_LE(std::fabs(s.front() - s.back()), usual) << "the join is no bigger a step than the loop's own";
    // It sounds through the join: the last and the first 50 ms are not silent.
    EXPECT_GT(Db(RmsOf(s, s.size() - 2400)), -45.0f);
    EXPECT_GT(Db(RmsOf(s, 0, 2400)), -45.0f);
  }
}

// What each name promises, heard as numbers.
TEST_F(GeneratedSounds, EachSoundFitsItsName) {
  auto clip = [&](TypeSound sound, size_t group = 0, size_t variant = 0) -> std::vector<float> {
    return Samples(Cue(sound)->Groups()[group].audioClips[variant].Get());
  };
  auto seconds = [](const std::vector<float>& s) { return static_cast<float>(s.size()) / 48000.0f; };

  EXPECT_LT(seconds(clip(TypeSound::SFX_Click)), 0.1f) << "a click is short";
  EXPECT_GT(Crossings(clip(TypeSound::SFX_Click), 0, 0.02f), 1000.0f) << "and bright";
  EXPECT_LT(seconds(clip(TypeSound::SFX_Scroll)), 0.05f);

  // The lambda returns a new vector; binding it to a const reference keeps it alive to the end of
  // the test.
  const std::vector<float>& crunch = clip(TypeSound::SFX_Break, 0);
  EXPECT_GT(Crossings(crunch, 0, 0.1f), 2500.0f) << "a break is a noisy burst";
  EXPECT_EQ(Cue(TypeSound::SFX_Break)->Groups().size(), 2u) << "with a low thump under it";
  // Group 1 is measured over the same 0.1 s as group 0, so the two limits show that the layers lie
  // far apart in pitch.
  EXPECT_LT(Crossings(clip(TypeSound::SFX_Break, 1), 0, 0.1f), 200.0f);

  const std::vector<float>& win = clip(TypeSound::SFX_Win);
  // The ratio makes the check independent of the key: a start at 500 Hz needs more than 800 Hz by
  // 0.3 s.
  EXPECT_GT(DominantHz(win, 0.3f, 0.38f), DominantHz(win, 0.0f, 0.08f) * 1.6f) << "the win jingle rises";
  const std::vector<float>& lose = clip(TypeSound::SFX_Lose);
  EXPECT_LT(DominantHz(lose, 1.2f, 1.6f), DominantHz(lose, 0.0f, 0.25f) * 0.9f) << "the lose tone falls";
  const std::vector<float>& die = clip(TypeSound::SFX_Die);
  // Less than half the frequency means a fall of more than an octave.
  EXPECT_LT(DominantHz(die, 0.5f, 0.7f), DominantHz(die, 0.0f, 0.2f) * 0.5f);
  const std::vector<float>& coin = clip(TypeSound::SFX_CollectCoin);
  EXPECT_GT(DominantHz(coin, 0.08f, 0.16f), DominantHz(coin, 0.0f, 0.06f) * 1.2f) << "the coin chime steps up";
  const std::vector<float>& jump = clip(TypeSound::SFX_Jump);
  EXPECT_GT(Crossings(jump, 0.2f, 0.3f), Crossings(jump, 0.0f, 0.1f) * 1.4f) << "a jump swooshes upward";

  const std::vector<float>& gun = clip(TypeSound::SFX_Gun);
  // Compares the first 50 ms with everything after 100 ms; a factor of 3 is about 9.5 dB.
  EXPECT_GT(PeakOf(gun, 0, 2400), PeakOf(gun, 4800) * 3.0f) << "a shot hits at once and dies away";
  for (TypeSound step : {TypeSound::SFX_FootStep_1, TypeSound::SFX_FootStep_2}) {
    const auto& g = Cue(step)->Groups()[0];
    EXPECT_EQ(g.sequenceMode, game::SequenceMode::Sequential) << "steps take turns";
    // Taking turns needs at least two clips, since a single one would repeat at every step.
    EXPECT_GE(g.audioClips.size(), 2u);
    EXPECT_LT(seconds(clip(step)), 0.2f);
  }
}

// The persistent scene as the game loads it: every sound mapped, the channels shared, the
// tracks and configurations routed, and sound in the mix.
TEST(PersistentAudio, TheSceneWiresTheAudioAndItSounds) {
  fixtures::EngineFixture f;
  // Capturing begins before the load, so messages from loading count as well as those from the
  // first frame.
  vd::LogCapture log;
  ASSERT_NE(f.LoadScene("PersistentManagers"), nullptr);
  f.Frames(1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning) + log.Count(vd::LogLevel::Error), 0);
  game::SoundManager* sound = game::SoundManager::I();
  game::AudioManager* audio = vd::FindByType<game::AudioManager>();
  game::MusicPlayer* music = vd::FindByType<game::MusicPlayer>();
  ASSERT_TRUE(sound && audio && music);
  EXPECT_FALSE(sound->m_IsNeedDestroy);

  for (TypeSound t : vd::EnumValues<TypeSound>()) {
    const vd::Ref<AudioCueSO>* cue = sound->_mapper.Find(t);
    // Tests both that the sound has an entry and that the entry refers to a cue.
    ASSERT_TRUE(cue && *cue) << vd::EnumName(t);
    EXPECT_EQ((*cue)->Path(), contentgen::CuePath(t));
  }
  // The player and the manager must hold the same channel object, or a request raised on one would
  // not reach the other. The two channels must also differ, so that music and effects stay apart.
  EXPECT_EQ(sound->_playSFXOn, audio->_SFXEventChannel);
  EXPECT_EQ(music->_playMusicOn, audio->_musicEventChannel);
  EXPECT_NE(audio->_SFXEventChannel, audio->_musicEventChannel);
  EXPECT_EQ(music->_audioCueInGame->Path(), contentgen::CuePath(TypeSound::SBG_InGame));
  EXPECT_EQ(music->_audioCueHome->Path(), contentgen::CuePath(TypeSound::SBG_Menu));
  const std::map<std::string, vd::Ref<game::VoidEventChannelSO>> flow = {
      {"assets/channels/GameStart.json", music->_onGameStart},
      {"assets/channels/GameEnd.json", music->_onGameEnd},
      {"assets/channels/GameReload.json", music->_onGameReload},
      {"assets/channels/GameRevive.json", music->_onGameRevive},
      {"assets/channels/MenuReady.json", music->_onMenuReady},
      {"assets/channels/GamePlayLoad.json", music->_onLoadGamePlay}};
  for (auto& [path, channel] : flow) {
    ASSERT_TRUE(channel) << path;
    EXPECT_EQ(channel->Path(), path);
  }
  EXPECT_EQ(audio->_musicSettingEventChannel->Path(), "assets/channels/MusicSwitch.json");
  EXPECT_EQ(audio->_soundSettingEventChannel->Path(), "assets/channels/SoundSwitch.json");

  vd::MixerGroup* musicGroup = audio->audioMixer->FindGroup("Music");
  vd::MixerGroup* sfxGroup = audio->audioMixer->FindGroup("SFX");
  EXPECT_EQ(music->_audioConfig->OutputAudioMixerGroup.Get(), musicGroup);
  EXPECT_EQ(sound->_audioConfig->OutputAudioMixerGroup.Get(), sfxGroup);
  EXPECT_EQ(sound->_audioConfig_3D->OutputAudioMixerGroup.Get(), sfxGroup);
  EXPECT_FLOAT_EQ(sound->_audioConfig->SpatialBlend, 0.0f);
  EXPECT_FLOAT_EQ(sound->_audioConfig_3D->SpatialBlend, 1.0f);
  // Checked before any sound is requested, while the whole pool is still available.
  EXPECT_EQ(audio->_pool->Available.size(), 10u);

  auto& mix = *f.GetEngine().Module<vd::AudioModule>();
  music->_onGameStart->RaiseEvent();
  // Lets game time pass after the event, so that the mix has music to measure before the effect is
  // added.
  f.Runner().AdvanceGameTime(1.2);
  EXPECT_GT(Db(mix.GroupLevel(musicGroup).peak), -30.0f) << "the in-game music plays";
  EXPECT_NE(sound->PlaySFX(TypeSound::SFX_Break), game::AudioCueKey::Invalid);
  f.Frames(3);
  EXPECT_GT(Db(mix.GroupLevel(sfxGroup).peak), -20.0f) << "and a break over it";
}

}  // namespace
