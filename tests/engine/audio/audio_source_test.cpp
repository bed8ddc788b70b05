/*
 * Plays clips of a constant level through audio sources on a running engine, advances time in
 * steps of 1/60 s and checks play state, position and output level. Because the signal is
 * constant, the peak of the last step is simply the clip level times the gains, summed over what
 * sounds. Calls on a source change its state at once, while position and peak move only when
 * frames are stepped. Later checks in a test often build on the position and voices left by
 * earlier ones.
 */
#include "audio_fixture.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

#include <functional>

namespace {

using audio_tests::AudioTest;

constexpr float kFrame = 1.0f / 60.0f;

// One source goes through the whole table, so each row starts from the state the row before it
// left. Moving or removing a row changes the positions expected after it.
TEST_F(AudioTest, PlayPauseResumeStopAndThePlayPosition) {
  auto* s = Source(Dc("one", 0.25f, 1.0));
  struct Step {
    const char* what;
    std::function<void()> act;
    int frames;
    bool playing;
    bool paused;
    float position;
    float peak;  // over the last frame
  };
  // Pausing at frame 30 and resuming for 6 gives 36 frames, or 0.6 s. Near the end, play from 0.9
  // s runs 3 frames to 0.95 s, and the next 10 frames pass the clip's end at 1.0 s, so the source
  // is stopped, back at 0 and silent. The last two rows step no frames: clamping has to show
  // without any mixing.
  const Step steps[] = {
      {"play", [&] { s->Play(); }, 30, true, false, 30 * kFrame, 0.25f},
      {"pause keeps the position", [&] { s->Pause(); }, 30, false, true, 30 * kFrame, 0.0f},
      {"resume goes on from there", [&] { s->Resume(); }, 6, true, false, 36 * kFrame, 0.25f},
      {"play on a paused source goes on too",
       [&] {
         // The pause comes first because play on a source that is already playing starts over, as
         // the next row shows. From the pause it goes on from 36 to 42 frames.
         s->Pause();
         s->Play();
       },
       6, true, false, 42 * kFrame, 0.25f},
      {"play on a playing source starts again", [&] { s->Play(); }, 6, true, false, 6 * kFrame, 0.25f},
      {"a position set while playing seeks", [&] { s->SetPlayPosition(0.5f); }, 6, true, false, 0.5f + 6 * kFrame,
       0.25f},
      {"stop goes back to the start", [&] { s->Stop(); }, 1, false, false, 0.0f, 0.0f},
      {"resume does not start a stopped source", [&] { s->Resume(); }, 1, false, false, 0.0f, 0.0f},
      {"a position set while stopped is kept", [&] { s->SetPlayPosition(0.9f); }, 1, false, false, 0.9f, 0.0f},
      {"and play starts there", [&] { s->Play(); }, 3, true, false, 0.9f + 3 * kFrame, 0.25f},
      {"the end stops and rewinds", [] {}, 10, false, false, 0.0f, 0.0f},
      {"positions are clamped to the clip", [&] { s->SetPlayPosition(5.0f); }, 0, false, false, 1.0f, 0.0f},
      {"also below 0", [&] { s->SetPlayPosition(-1.0f); }, 0, false, false, 0.0f, 0.0f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    Frames(step.frames);
    EXPECT_EQ(s->IsPlaying(), step.playing);
    EXPECT_EQ(s->IsPaused(), step.paused);
    // Position is summed up in floats frame by frame, hence a tolerance, which is far below one
    // step of about 0.0167 s.
    EXPECT_NEAR(s->PlayPosition(), step.position, 1e-4);
    EXPECT_NEAR(Peak(), step.peak, 1e-6);
  }
}

TEST_F(AudioTest, SoundRunsOnRealTimeWhateverTheTimeScale) {
  auto* s = Source(Dc("one", 0.25f, 1.0));
  // At scale 0 the game's time stands still, yet 30 frames must still move the sound on by 0.5 s.
  f.GetEngine().Clock().SetTimeScale(0.0f);
  s->Play();
  Frames(30);
  EXPECT_NEAR(s->PlayPosition(), 0.5f, 1e-4);
}

TEST_F(AudioTest, ALoopWrapsAndPlaysToItsEndOnceLoopingStops) {
  auto* s = Source(Dc("half", 0.25f, 0.5));
  s->SetLoop(true);
  s->Play();
  Frames(45);  // 0.75 s into a 0.5 s clip
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->PlayPosition(), 0.25f, 1e-4);
  // 105 frames in all are 1.75 s, three whole rounds of 0.5 s and 0.25 s into the fourth.
  Frames(60);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->PlayPosition(), 0.25f, 1e-4);

