// The audio manager with the music player and the sound manager, driven through their
// channels while frames run; what they do is read from the null device's mix.
#include "audio_game_fixture.h"

#include "engine/object/transform.h"
#include "engine/physics/collider.h"

#include <functional>
#include <ostream>

namespace audiogame {
namespace {

using game::AudioCueKey;
using game::SoundEmitter;
using game::TypeSound;

// Drives whole chains of play, stop, pause and switch requests, and checks each by its sound, its
// emitters and its keys together. Every test begins with Start, which leaves ten emitters waiting
// and nothing playing. A request takes emitters from the pool at once, while levels change only as
// frames run, so counts are often read straight after a call and levels a frame or more later.
// Frames last 1/60 s unless a test passes its own length. The tolerance is far below the quietest
// clip, so a layer missing or doubled cannot slip through.
constexpr float kEps = 1e-4f;

// Follows one two-layer cue from the pool and back. Three frames and 0.55 s make 0.6 s, past the
// 0.5 s layer but not the 1 s one; another 0.5 s makes 1.1 s, past both.
TEST_F(AudioGameTest, EmittersFromThePoolPlayFinishAndGoBackOnce) {
  Start();
  EXPECT_EQ(Waiting(), 10) << "prewarmed";
  ASSERT_NE(Pool()->Available.front()->GetTransform().Parent(), nullptr);
  EXPECT_EQ(Pool()->Available.front()->GetTransform().Parent()->Parent(), &Manager()->GetTransform())
      << "the pool's root waits under the manager, which lasts the run";

  vd::LogCapture log;
  AudioCueKey key = PlaySfx("Shot");
  EXPECT_EQ(key.Value, 0);
  EXPECT_EQ(key.AudioCue.Get(), Cue("Shot"));
  EXPECT_EQ(Waiting(), 8) << "one emitter per group";
  Frames(3);
  EXPECT_NEAR(Out(), kShotA + kShotB, kEps) << "both layers sound together";

  Seconds(0.55);
  EXPECT_EQ(Waiting(), 9) << "the short layer's emitter is back on its own";
  EXPECT_NEAR(Out(), kShotB, kEps);
  // The key stays in the vault as long as one of its emitters still plays.
  EXPECT_EQ(Manager()->Vault().Count(), 1);

  Seconds(0.5);
  EXPECT_EQ(Waiting(), 10);
  EXPECT_TRUE(NoneTwice());
  EXPECT_EQ(Out(), 0.0f);
  EXPECT_EQ(Manager()->Vault().Count(), 0) << "a cue whose emitters all finished is forgotten";

  // The pool hands the emitters to the next sound; the old key reaches none of them.
  PlaySfx("Loop");
  // The loop may now run on an emitter the first cue used, so a stop that went by emitter and not
  // by key would silence it. Stopping an unknown key answers false without a warning, as the last
  // check shows.
  EXPECT_FALSE(Sfx()->RaiseStopEvent(key));
  Frames(2);
  EXPECT_NEAR(Out(), kLoop, kEps) << "the new sound is not stopped through a stale key";
  EXPECT_EQ(log.Count(vd::LogLevel::Warning), 0);
}

// The rows form one sequence: each starts from the state the row before left, and the lambdas
// share loop and shot by reference. Reordering or removing a row changes the keys and counts
// expected after it.
TEST_F(AudioGameTest, TheCueKeyTableThroughPlayStopAndFinish) {
  Start();
  vd::LogCapture log;
  AudioCueKey loop, shot;
  struct Step {
    const char* what;
    std::function<bool()> act;
    bool answer;
    int frames;
    int keys;
    int waiting;
    float out;
  };
  // The frame counts decide what is proved. The second loop runs 30 frames before finish and 2
  // after, 32 of the 60 its clip lasts, so it must still sound; 31 more make 63, past the clip's
  // end. The shot gets 3, 3 and 62 frames, 68 in all, past its longer layer's 60.
  const Step steps[] = {
      {"a looping cue takes an emitter and key 0", [&] { return (loop = PlaySfx("Loop")).Value == 0; }, true, 3, 1, 9,
       kLoop},
      {"it loops on past its length", [] { return true; }, true, 90, 1, 9, kLoop},
      {"stop hands its emitter back at once", [&] { return Sfx()->RaiseStopEvent(loop); }, true, 1, 0, 10, 0},
      {"a second stop finds nothing", [&] { return Sfx()->RaiseStopEvent(loop); }, false, 1, 0, 10, 0},
      {"keys go on counting", [&] { return (loop = PlaySfx("Loop")).Value == 1; }, true, 30, 1, 9, kLoop},
      {"finish lets the clip play to its end", [&] { return Sfx()->RaiseFinishEvent(loop); }, true, 2, 1, 9, kLoop},
      {"then the emitter goes back and the key is forgotten", [] { return true; }, true, 31, 0, 10, 0},
      {"finish of a forgotten key answers false", [&] { return Sfx()->RaiseFinishEvent(loop); }, false, 1, 0, 10, 0},
      {"a cue that does not loop", [&] { return (shot = PlaySfx("Shot")).Value == 2; }, true, 3, 1, 8, kShotA + kShotB},
      {"finish changes nothing on it", [&] { return Sfx()->RaiseFinishEvent(shot); }, true, 3, 1, 8, kShotA + kShotB},
      {"its clips end once each", [] { return true; }, true, 62, 0, 10, 0},
      {"and its key is gone", [&] { return Sfx()->RaiseStopEvent(shot); }, false, 1, 0, 10, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The request comes before the frames, so the counts and the level below show its effect after
    // exactly that row's frames.
    EXPECT_EQ(s.act(), s.answer);
    Frames(s.frames);
    EXPECT_EQ(Manager()->Vault().Count(), s.keys);
    EXPECT_EQ(Waiting(), s.waiting);
    EXPECT_TRUE(NoneTwice());
    EXPECT_NEAR(Out(), s.out, kEps);
  }
  // Only the finish of the forgotten key may log this. Finishing the shot that does not loop finds
  // its key and stays quiet.
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "Finishing an AudioCue was requested, but the AudioCue was not found."),
            1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "returned twice"), 0) << "every emitter went back once";
}

