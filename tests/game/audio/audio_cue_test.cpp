// Audio cues: clip picking by sequence mode, the request channel, keys and configurations.
#include "engine/asset/asset_store.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/world.h"
#include "fixtures/engine_fixture.h"
#include "game/audio/audio_cue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using game::AudioClipsGroup;
using game::AudioCueEventChannelSO;
using game::AudioCueKey;
using game::AudioCueSO;
using game::SequenceMode;

class AudioCues : public ::testing::Test {
 protected:
  // A group of `n` distinct one-sample clips.
  AudioClipsGroup Group(SequenceMode mode, int n) {
    AudioClipsGroup g;
    g.sequenceMode = mode;
    for (int i = 0; i < n; ++i) {
      // Clip i holds the single sample 0.1 x (i + 1), so clip 2 holds 0.3.
      _clips.push_back(
          vd::AudioClip::FromSamples("c" + std::to_string(i), 48000, 1, {0.1f * static_cast<float>(i + 1)}));
      g.audioClips.emplace_back(_clips.back().get());
    }
    return g;
  }
  int IndexOf(const AudioClipsGroup& g, const vd::AudioClip* clip) {
    for (size_t i = 0; i < g.audioClips.size(); ++i) {
      if (g.audioClips[i].Get() == clip) return static_cast<int>(i);
    }
    // Also the answer for an empty group, whatever clip it returned; the table expects -1 there.
    return -1;
  }
  // Takes the group by reference because each request moves its state; a second call would carry
  // on where the first stopped.
  std::vector<int> Picks(AudioClipsGroup& g, int requests) {
    std::vector<int> out;
    for (int i = 0; i < requests; ++i) out.push_back(IndexOf(g, g.GetNextClip()));
    return out;
  }

  fixtures::EngineFixture f;
  // Owns the clips, since the groups are given plain pointers. Declared after the engine fixture,
  // it is destroyed before it.
  std::vector<std::shared_ptr<vd::AudioClip>> _clips;
};

// How a series of picks is judged. Sequential and single-clip cases have one right answer; the
// random ones are judged by how neighbouring picks relate, as their values depend on the seed.
enum class Expect { Exactly, NeverTwiceInARow, AlternatesStrictly, RepeatsSometimes };

struct PickCase {
  const char* what;
  SequenceMode mode;
  int clips;
  int requests;
  Expect expect;
  // Read only for Expect::Exactly and left empty otherwise.
  std::vector<int> exactly;
};