  // From 0.25 s there are 15 frames left to the end. After 14 the source still plays, and the next
  // 2 carry it over the end, where it stops and rewinds rather than wrapping.
  s->SetLoop(false);
  Frames(14);
  EXPECT_TRUE(s->IsPlaying()) << "the rest of the clip still sounds";
  Frames(2);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(s->PlayPosition(), 0.0f);
}

// Every clip lasts one second whatever its own rate, so only pitch changes the count: 60 / pitch
// frames, for example 60 / 1.5 = 40. The clip rates are there to show that resampling leaves the
// duration and the level alone.
TEST_F(AudioTest, PitchAndTheClipRateSetHowLongAClipLasts) {
  struct Case {
    float pitch;
    int clipRate;
    int frames;  // frames at 60 per second until it ends
  };
  const Case cases[] = {{1.0f, 48000, 60}, {2.0f, 48000, 30}, {0.5f, 48000, 120},
                        {1.0f, 22050, 60}, {2.0f, 22050, 30}, {1.5f, 44100, 40}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " at " << c.clipRate << " Hz");
    auto* s = Source(Dc("clip" + std::to_string(n++), 0.25f, 1.0, c.clipRate));
    s->SetPitch(c.pitch);
    s->Play();
    // Stops one frame short of the end, where the source must still play. The two frames stepped
    // further down then cross the end with one to spare, so rounding cannot decide the result.
    Frames(c.frames - 1);
    EXPECT_TRUE(s->IsPlaying());
    // Position counts in seconds of the clip, not of real time: at pitch 1.5, 39 frames give 39 /
    // 60 * 1.5 = 0.975 s.
    EXPECT_NEAR(s->PlayPosition(), (c.frames - 1) * kFrame * c.pitch, 1e-3);
    EXPECT_NEAR(Peak(), 0.25f, 1e-6) << "resampling keeps the level";
    Frames(2);
    // The source has to be finished here also because the next case measures the peak of the whole
    // output.
    EXPECT_FALSE(s->IsPlaying());
  }
}

TEST_F(AudioTest, OverlappingShotsAddUpAndStopWithTheSource) {
  auto* shot = Dc("shot", 0.25f, 0.5);
  auto* s = Source(Dc("bed", 0.25f, 2.0));
  s->SetLoop(true);
  s->Play();
  s->PlayOverlapping(shot);
  s->PlayOverlapping(shot);
  // The last argument scales this one shot: 0.25 * 0.5 = 0.125.
  s->PlayOverlapping(shot, 0.5f);
  Frames(1);
  EXPECT_NEAR(Peak(), 0.25f + 0.25f + 0.25f + 0.125f, 1e-6);
  // One voice for the looping clip and one for each of the three shots; the same clip can sound
  // several times at once.
  EXPECT_EQ(Audio().Voices().VoiceCount(), 4);

  s->SetVolume(0.5f);  // the shots follow the source's settings
  // Two frames, because a gain change on a sounding voice ramps. The first frame holds the ramp
  // from the old level, and the second, which the peak is taken from, has settled at 0.5 * 0.875 =
  // 0.4375.
  Frames(2);
  EXPECT_NEAR(Peak(), 0.5f * 0.875f, 1e-6);
  // The shots last 30 frames and 33 have passed by now, so the looping clip is alone at 0.25 *
  // 0.5.
  Frames(30);
  EXPECT_NEAR(Peak(), 0.125f, 1e-6) << "the shots ended, the clip goes on";
  EXPECT_EQ(Audio().Voices().VoiceCount(), 1);

  s->PlayOverlapping(shot);
  // Stop ends the overlapping shot together with the source's own clip.
  s->Stop();
  Frames(1);
  EXPECT_EQ(Peak(), 0.0f);

  // A source without a clip of its own can still play shots.
  auto* bare = Source(nullptr);
  bare->PlayOverlapping(shot);
  Frames(1);
  EXPECT_FALSE(bare->IsPlaying()) << "is-playing is about the source's own clip";
  EXPECT_NEAR(Peak(), 0.25f, 1e-6);
}

