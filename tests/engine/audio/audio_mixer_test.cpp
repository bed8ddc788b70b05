/*
 * Checks that volume parameters, given in decibels, end up as the loudness that is heard. A mixer
 * is loaded from JSON, its parameters set the gain of its groups, and sources play constant-valued
 * clips into those groups. After a frame has run, the peaks of the groups and of the whole output
 * are compared with numbers worked out by hand. A parameter change therefore needs a further frame
 * before the levels show it. Broken mixer files and unknown group references are expected to warn
 * and leave the rest usable.
 */
#include "audio_fixture.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

#include <cmath>
#include <limits>

namespace {

using audio_tests::AudioTest;

// Music and SFX both feed Master, and each group has one parameter of its own. All start at 0 dB,
// which is a gain of 1, so levels pass unchanged until a test sets something.
constexpr const char* kMixer = R"({"type": "AudioMixer",
  "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}, {"name": "SFX", "parent": "Master"}],
  "parameters": [{"name": "MasterVolume", "group": "Master", "value": 0},
                 {"name": "MusicVolume", "group": "Music", "value": 0},
                 {"name": "SFXVolume", "group": "SFX", "value": 0}]})";

// Between the limits the gain is 10^(dB/20), so -6 dB gives 10^-0.3, about 0.501. From -80 dB
// downwards it is exactly 0, and above 20 dB it stays at 10. NaN counts as silence, so that it
// cannot spread into the samples.
TEST(Decibels, MapToGain) {
  struct Case {
    float decibels;
    float gain;
  };
  const Case cases[] = {
      {-200.0f, 0.0f},
      {-80.0f, 0.0f},
      {-80.5f, 0.0f},
      {-79.0f, 1.1220185e-4f},
      {-40.0f, 0.01f},
      {-20.0f, 0.1f},
      {-6.0f, 0.5011872f},
      {0.0f, 1.0f},
      {6.0f, 1.9952623f},
      {20.0f, 10.0f},
      {40.0f, 10.0f},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f},
      {std::numeric_limits<float>::infinity(), 10.0f},
      {-std::numeric_limits<float>::infinity(), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.decibels << " dB");
    if (c.gain == 0.0f) {
      EXPECT_EQ(vd::DecibelsToGain(c.decibels), 0.0f) << "exactly silent";
    } else {
      // The tolerance grows with the gain; a fixed one fit for a gain of 10 would say little about
      // the 0.00011 expected at -79 dB.
      EXPECT_NEAR(vd::DecibelsToGain(c.decibels), c.gain, c.gain * 1e-5f);
    }
  }
}

class MixerTest : public AudioTest {
 protected:
  vd::AudioMixer* Mixer() {
    f.WriteContent("audio/Main.json", kMixer);
    return f.GetEngine().Assets().Load<vd::AudioMixer>("audio/Main.json");
  }
};

TEST_F(MixerTest, GroupsFormATreeDrivenByNamedParameters) {
  vd::AudioMixer* mixer = Mixer();
  ASSERT_NE(mixer, nullptr);
  vd::MixerGroup* master = mixer->FindGroup("Master");
  vd::MixerGroup* music = mixer->FindGroup("Music");
  ASSERT_TRUE(master && music && mixer->FindGroup("SFX"));
  EXPECT_EQ(mixer->FirstGroup(), master);
  EXPECT_EQ(music->Parent(), master);
  EXPECT_EQ(master->Parent(), nullptr);

  EXPECT_TRUE(mixer->SetParameter("MasterVolume", -6.0f));
  EXPECT_TRUE(mixer->SetParameter("MusicVolume", -14.0f));
  // Gains multiply along the parents, which means that decibels add: -6 and -14 make -20 dB, a
  // gain of 0.1.
  EXPECT_NEAR(music->EffectiveGain(), 0.1f, 1e-6f);
  float db = 1.0f;
  EXPECT_TRUE(mixer->GetParameter("MusicVolume", db));
  EXPECT_EQ(db, -14.0f);

  // Values beyond the gain range are kept as given, so that what is set reads back.
  EXPECT_TRUE(mixer->SetParameter("SFXVolume", 40.0f));
  EXPECT_TRUE(mixer->GetParameter("SFXVolume", db));
  EXPECT_EQ(db, 40.0f);

  db = 7.0f;
  EXPECT_FALSE(mixer->SetParameter("VoiceVolume", -80.0f));
  EXPECT_FALSE(mixer->GetParameter("VoiceVolume", db));
  EXPECT_EQ(db, 7.0f) << "a missing parameter leaves the output alone";
  EXPECT_FALSE(mixer->GetParameter("musicvolume", db)) << "names are exact";
}