TEST_F(AudioCues, ClipPickingPerSequenceMode) {
  // With two clips and no immediate repeat there is just one choice after the first pick, so the
  // series must alternate, but it may start with either clip. With four clips only equal
  // neighbours are ruled out.
  const PickCase cases[] = {
      {"one clip, random", SequenceMode::Random, 1, 4, Expect::Exactly, {0, 0, 0, 0}},
      {"one clip, no immediate repeat", SequenceMode::RandomNoImmediateRepeat, 1, 4, Expect::Exactly, {0, 0, 0, 0}},
      {"one clip, sequential", SequenceMode::Sequential, 1, 4, Expect::Exactly, {0, 0, 0, 0}},
      {"sequential of three", SequenceMode::Sequential, 3, 5, Expect::Exactly, {0, 1, 2, 0, 1}},
      {"no immediate repeat of two", SequenceMode::RandomNoImmediateRepeat, 2, 12, Expect::AlternatesStrictly, {}},
      {"no immediate repeat of four", SequenceMode::RandomNoImmediateRepeat, 4, 60, Expect::NeverTwiceInARow, {}},
      {"random of two", SequenceMode::Random, 2, 40, Expect::RepeatsSometimes, {}},
      {"empty group", SequenceMode::Sequential, 0, 2, Expect::Exactly, {-1, -1}},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fixed seed makes the random cases repeatable, so a check such as "some clip repeats"
    // cannot pass on one run and fail on the next.
    vd::Random::Seed(7);
    AudioClipsGroup g = Group(c.mode, c.clips);
    const std::vector<int> picks = Picks(g, c.requests);
    switch (c.expect) {
      case Expect::Exactly:
        EXPECT_EQ(picks, c.exactly);
        break;
      case Expect::AlternatesStrictly:
        for (size_t i = 1; i < picks.size(); ++i) EXPECT_NE(picks[i], picks[i - 1]) << i;
        break;
      case Expect::NeverTwiceInARow: {
        for (size_t i = 1; i < picks.size(); ++i) EXPECT_NE(picks[i], picks[i - 1]) << i;
        EXPECT_EQ(std::set<int>(picks.begin(), picks.end()).size(), static_cast<size_t>(c.clips))
            << "every clip comes up";
        break;
      }
      case Expect::RepeatsSometimes: {
        // Without a single repeat, 40 picks from two clips would be strict alternation, which
        // plain random picking must not enforce.
        bool repeat = false;
        for (size_t i = 1; i < picks.size(); ++i) repeat |= picks[i] == picks[i - 1];
        EXPECT_TRUE(repeat);
        EXPECT_EQ(std::set<int>(picks.begin(), picks.end()).size(), static_cast<size_t>(c.clips));
        break;
      }
    }
    // Covers the empty group too: after all the requests both indices still have their starting
    // value of -1.
    if (c.clips <= 1) {
      EXPECT_EQ(g.NextClipToPlay(), -1) << "a single clip moves no index";
      EXPECT_EQ(g.LastClipPlayed(), -1);
    }
    // The draws come from the shared generator: the same seed, the same sequence.
    vd::Random::Seed(7);
    // A new group is needed because the first has already advanced. Its clips are different
    // objects, but the picks are compared as indices.
    AudioClipsGroup again = Group(c.mode, c.clips);
    EXPECT_EQ(Picks(again, c.requests), picks);
  }
}

TEST_F(AudioCues, ARandomPickMovesTheSharedGenerator) {
  AudioClipsGroup g = Group(SequenceMode::Random, 4);
  vd::Random::Seed(3);
  // Stands for the one draw that a pick from four clips should make. The value drawn next is
  // remembered, and after reseeding, one GetNextClip must leave the generator at that same point;
  // a second draw or none would shift it.
  vd::Random::Range(0, 4);
  const int expectedNext = vd::Random::Range(0, 100);
  vd::Random::Seed(3);
  g.GetNextClip();
  EXPECT_EQ(vd::Random::Range(0, 100), expectedNext) << "one draw per pick, from the game's generator";
}