// Two sources at 0.75 add up to 1.5, which is cut to exactly 1.0. Every sample then sits at the
// limit, so the rms is 1.0 as well; it would be 1.5 if it were measured before the clamp.
TEST_F(AudioTest, TheOutputIsClamped) {
  auto* loud = Dc("loud", 0.75f, 1.0);
  Source(loud)->Play();
  Source(loud)->Play();
  Frames(1);
  EXPECT_EQ(Peak(), 1.0f);
  EXPECT_EQ(Audio().OutputLevel().rms, 1.0f);
}

TEST_F(AudioTest, PositionalSoundFadesWithDistanceFromTheListener) {
  vd::CreateObject("Ears")->AddComponent<vd::AudioListener>();
  auto* clip = Dc("hum", 0.5f, 10.0);
  struct Case {
    float distance;
    float blend;
    vd::AudioRolloff rolloff;
    float minDistance, maxDistance;
    float gain;
  };
  using R = vd::AudioRolloff;
  // Logarithmic gain is the minimum distance over the distance, 1 / 4 = 0.25, full inside the
  // minimum and held beyond the maximum, so 200 gives 1 / 100. Linear falls from the minimum to
  // the maximum: 5 of 0 to 10 leaves 0.5. Blend mixes this with the plain sound: at 0.5 and
  // distance 4 it is 0.5 + 0.5 * 0.25 = 0.625. The last row has its minimum above its maximum and
  // must give full gain.
  const Case cases[] = {
      {0.5f, 1, R::Logarithmic, 1, 100, 1.0f}, {1, 1, R::Logarithmic, 1, 100, 1.0f},
      {2, 1, R::Logarithmic, 1, 100, 0.5f},    {4, 1, R::Logarithmic, 1, 100, 0.25f},
      {200, 1, R::Logarithmic, 1, 100, 0.01f}, {4, 1, R::Custom, 1, 100, 0.25f},
      {5, 1, R::Linear, 0, 10, 0.5f},          {10, 1, R::Linear, 0, 10, 0.0f},
      {20, 1, R::Linear, 0, 10, 0.0f},         {4, 0.5f, R::Logarithmic, 1, 100, 0.625f},
      {50, 0, R::Logarithmic, 1, 100, 1.0f},   {3, 1, R::Linear, 5, 2, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << ", blend " << c.blend << ", rolloff "
                                    << vd::EnumName(c.rolloff));
    auto* s = Source(clip, {0, 0, c.distance});  // straight ahead: no panning
    s->SetSpatialBlend(c.blend);
    s->SetRolloff(c.rolloff);
    s->SetMinDistance(c.minDistance);
    s->SetMaxDistance(c.maxDistance);
    s->Play();
    // One frame is enough: the settings were made before play, so the voice starts at its gains
    // and does not ramp.
    Frames(1);
    EXPECT_NEAR(Peak(), 0.5f * c.gain, 1e-5);
    // The clip lasts 10 s, so without the stop it would add to the peak of the cases that follow.
    s->Stop();
  }
}