TEST_F(MixerTest, BadDefinitionsAreWarnedAboutByName) {
  vd::LogCapture log;
  // Bad entries are dropped one by one and the mixer still loads. Voice stays as a group without a
  // parent, because Radio is unknown, and the second Master is refused, which leaves two groups.
  // RadioVolume has no group to drive. A takes Master first, so B is refused because a group has
  // one parameter, and the second A because its name is in use.
  f.WriteContent("audio/Odd.json", R"({"type": "AudioMixer",
    "groups": [{"name": "Master"}, {"name": "Voice", "parent": "Radio"}, {"name": "Master"}],
    "parameters": [{"name": "RadioVolume", "group": "Radio"}, {"name": "A", "group": "Master"},
                   {"name": "B", "group": "Master"}, {"name": "A", "group": "Voice"}]})");
  auto* mixer = f.GetEngine().Assets().Load<vd::AudioMixer>("audio/Odd.json");
  ASSERT_NE(mixer, nullptr);
  EXPECT_EQ(mixer->Groups().size(), 2u);
  EXPECT_EQ(mixer->FindGroup("Voice")->Parent(), nullptr);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "parent 'Radio' of group 'Voice'"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "'Master' is empty or taken"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "parameter 'RadioVolume' drives the unknown group 'Radio'"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "already driven by 'A'; 'B'"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "parameter 'A' is empty, taken"), 1);
  EXPECT_TRUE(mixer->HasParameter("A"));
  EXPECT_FALSE(mixer->HasParameter("B"));
}

TEST_F(MixerTest, ASwitchedOffGroupIsSilentWhileAnotherIsHeard) {
  vd::AudioMixer* mixer = Mixer();
  vd::MixerGroup* music = mixer->FindGroup("Music");
  vd::MixerGroup* sfx = mixer->FindGroup("SFX");
  vd::MixerGroup* master = mixer->FindGroup("Master");
  // Constant samples make the sums exact: 0.25 and 0.5 reach 0.75 in Master with no phase to
  // consider. Five seconds are far longer than the few frames run here, so neither clip ends
  // early.
  auto* track = Source(Dc("track", 0.25f, 5.0));
  track->SetOutputGroup(music);
  auto* click = Source(Dc("click", 0.5f, 5.0));
  click->SetOutputGroup(sfx);
  track->Play();
  click->Play();
  Frames(1);
  EXPECT_NEAR(Audio().GroupLevel(music).peak, 0.25f, 1e-6);
  EXPECT_NEAR(Audio().GroupLevel(sfx).peak, 0.5f, 1e-6);
  EXPECT_NEAR(Audio().GroupLevel(master).peak, 0.75f, 1e-6);
  EXPECT_NEAR(Peak(), 0.75f, 1e-6);

  struct Case {
    float masterDb, musicDb, sfxDb;
    float music, sfx, output;  // peaks over the last frame
  };
  const float half = vd::DecibelsToGain(-6.0f);
  // A group's level includes its own gain but not that of its parent. With Master at -80 dB, Music
  // and SFX still show 0.25 and 0.5 while the output is 0. With Master at -6 and SFX at -80 dB,
  // Music shows 0.25 and the output about 0.125.
  const Case cases[] = {
      {0, -80, 0, 0.0f, 0.5f, 0.5f},
      {0, 0, -80, 0.25f, 0.0f, 0.25f},
      {0, -6, 0, 0.25f * half, 0.5f, 0.25f * half + 0.5f},
      {-80, 0, 0, 0.25f, 0.5f, 0.0f},
      {-6, 0, -80, 0.25f, 0.0f, 0.25f * half},
      {0, 0, 0, 0.25f, 0.5f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "master " << c.masterDb << " dB, music " << c.musicDb << " dB, sfx " << c.sfxDb
                                    << " dB");
    // All three parameters are set in each case, so nothing carries over from the one before. The
    // new gain has to hold for the whole next frame, since a fade down from the old level would
    // show up in the peak.
    mixer->SetParameter("MasterVolume", c.masterDb);
    mixer->SetParameter("MusicVolume", c.musicDb);
    mixer->SetParameter("SFXVolume", c.sfxDb);
    Frames(1);
    EXPECT_NEAR(Audio().GroupLevel(music).peak, c.music, 1e-6);
    EXPECT_NEAR(Audio().GroupLevel(sfx).peak, c.sfx, 1e-6);
    EXPECT_NEAR(Peak(), c.output, 1e-6);
    EXPECT_TRUE(track->IsPlaying() && click->IsPlaying()) << "a silent group still plays";
  }
  // The last case puts everything back to 0 dB, and for a constant signal the RMS equals the peak.
  EXPECT_NEAR(Audio().GroupLevel(sfx).rms, 0.5f, 1e-6);
}