// Start fades in from 0 over 1 s, end pauses, revive resumes, reload stops only a playing
// track, and the next start fades in again from the beginning on the same emitter.
TEST_F(AudioGameTest, MusicAcrossAWave) {
  Start();
  // Checks one whole fade-in, so it must be called directly after the event that starts the track.
  // The first frame has to stay below 0.02, a tenth of the full 0.2; a track that started at full
  // volume fails there.
  auto rises = [&] {
    Frames(1);
    const float first = GroupOut("Music");
    EXPECT_LT(first, kMusic * 0.1f) << "it starts from silence";
    float last = first;
    for (int quarter = 1; quarter <= 4; ++quarter) {
      Seconds(0.25);
      const float now = GroupOut("Music");
      EXPECT_GT(now, last) << "rising at " << quarter * 0.25 << " s";
      last = now;
    }
    Frames(2);
    EXPECT_NEAR(GroupOut("Music"), kMusic, kEps) << "full after 1 s";
  };

  Flow("GameStart")->RaiseEvent();
  // Kept for the whole test, because the later starts are expected to use this same emitter again.
  SoundEmitter* emitter = Manager()->MusicEmitter();
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(Waiting(), 9);
  EXPECT_EQ(emitter->Source()->OutputGroup(), Mixer()->FindGroup("Music"));
  rises();
  // Moves the track well past its beginning, so that resuming from the pause and starting over
  // give clearly different positions below.
  Seconds(1.0);

  Flow("GameEnd")->RaiseEvent();
  Frames(2);
  EXPECT_TRUE(emitter->Source()->IsPaused());
  EXPECT_EQ(Out(), 0.0f);
  // A paused source must hold its position as well as be silent; a second of game time passes
  // before it is compared again.
  const float pausedAt = emitter->Source()->PlayPosition();
  Seconds(1.0);
  EXPECT_FLOAT_EQ(emitter->Source()->PlayPosition(), pausedAt);

  Flow("GameRevive")->RaiseEvent();
  Frames(2);
  EXPECT_NEAR(GroupOut("Music"), kMusic, kEps) << "resumed at full volume";
  // Two frames are 0.033 s, so the track may have moved on only by that much. A restart would be
  // about two seconds off.
  EXPECT_NEAR(emitter->Source()->PlayPosition(), pausedAt + 2.0f / 60, 1e-3) << "from where it paused";

  Flow("GameEnd")->RaiseEvent();
  Frames(1);
  // The invalid key is enough here: music requests act on the manager's one current track and do
  // not look up a key.
  EXPECT_TRUE(MusicChannel()->RaisePauseEvent(AudioCueKey::Invalid)) << "pausing a paused track answers true";
  Flow("GameReload")->RaiseEvent();
  Frames(2);
  EXPECT_TRUE(emitter->Source()->IsPaused()) << "reload stops only a playing track";
  // The stop answers false because the track is paused, not playing.
  EXPECT_FALSE(MusicChannel()->RaiseStopEvent(AudioCueKey::Invalid));
  EXPECT_EQ(Out(), 0.0f);

  Flow("GameStart")->RaiseEvent();
  EXPECT_EQ(Manager()->MusicEmitter(), emitter) << "the same emitter carries the track";
  EXPECT_EQ(Waiting(), 9);
  // Read before any frame runs, so the position is the one the start itself set and not the one
  // from the pause.
  EXPECT_LT(emitter->Source()->PlayPosition(), 1e-3) << "from the beginning";
  rises();

  Flow("GameReload")->RaiseEvent();
  Frames(2);
  EXPECT_FALSE(emitter->Source()->IsPlaying());
  // Both flags are needed: a paused source is not playing either, so the first check alone could
  // not tell a stop from a pause.
  EXPECT_FALSE(emitter->Source()->IsPaused()) << "a playing track is stopped";
  EXPECT_EQ(Out(), 0.0f);
  Flow("GameStart")->RaiseEvent();
  EXPECT_EQ(Manager()->MusicEmitter(), emitter);
  rises();
  EXPECT_EQ(Waiting(), 9);
  EXPECT_TRUE(NoneTwice());
}