TEST_F(AudioTest, PositionalSoundIsPannedAndFollowsMovement) {
  auto* ears = vd::CreateObject("Ears");
  ears->AddComponent<vd::AudioListener>();
  // At distance 2 the gain is 1 / 2, so the clip's 0.5 arrives as 0.25, all of it in the right
  // ear.
  auto* s = Source(Dc("hum", 0.5f, 10.0), {2, 0, 0});
  s->SetSpatialBlend(1.0f);
  s->Play();
  Frames(2);
  const auto& out = Audio().LastFrameSamples();
  ASSERT_GE(out.size(), 2u);
  EXPECT_NEAR(out[0], 0.0f, 1e-6) << "a sound on the right is not in the left ear";
  EXPECT_NEAR(out[1], 0.25f, 1e-6);

  ears->GetTransform().SetRotation(vd::math::FromEuler({0, 180, 0}));  // turned round: now on the left
  // Sample 0 is the very start of the last frame. After only one frame it would still be near the
  // old gain, where the ramp begins.
  Frames(2);
  EXPECT_NEAR(Audio().LastFrameSamples()[0], 0.25f, 1e-5);
  EXPECT_NEAR(Audio().LastFrameSamples()[1], 0.0f, 1e-5);

  // Now in line with the listener, at distance 4: 0.5 / 4 = 0.125.
  s->GetTransform().SetPosition({0, 0, 4});
  Frames(2);
  EXPECT_NEAR(Peak(), 0.125f, 1e-5);
}

TEST_F(AudioTest, OnlyOneListenerIsHeard) {
  // The capture has to exist before the second listener is made, as the warning comes at that
  // moment.
  vd::LogCapture log;
  auto* first = vd::CreateObject("Camera")->AddComponent<vd::AudioListener>();
  EXPECT_EQ(Audio().ActiveListener(), first);
  auto* second = vd::CreateObject("Other camera")->AddComponent<vd::AudioListener>();
  EXPECT_EQ(Audio().ActiveListener(), second);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "2 audio listeners"), 1);
  // Switching off the newest listener hands hearing back to the one before it, so the first must
  // still be known to the engine.
  second->SetEnabled(false);
  EXPECT_EQ(Audio().ActiveListener(), first);
}

TEST_F(AudioTest, DisablingOrDestroyingSilences) {
  auto* s = Source(Dc("one", 0.25f, 1.0));
  s->Play();
  Frames(10);
  // Deactivating stops the source at once, before another frame runs, and it rewinds rather than
  // pauses.
  s->GetObject().SetActive(false);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(s->PlayPosition(), 0.0f);
  Frames(1);
  EXPECT_EQ(Peak(), 0.0f);

  s->GetObject().SetActive(true);  // plays on enable, from the start
  EXPECT_TRUE(s->IsPlaying());
  Frames(1);
  EXPECT_NEAR(s->PlayPosition(), kFrame, 1e-4);

  vd::LogCapture log;
  s->SetEnabled(false);
  // A disabled source refuses to play and says so once in the log, instead of starting when it is
  // enabled again.
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "cannot play while it is disabled"), 1);

  s->SetEnabled(true);
  // Enabling has started the source's own clip again, so with this shot there are two voices for
  // the destroy to silence.
  s->PlayOverlapping(s->Clip());
  vd::Destroy(&s->GetObject());
  // Destruction is carried out later than the call, so frames must pass before the voices are
  // counted.
  Frames(2);
  EXPECT_EQ(Peak(), 0.0f);
  EXPECT_EQ(Audio().Voices().VoiceCount(), 0);
}