TEST_F(AudioCues, ACueGivesOneClipPerGroupAndAdvancesEachOnce) {
  auto* cue = f.GetEngine().Assets().Create<AudioCueSO>("layers");
  cue->Groups().push_back(Group(SequenceMode::Sequential, 3));
  cue->Groups().push_back(Group(SequenceMode::Sequential, 2));
  cue->Groups().push_back(Group(SequenceMode::Sequential, 1));
  std::vector<std::vector<int>> calls;
  for (int call = 0; call < 3; ++call) {
    std::vector<vd::AudioClip*> clips = cue->GetClips();
    ASSERT_EQ(clips.size(), 3u);
    std::vector<int> picked;
    for (size_t i = 0; i < clips.size(); ++i) picked.push_back(IndexOf(cue->Groups()[i], clips[i]));
    calls.push_back(picked);
  }
  // Each row is one call. The group of three goes 0, 1, 2, the group of two wraps to 0 on the
  // third call, and the single clip stays at 0. Advancing a group twice per call would already
  // break the second row.
  EXPECT_EQ(calls, (std::vector<std::vector<int>>{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));
}

TEST_F(AudioCues, RequestsNobodyHearsWarnAndTheLastHandlerAnswers) {
  auto* channel = f.GetEngine().Assets().Create<AudioCueEventChannelSO>("channel");
  auto* cue = f.GetEngine().Assets().Create<AudioCueSO>("cue");
  const AudioCueKey key(4, cue);
  // Play answers with a key and the other requests with a bool; wrapping each in a function to
  // bool lets one loop check them all.
  struct Kind {
    const char* name;
    std::function<bool()> raise;  // true when the answer says "acted"
  };
  const Kind kinds[] = {
      {"play", [&] { return channel->RaisePlayEvent(cue, nullptr, vd::Vec3(0)) != AudioCueKey::Invalid; }},
      {"stop", [&] { return channel->RaiseStopEvent(key); }},
      {"finish", [&] { return channel->RaiseFinishEvent(key); }},
      {"pause", [&] { return channel->RaisePauseEvent(key); }},
      {"resume", [&] { return channel->RaiseResumeEvent(key); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    // A fresh capture for each request, so the count of 1 belongs to this request alone.
    vd::LogCapture log;
    EXPECT_FALSE(k.raise());
    EXPECT_EQ(log.Count(vd::LogLevel::Warning,
                        std::string("An AudioCue ") + k.name +
                            " event was requested, but nobody picked it up. Check why there is no AudioManager "
                            "already loaded, and make sure it's listening on this AudioCue Event channel."),
              1);
  }

  // Only play and stop handled: a finish still finds nobody.
  std::vector<std::string> calls;
  channel->OnAudioCuePlayRequested.Add([&](AudioCueSO*, game::AudioConfigurationSO*, vd::Vec3) {
    calls.push_back("first play");
    return AudioCueKey(1, cue);
  });
  // Both handlers run, in the order they were added, but the caller gets the key from this one:
  // value 2, not 1.
  channel->OnAudioCuePlayRequested.Add([&](AudioCueSO* c, game::AudioConfigurationSO*, vd::Vec3 at) {
    calls.push_back("second play");
    EXPECT_EQ(at, vd::Vec3(1, 2, 3));
    return AudioCueKey(2, c);
  });
  // Answers true only for the expected key, so a true result below shows both that the key arrived
  // unchanged and that the answer came back.
  channel->OnAudioCueStopRequested.Add([&](AudioCueKey k) {
    calls.push_back("stop");
    return k == key;
  });
  // Starts after the handlers are in place, so the earlier warnings about unheard requests are not
  // counted here.
  vd::LogCapture log;
  EXPECT_EQ(channel->RaisePlayEvent(cue, nullptr, vd::Vec3(1, 2, 3)), AudioCueKey(2, cue))
      << "the last handler answers";
  EXPECT_TRUE(channel->RaiseStopEvent(key));
  EXPECT_FALSE(channel->RaiseFinishEvent(key));
  EXPECT_EQ(calls, (std::vector<std::string>{"first play", "second play", "stop"}));
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "An AudioCue finish event was requested"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "An AudioCue play event"), 0);
}

TEST_F(AudioCues, KeysAreEqualBySameValueAndSameCue) {
  auto* a = f.GetEngine().Assets().Create<AudioCueSO>("a");
  auto* b = f.GetEngine().Assets().Create<AudioCueSO>("b");
  EXPECT_EQ(AudioCueKey(3, a), AudioCueKey(3, a));
  EXPECT_NE(AudioCueKey(3, a), AudioCueKey(3, b)) << "same value, other cue";
  EXPECT_NE(AudioCueKey(3, a), AudioCueKey(4, a));
  AudioCueKey copy = AudioCueKey::Invalid;
  EXPECT_EQ(copy, AudioCueKey::Invalid);
  EXPECT_EQ(AudioCueKey::Invalid.Value, -1);
  EXPECT_FALSE(AudioCueKey::Invalid.AudioCue);
  // The value alone does not make a key invalid: with a cue attached, -1 still differs from
  // Invalid, which has none.
  EXPECT_NE(AudioCueKey(-1, a), AudioCueKey::Invalid);
  EXPECT_EQ(std::hash<AudioCueKey>{}(AudioCueKey(5, nullptr)), std::hash<int>{}(5)) << "no cue: the value's hash";
}

TEST_F(AudioCues, AConfigurationIsCopiedWholeDefaultsIncluded) {
  vd::SceneObject* o = vd::CreateObject("speaker");
  auto* s = o->AddComponent<vd::AudioSource>();
  // Moves the settings away from the expected results first, so a field that ApplyTo skipped would
  // show: the priority would stay at 7 instead of becoming 128.
  s->SetVolume(0.3f);
  s->SetPitch(2.0f);
  s->SetSpatialBlend(0.2f);
  s->SetPriority(7);
  s->SetMinDistance(3.0f);
  s->SetMaxDistance(9.0f);
  s->SetMute(true);
  s->SetRolloff(vd::AudioRolloff::Linear);
  s->SetDopplerLevel(3.0f);
  s->SetReverbZoneMix(0.1f);
  s->SetIgnoreListenerPause(true);
  // A newly created configuration holds only defaults, and applying it must also leave the source
  // without an output group.
  f.GetEngine().Assets().Create<game::AudioConfigurationSO>("fresh")->ApplyTo(*s);
  EXPECT_EQ(s->OutputGroup(), nullptr);
  EXPECT_EQ(s->Priority(), 128);
  EXPECT_FALSE(s->Mute());
  EXPECT_FLOAT_EQ(s->Volume(), 1.0f);
  EXPECT_FLOAT_EQ(s->Pitch(), 1.0f);
  EXPECT_FLOAT_EQ(s->StereoPan(), 0.0f);
  EXPECT_FLOAT_EQ(s->SpatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(s->ReverbZoneMix(), 1.0f);
  EXPECT_EQ(s->Rolloff(), vd::AudioRolloff::Logarithmic);
  EXPECT_FLOAT_EQ(s->MinDistance(), 0.1f);
  EXPECT_FLOAT_EQ(s->MaxDistance(), 50.0f);
  EXPECT_FLOAT_EQ(s->Spread(), 0.0f);
  EXPECT_FLOAT_EQ(s->DopplerLevel(), 1.0f);
  EXPECT_FALSE(s->IgnoreListenerPause());

  auto* music = f.GetEngine().Assets().Load<game::AudioConfigurationSO>("assets/audio/AudioMusic.json");
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->Priority(), 0) << "Highest";
  // Applied over the previous configuration on the same source, so the spatial blend has to go
  // from 1 to 0 and the priority from 128 to 0.
  music->ApplyTo(*s);
  // The following lines go through this group to its mixer, so the test stops here if there is
  // none.
  ASSERT_NE(s->OutputGroup(), nullptr);
  EXPECT_EQ(s->OutputGroup()->Mixer().Path(), "assets/audio/AudioMixer.json");
  EXPECT_EQ(s->OutputGroup(), s->OutputGroup()->Mixer().FindGroup("Music"));
  EXPECT_FLOAT_EQ(s->SpatialBlend(), 0.0f);
  EXPECT_EQ(s->Priority(), 0);
}

TEST_F(AudioCues, TheApplierConfiguresItsOwnSourceAtItsFirstFrame) {
  // Two sources start with the same spatial blend of 0.5, but only the first one's applier names a
  // configuration; the second must come through unchanged.
  f.WriteScene("A", R"({"objects": [{"id": "o", "components": [
    {"type": "AudioSource", "playOnEnable": false, "spatialBlend": 0.5},
    {"type": "AudioConfigApplier", "config": "assets/audio/Audio3D.json"}]},
    {"id": "none", "components": [{"type": "AudioSource", "spatialBlend": 0.5}, {"type": "AudioConfigApplier"}]}]})");
  ASSERT_NE(f.LoadScene("A"), nullptr);
  f.Frames(1);
  std::vector<vd::AudioSource*> sources = vd::FindAllByType<vd::AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  for (vd::AudioSource* s : sources) {
    // Each source is sorted by its own applier, so the order in which they are found does not
    // matter. Without a configuration the blend stays at the scene's 0.5 and the minimum distance,
    // which the scene does not set, at the source's default of 1.
    const bool configured = static_cast<bool>(s->GetObject().GetComponent<game::AudioConfigApplier>()->config);
    SCOPED_TRACE(configured ? "configured" : "without a configuration");
    EXPECT_FLOAT_EQ(s->SpatialBlend(), configured ? 1.0f : 0.5f);
    EXPECT_FLOAT_EQ(s->MinDistance(), configured ? 8.0f : 1.0f);
  }
}

}  // namespace