// A switch changes only its group's gain. Sources keep playing and requests keep taking emitters,
// so switching back on brings in whatever is running at that moment.
TEST_F(AudioGameTest, TheSwitchesMuteTheirGroupsAt80DecibelsAndRequestsGoOn) {
  Start();
  PlaySfx("Loop");
  Flow("GameStart")->RaiseEvent();
  // Waits out the 1 s fade-in, so that the levels below are steady.
  Seconds(1.1);
  EXPECT_NEAR(GroupOut("Music"), kMusic, kEps);
  EXPECT_NEAR(GroupOut("SFX"), kLoop, kEps);

  Switch("MusicSwitch")->RaiseEvent(false);
  Frames(2);
  EXPECT_FLOAT_EQ(Param("MusicVolume"), -80.0f);
  EXPECT_EQ(GroupOut("Music"), 0.0f);
  EXPECT_NEAR(Out(), kLoop, kEps) << "effects go on";

  Switch("SoundSwitch")->RaiseEvent(false);
  Frames(2);
  EXPECT_FLOAT_EQ(Param("SFXVolume"), -80.0f);
  EXPECT_EQ(Out(), 0.0f);

  const int before = Waiting();
  AudioCueKey key = PlaySfx("Shot");
  EXPECT_NE(key, AudioCueKey::Invalid) << "a request with sound off is still carried out";
  // The loop and the music hold two emitters, so this goes from 8 to 6.
  EXPECT_EQ(Waiting(), before - 2);
  Frames(2);
  EXPECT_EQ(Out(), 0.0f) << "inaudibly";

  Switch("MusicSwitch")->RaiseEvent(true);
  Switch("SoundSwitch")->RaiseEvent(true);
  Frames(2);
  EXPECT_FLOAT_EQ(Param("MusicVolume"), 0.0f);
  EXPECT_FLOAT_EQ(Param("SFXVolume"), 0.0f);
  // Only four frames after the shot began, so both its layers still sound: 0.2 + 0.25 + 0.1 + 0.2
  // = 0.75. A sound dropped while its group was muted would be missing from the sum.
  EXPECT_NEAR(Out(), kMusic + kLoop + kShotA + kShotB, kEps);
}