TEST_F(AudioTest, SettingsComeFromTheSceneAndAreKeptInRange) {
  f.WriteContent("audio/one.wav", audio_tests::DcWav(0.25f, 1.0));
  // The first source has every setting within range and must read back unchanged. The second goes
  // past the limits on purpose, and each value must land on the nearest end, for example priority
  // 999 on 256 and pitch -1 on 0.
  f.WriteScene("Speakers", R"({"objects": [
    {"id": "a", "components": [{"type": "AudioSource", "clip": "audio/one.wav", "volume": 0.5, "pitch": 2,
      "loop": true, "mute": true, "priority": 64, "stereoPan": -0.5, "spatialBlend": 0.25, "rolloff": "Linear",
      "minDistance": 2, "maxDistance": 30, "dopplerLevel": 0.5, "spread": 90, "reverbZoneMix": 0.5,
      "bypassEffects": true, "bypassListenerEffects": true, "bypassReverbZones": true,
      "ignoreListenerVolume": true, "ignoreListenerPause": true, "playOnEnable": false}]},
    {"id": "b", "components": [{"type": "AudioSource", "volume": 3, "pitch": -1, "priority": 999,
      "spatialBlend": 7, "stereoPan": -4, "minDistance": -1, "spread": 720}]}
  ]})");
  ASSERT_NE(f.LoadScene("Speakers"), nullptr);
  auto sources = vd::FindAllByType<vd::AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  // Index 0 is taken to be the first object in the scene file, so the checks rely on sources being
  // found in that order.
  const vd::AudioSource& a = *sources[0];
  ASSERT_NE(a.Clip(), nullptr);
  EXPECT_EQ(a.Clip()->Path(), "audio/one.wav");
  // Plain equality works because the numbers chosen, such as 0.5 and 0.25, have exact float
  // values.
  EXPECT_EQ(a.Volume(), 0.5f);
  EXPECT_EQ(a.Pitch(), 2.0f);
  EXPECT_TRUE(a.Loop());
  EXPECT_TRUE(a.Mute());
  EXPECT_EQ(a.Priority(), 64);
  EXPECT_EQ(a.StereoPan(), -0.5f);
  EXPECT_EQ(a.SpatialBlend(), 0.25f);
  EXPECT_EQ(a.Rolloff(), vd::AudioRolloff::Linear);
  EXPECT_EQ(a.MinDistance(), 2.0f);
  EXPECT_EQ(a.MaxDistance(), 30.0f);
  EXPECT_EQ(a.DopplerLevel(), 0.5f);
  EXPECT_EQ(a.Spread(), 90.0f);
  EXPECT_EQ(a.ReverbZoneMix(), 0.5f);
  EXPECT_TRUE(a.BypassEffects() && a.BypassListenerEffects() && a.BypassReverbZones());
  EXPECT_TRUE(a.IgnoreListenerVolume() && a.IgnoreListenerPause());
  EXPECT_FALSE(a.PlayOnEnable());
  EXPECT_FALSE(a.IsPlaying());

  const vd::AudioSource& b = *sources[1];
  EXPECT_EQ(b.Volume(), 1.0f);
  EXPECT_EQ(b.Pitch(), 0.0f);
  EXPECT_EQ(b.Priority(), 256);
  EXPECT_EQ(b.SpatialBlend(), 1.0f);
  EXPECT_EQ(b.StereoPan(), -1.0f);
  EXPECT_EQ(b.MinDistance(), 0.0f);
  EXPECT_EQ(b.Spread(), 360.0f);
}

TEST_F(AudioTest, AMissingClipWarnsAndPlaysNothing) {
  vd::LogCapture log;
  f.WriteScene("Missing", R"({"objects": [
    {"id": "a", "components": [{"type": "AudioSource", "clip": "audio/nope.wav"}]}
  ]})");
  ASSERT_NE(f.LoadScene("Missing"), nullptr) << "a missing sound never fails the scene";
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "audio/nope.wav"), 1);
  auto* s = vd::FindByType<vd::AudioSource>();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->Clip(), nullptr);
  EXPECT_TRUE(s->Clip()->IsSilentStandIn());
  EXPECT_EQ(s->Clip()->Length(), 0.0f);
  // Neither way of playing may take a voice for an empty clip.
  s->Play();
  s->PlayOverlapping(s->Clip());
  EXPECT_FALSE(s->IsPlaying());
  Frames(2);
  EXPECT_EQ(Peak(), 0.0f);
  EXPECT_EQ(Audio().Voices().VoiceCount(), 0);
}

}  // namespace