TEST_F(MixerTest, SourcesNameTheirGroupInScenes) {
  f.WriteContent("audio/Main.json", kMixer);
  f.WriteContent("audio/one.wav", audio_tests::DcWav(0.25f, 1.0));
  vd::LogCapture log;
  // A reference is the mixer's path, then # and the group's name. An unknown group or a missing
  // mixer file leaves the source without a group and warns once, but the scene still loads.
  f.WriteScene("Routed", R"({"objects": [
    {"id": "music", "components": [{"type": "AudioSource", "clip": "audio/one.wav", "outputGroup": "audio/Main.json#Music"}]},
    {"id": "master", "components": [{"type": "AudioSource", "outputGroup": "audio/Main.json"}]},
    {"id": "typo", "components": [{"type": "AudioSource", "outputGroup": "audio/Main.json#Musik"}]},
    {"id": "nomixer", "components": [{"type": "AudioSource", "outputGroup": "audio/None.json#Music"}]}
  ]})");
  ASSERT_NE(f.LoadScene("Routed"), nullptr);
  auto sources = vd::FindAllByType<vd::AudioSource>();
  ASSERT_EQ(sources.size(), 4u);
  ASSERT_NE(sources[0]->OutputGroup(), nullptr);
  EXPECT_EQ(sources[0]->OutputGroup()->Name(), "Music");
  ASSERT_NE(sources[1]->OutputGroup(), nullptr);
  // Without a # part the reference means the mixer's first group.
  EXPECT_EQ(sources[1]->OutputGroup()->Name(), "Master");
  EXPECT_EQ(sources[2]->OutputGroup(), nullptr);
  EXPECT_EQ(sources[3]->OutputGroup(), nullptr);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "mixer group 'audio/Main.json#Musik' is missing"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "mixer group 'audio/None.json#Music' is missing"), 1);

  // The music source plays on enable through its group.
  auto* mixer = f.GetEngine().Assets().Load<vd::AudioMixer>("audio/Main.json");
  Frames(1);
  // Only the music source has a clip, so it alone makes up the output.
  EXPECT_NEAR(Audio().GroupLevel(mixer->FindGroup("Music")).peak, 0.25f, 1e-6);
  // The silence that follows shows that loading the path again gave the very mixer the scene's
  // source plays through, not a second copy.
  mixer->SetParameter("MusicVolume", vd::kSilentDecibels);
  Frames(1);
  EXPECT_EQ(Peak(), 0.0f);
}

}  // namespace