struct FirstFrameCase {
  const char* name;
  bool isMusic, isSound;
  float musicVolume;
  float musicDb, sfxDb;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const FirstFrameCase& c, std::ostream* os) { *os << c.name; }

class SwitchesAtTheFirstFrame : public AudioGameTest, public ::testing::WithParamInterface<FirstFrameCase> {};

TEST_P(SwitchesAtTheFirstFrame, FollowTheProgressRecord) {
  const FirstFrameCase& c = GetParam();
  // Must come before Start, which writes the value into the scene.
  musicVolume = c.musicVolume;
  Start(c.isMusic, c.isSound);
  EXPECT_FLOAT_EQ(Param("MusicVolume"), c.musicDb);
  EXPECT_FLOAT_EQ(Param("SFXVolume"), c.sfxDb);
  EXPECT_FLOAT_EQ(Param("MasterVolume"), 0.0f) << "the master keeps its authored level";
}

// A switch that is off gives -80 dB whatever the volume; one that is on gives the authored volume,
// so 0.5 becomes -40 dB. The names become part of the test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Audio, SwitchesAtTheFirstFrame,
                         ::testing::Values(FirstFrameCase{"both_on", true, true, 1.0f, 0.0f, 0.0f},
                                           FirstFrameCase{"music_off", false, true, 1.0f, -80.0f, 0.0f},
                                           FirstFrameCase{"sound_off_music_at_half", true, false, 0.5f, -40.0f, -80.0f},
                                           FirstFrameCase{"both_off", false, false, 1.0f, -80.0f, -80.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioGameTest, MixerVolumesConvertBothWaysAndAMissingParameterIsAnError) {
  Start();
  // The conversion is linear in decibels over a span of 80: db = (normalised - 1) * 80, so 0.25
  // gives -0.75 * 80 = -60.
  const std::pair<float, float> table[] = {
      {1.0f, 0.0f}, {0.75f, -20.0f}, {0.5f, -40.0f}, {0.25f, -60.0f}, {0.0f, -80.0f}};
  for (auto [normalised, db] : table) {
    Manager()->SetGroupVolume("MusicVolume", normalised);
    EXPECT_FLOAT_EQ(Param("MusicVolume"), db);
    EXPECT_FLOAT_EQ(Manager()->GetGroupVolume("MusicVolume"), normalised);
  }
  vd::LogCapture log;
  Manager()->SetGroupVolume("VoiceVolume", 1.0f);
  EXPECT_EQ(Manager()->GetGroupVolume("VoiceVolume"), 0.0f);
  // One error from the set and one from the get. The 0 returned by the get is also what a muted
  // group reads, so only the log tells the two apart.
  EXPECT_EQ(log.Count(vd::LogLevel::Error, "The AudioMixer parameter was not found"), 2);
}

TEST_F(AudioGameTest, AnUnknownSoundWarnsAndPlaysNothing) {
  Start();
  vd::LogCapture log;
  // SFX_Gun is a named sound without an entry in the mapper, and 99 lies outside the names, so its
  // warning shows the number. Both overloads are called for each, which makes two warnings per
  // sound.
  for (TypeSound sound : {TypeSound::SFX_Gun, static_cast<TypeSound>(99)}) {
    EXPECT_EQ(game::SoundManager::I()->PlaySFX(sound), AudioCueKey::Invalid);
    EXPECT_EQ(game::SoundManager::I()->PlaySFX(sound, vd::Vec3(1, 2, 3)), AudioCueKey::Invalid);
  }
  Frames(2);
  EXPECT_EQ(Waiting(), 10);
  EXPECT_EQ(Out(), 0.0f);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "no cue is mapped to the sound SFX_Gun"), 2);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "no cue is mapped to the sound 99"), 2);
}

TEST_F(AudioGameTest, EnablingTheManagerTwiceNeverSubscribesTwice) {
  Start();
  vd::SceneObject& object = Manager()->GetObject();
  // Disabling has to unsubscribe for the count to be 1 again after enabling.
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_EQ(Sfx()->OnAudioCuePlayRequested.Count(), 1u);
  AudioCueKey key = PlaySfx("Loop");
  EXPECT_EQ(key.Value, 0);
  Frames(2);
  EXPECT_EQ(Waiting(), 9) << "one play, one emitter";
  EXPECT_NEAR(Out(), kLoop, kEps);
  // With two subscriptions one request would play twice, and the caller would hold a key to only
  // one of the loops; the other could not be stopped.
  EXPECT_TRUE(Sfx()->RaiseStopEvent(key));
  Frames(1);
  EXPECT_EQ(Out(), 0.0f) << "the one play is stoppable";
}

// Two kinds of false are told apart. The first three requests have no subscriber and warn; the
// last three reach the manager, which answers false because no track has been started.
TEST_F(AudioGameTest, RequestsWithoutAHandlerWarnAndAnswerFalse) {
  Start();
  vd::LogCapture log;
  EXPECT_FALSE(MusicChannel()->RaiseFinishEvent(AudioCueKey::Invalid));
  EXPECT_FALSE(Sfx()->RaisePauseEvent(AudioCueKey::Invalid));
  EXPECT_FALSE(Sfx()->RaiseResumeEvent(AudioCueKey::Invalid));
  for (const char* kind : {"finish", "pause", "resume"}) {
    EXPECT_EQ(log.Count(vd::LogLevel::Warning, std::string("An AudioCue ") + kind + " event was requested, but nobody"),
              1)
        << kind;
  }
  EXPECT_FALSE(MusicChannel()->RaisePauseEvent(AudioCueKey::Invalid)) << "no music yet";
  EXPECT_FALSE(MusicChannel()->RaiseResumeEvent(AudioCueKey::Invalid));
  EXPECT_FALSE(MusicChannel()->RaiseStopEvent(AudioCueKey::Invalid));
}

// No flow of the game changes the track while one plays, but the home track's channel can.
TEST_F(AudioGameTest, ATrackChangeFadesTheOldOneOutAndHandsItBackOnce) {
  Start();
  Flow("MenuReady")->RaiseEvent();
  Seconds(1.5);
  SoundEmitter* home = Manager()->MusicEmitter();
  ASSERT_NE(home, nullptr);
  EXPECT_NEAR(GroupOut("Music"), kHome, kEps);
  // Raised again to show that asking for the current track neither restarts it nor fades it: the
  // emitter stays and the level is full after one frame.
  Flow("MenuReady")->RaiseEvent();
  Frames(1);
  EXPECT_EQ(Manager()->MusicEmitter(), home) << "the same track goes on";
  EXPECT_NEAR(GroupOut("Music"), kHome, kEps);

  // Taken before the change, because the new track is expected to start at this position and not
  // at 0.
  const float at = home->Source()->PlayPosition();
  Flow("GameStart")->RaiseEvent();
  SoundEmitter* game = Manager()->MusicEmitter();
  ASSERT_NE(game, home);
  EXPECT_NEAR(game->Source()->PlayPosition(), at, 1e-3) << "the new track comes in where the old one was";
  // Both tracks hold an emitter during the crossfade.
  EXPECT_EQ(Waiting(), 8);
  // The fade-in is over by now but the fade-out is not, so the old emitter must still be out. At
  // 2.1 s it has to be back in the pool.
  Seconds(1.05);
  EXPECT_FLOAT_EQ(game->Source()->Volume(), 1.0f);
  EXPECT_GT(home->Source()->Volume(), 0.0f) << "the old one is still fading out";
  Seconds(1.05);
  EXPECT_EQ(Waiting(), 9) << "the old emitter went back when its fade ended";
  EXPECT_TRUE(NoneTwice());
  EXPECT_FALSE(home->Source()->IsPlaying());
  EXPECT_NEAR(GroupOut("Music"), kMusic, kEps);
}

TEST_F(AudioGameTest, TheSoundManagerPlaysByNameAndOnItsOwnSource) {
  Start();
  game::SoundManager* sound = game::SoundManager::I();
  ASSERT_NE(sound, nullptr);
  AudioCueKey key = sound->PlaySFX(TypeSound::SFX_Click);
  EXPECT_EQ(key.AudioCue.Get(), Cue("Shot"));
  Frames(2);
  EXPECT_NEAR(Out(), kShotA + kShotB, kEps);
  sound->StopSFX(key);
  Frames(1);
  EXPECT_EQ(Out(), 0.0f);

  // Positional: the 3D configuration, at the given place.
  key = sound->PlaySFX(TypeSound::SFX_Break, vd::Vec3(2, 1, 0));
  std::vector<vd::Ref<SoundEmitter>> emitters;
  // Looks up the emitters held under the key, since PlaySFX returns only the key. Loop has one
  // group, hence one emitter.
  ASSERT_TRUE(Manager()->Vault().Get(key, emitters));
  ASSERT_EQ(emitters.size(), 1u);
  EXPECT_EQ(emitters[0]->GetTransform().Position(), vd::Vec3(2, 1, 0));
  EXPECT_FLOAT_EQ(emitters[0]->Source()->SpatialBlend(), 1.0f);
  sound->StopSFX(key);

  // The one-shot on its own source, untracked.
  const int voices = Audio().Voices().VoiceCount();
  sound->PlayOnShootSFX(TypeSound::SFX_Click);
  EXPECT_EQ(Audio().Voices().VoiceCount(), voices + 1);
  EXPECT_EQ(Waiting(), 10);
  Frames(2);
  EXPECT_NEAR(Out(), kShotA, kEps) << "the first group's clip";
  // Outlasts the 0.5 s clip, so that its voice is gone and the count is back at the baseline.
  Seconds(0.6);

  // Set on the record alone, without raising the switch's channel: the one-shot reads the record
  // at each call, while PlaySFX does not ask it.
  game::DataManager::I()->SaveData().IsSound = false;
  sound->PlayOnShootSFX(TypeSound::SFX_Click);
  EXPECT_EQ(Audio().Voices().VoiceCount(), voices) << "nothing with sound switched off";
  EXPECT_NE(sound->PlaySFX(TypeSound::SFX_Click), AudioCueKey::Invalid) << "while PlaySFX still requests";
}

TEST_F(AudioGameTest, ACueComponentPlaysOnceBySelfAStaleKeyResetsAndALoopDoesNotPileUp) {
  Start();
  auto make = [&](const char* name, const char* cue, bool playOnStart) {
    vd::SceneObject* o = vd::CreateObject(name);
    // The object stays inactive until its fields are set, so the component never becomes active
    // with an empty cue or channel.
    o->SetActive(false);
    auto* c = o->AddComponent<game::AudioCue>();
    c->_audioCue = vd::Ref<game::AudioCueSO>(Cue(cue));
    c->_playOnStart = playOnStart;
    c->_audioCueEventChannel = vd::Ref<game::AudioCueEventChannelSO>(Sfx());
    c->_audioConfiguration = vd::Ref<game::AudioConfigurationSO>(Config2D());
    o->SetActive(true);
    return c;
  };
  game::AudioCue* looping = make("Looping", "Loop", true);
  game::AudioCue* cancelled = make("Cancelled", "Shot", true);
  // The play is due one second after the start. Disabling one component at 0.5 s falls inside that
  // wait; the checks at 0.9 s and 1.1 s bracket the moment for the other.
  Seconds(0.5);
  cancelled->GetObject().SetActive(false);
  Seconds(0.4);
  EXPECT_EQ(Waiting(), 10) << "not yet";
  Seconds(0.2);
  EXPECT_EQ(Waiting(), 9) << "one second after its first frame";
  EXPECT_EQ(looping->controlKey.Value, 0);
  cancelled->GetObject().SetActive(true);
  Seconds(2.0);
  EXPECT_EQ(Waiting(), 9) << "a play cancelled by disabling stays cancelled";
  EXPECT_NEAR(Out(), kLoop, kEps);

  // The component stops the key it holds before it plays again. Without that the first loop would
  // run on with its key lost: 8 emitters waiting and a level of 0.5.
  looping->PlayAudioCue();
  Frames(2);
  EXPECT_EQ(Waiting(), 9) << "the previous loop was stopped first";
  EXPECT_NEAR(Out(), kLoop, kEps);
  EXPECT_EQ(looping->controlKey.Value, 1);

  looping->StopAudioCue();
  EXPECT_EQ(looping->controlKey.Value, 1) << "a stop that worked keeps the key";
  looping->StopAudioCue();
  EXPECT_EQ(looping->controlKey, AudioCueKey::Invalid) << "a stop that found nothing forgets it";
  int stops = 0;
  // Added beside the manager's own handler only now, so it counts just the stops raised after the
  // key was forgotten.
  Sfx()->OnAudioCueStopRequested.Add([&](AudioCueKey) {
    ++stops;
    return false;
  });
  looping->StopAudioCue();
  looping->FinishAudioCue();
  EXPECT_EQ(stops, 0) << "nothing more is raised";
}

TEST_F(AudioGameTest, EveryEntryOfThePlayerIntoACueTriggerPlaysItAndOtherTagsDoNot) {
  Start();
  // The trigger sits at the origin and the bodies wait 5 units to either side, well clear of it.
  // They differ only in place, name and tag, so the tag alone can decide whether the cue plays.
  f.WriteScene("Contact", R"({"objects": [
    {"id": "cue", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]},
      {"type": "AudioCue", "_audioCue": "assets/t/Shot.json", "_audioCueEventChannel": "assets/channels/AudioCueSFX.json",
       "_audioConfiguration": "assets/audio/Audio2D.json"},
      {"type": "AudioCueOnContact"}]},
    {"id": "player", "name": "player", "tag": "Player", "transform": {"position": [5, 0, 0]},
     "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 1, 1]}]},
    {"id": "voxel", "name": "voxel", "tag": "Voxel", "transform": {"position": [-5, 0, 0]},
     "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 1, 1]}]}
  ]})");
  ASSERT_NE(f.LoadScene("Contact"), nullptr);
  auto find = [&](const char* name) -> vd::SceneObject* {
    for (auto* o : f.GetEngine().Objects().AllObjects()) {
      if (o->Name() == name) return o;
    }
    return nullptr;
  };
  int plays = 0;
  // Counts requests at the channel, so the result does not depend on how long a cue sounds or how
  // many emitters it takes.
  Sfx()->OnAudioCuePlayRequested.Add([&](game::AudioCueSO*, game::AudioConfigurationSO*, vd::Vec3) {
    ++plays;
    return AudioCueKey::Invalid;
  });
  auto enterTwice = [&](vd::SceneObject* body) {
    ASSERT_NE(body, nullptr);
    const vd::Vec3 home = body->GetTransform().Position();
    // The body has to leave fully before it comes back, or the second overlap would not be a new
    // entry. Frames run after each move so that the physics sees both positions.
    for (int entry = 0; entry < 2; ++entry) {
      body->GetTransform().SetPosition({0, 0, 0});
      f.Runner().Frames(2, 0.02);
      body->GetTransform().SetPosition(home);
      f.Runner().Frames(2, 0.02);
    }
  };
  // The voxel goes first while the count is still 0, so the 2 expected afterwards can come only
  // from the player.
  enterTwice(find("voxel"));
  EXPECT_EQ(plays, 0) << "another tag plays nothing";
  enterTwice(find("player"));
  EXPECT_EQ(plays, 2) << "every entry of the player plays the cue again";
}

}  // namespace
}  // namespace audiogame
