// Sound emitters from the authored pool, played directly: when they tell that they are done,
// their fades, and the vault of playing cues.
#include "audio_game_fixture.h"

#include "engine/time/time.h"

namespace audiogame {
namespace {

using game::AudioCueKey;
using game::SoundEmitter;
using game::SoundEmitterVault;

// Adds two short clips to the audio fixture, one of 2 s and one of 10 s, and records how often and
// when the emitters taken from the pool say they are done. The count is shared by all emitters a
// test takes.
class Emitters : public AudioGameTest {
 protected:
  Emitters() {
    f.WriteContent("audio/two.wav", audio_tests::DcWav(0.2f, 2.0));
    f.WriteContent("audio/ten.wav", audio_tests::DcWav(0.2f, 10.0));
  }
  vd::AudioClip* Clip(const char* name) { return Asset<vd::AudioClip>(std::string("audio/") + name + ".wav"); }
  // Each call subscribes one more handler. An emitter that goes back to the pool and is taken
  // again would count twice if its old handler were still there.
  SoundEmitter* Take() {
    SoundEmitter* e = Pool()->Request();
    EXPECT_NE(e, nullptr);
    e->OnSoundFinishedPlaying.Add([this](SoundEmitter*) {
      ++done;
      doneAt = vd::Time::RealNow();
    });
    return e;
  }
  int done = 0;
  double doneAt = -1;
};

TEST_F(Emitters, AClipThatDoesNotLoopTellsItIsDoneAfterItsLengthInGameTime) {
  struct Case {
    const char* what;
    float timeScale;
    double realSeconds;
  };
  // Two seconds of game time last 2 / 0.5 = 4 real seconds at half speed, which is why the handler
  // notes real time.
  for (const Case& c : {Case{"at time scale 1", 1.0f, 2.0}, Case{"at time scale 0.5", 0.5f, 4.0}}) {
    SCOPED_TRACE(c.what);
    done = 0;
    f.GetEngine().Clock().SetTimeScale(c.timeScale);
    Frames(1);
    SoundEmitter* e = Take();
    const double start = vd::Time::RealNow();
    e->PlayAudioClip(Clip("two"), Config2D(), false, vd::Vec3(0));
    f.Runner().RunUntil([&] { return done > 0; }, 600);
    EXPECT_EQ(done, 1);
    // The tolerance is about 0.042 s, since the end can only be noticed on a frame.
    EXPECT_NEAR(doneAt - start, c.realSeconds, 2.5 / 60);
    Frames(30);
    EXPECT_EQ(done, 1) << "once";
    // Cleared before the return, as the next round may get this same emitter and adds its own
    // handler.
    e->OnSoundFinishedPlaying.Clear();
    Pool()->Return(e);
  }
}

TEST_F(Emitters, FinishLetsALoopPlayToItsEndOnceAndChangesNothingOnAClipThatDoesNotLoop) {
  SoundEmitter* e = Take();
  e->PlayAudioClip(Clip("ten"), Config2D(), true, vd::Vec3(0));
  Seconds(3.0);
  e->Finish();
  EXPECT_FALSE(e->IsLooping());
  // 3.0 + 6.9 = 9.9 s, just short of the clip's end at 10 s; the 0.2 s that follow carry it past.
  Seconds(6.9);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(e->IsPlaying());
  Seconds(0.2);
  EXPECT_EQ(done, 1) << "seven seconds after the finish";
  Seconds(1.0);
  EXPECT_FALSE(e->IsPlaying()) << "it did not loop again";

  // The handler added by Take is still subscribed, so only the count starts again for the second
  // clip.
  done = 0;
  e->PlayAudioClip(Clip("two"), Config2D(), false, vd::Vec3(0));
  Seconds(1.0);
  e->Finish();
  Seconds(1.1);
  EXPECT_EQ(done, 1) << "at its own end, once";
}

TEST_F(Emitters, MusicFadesInFromItsStartTimeToFullVolumeWhateverTheConfiguration) {
  auto* quiet = f.GetEngine().Assets().Create<game::AudioConfigurationSO>("quiet");
  // Half volume here shows that the fade ends at 1.0 and not at the configured volume.
  quiet->Volume = 0.5f;
  quiet->SpatialBlend = 0.0f;
  struct Case {
    float startTime;
    float position;
  };
  SoundEmitter* e = Take();
  // A start time of 30 is expected to begin at 0, while 12 is kept as the position.
  for (const Case& c : {Case{30.0f, 0.0f}, Case{12.0f, 12.0f}}) {
    SCOPED_TRACE(c.startTime);
    e->FadeMusicIn(Asset<vd::AudioClip>("audio/music.wav"), quiet, 1.0f, c.startTime);
    EXPECT_FLOAT_EQ(e->Source()->Volume(), 0.0f);
    EXPECT_NEAR(e->Source()->PlayPosition(), c.position, 1e-3);
    EXPECT_TRUE(e->IsLooping());
    Frames(1);
    // One frame into a fade of one second, the output must still be under a tenth of the full
    // level.
    EXPECT_LT(Out(), kMusic * 0.1f);
    Seconds(1.05);
    EXPECT_FLOAT_EQ(e->Source()->Volume(), 1.0f);
    EXPECT_NEAR(Out(), kMusic, kMusic * 1e-3);
  }
  EXPECT_EQ(done, 0) << "a fade-in tells nothing";
}

TEST_F(Emitters, AFadeOutAnswersThePlayPositionAndTellsOnceWhenSilent) {
  SoundEmitter* e = Take();
  e->FadeMusicIn(Asset<vd::AudioClip>("audio/music.wav"), Config2D(), 0.1f, 0.0f);
  Seconds(1.5);
  const float at = e->Source()->PlayPosition();
  // The answer is the position at the moment of the call, which lets a caller resume the track
  // from there later.
  EXPECT_NEAR(e->FadeMusicOut(2.0f), at, 1e-6);
  Seconds(1.0);
  EXPECT_GT(e->Source()->Volume(), 0.0f);
  EXPECT_EQ(done, 0);
  Seconds(1.1);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(e->Source()->Volume(), 0.0f);
  Seconds(2.0);
  EXPECT_EQ(done, 1);
}

TEST_F(Emitters, AnEmitterBackInThePoolSendsNoLateNotification) {
  SoundEmitter* shot = Take();
  shot->PlayAudioClip(Clip("two"), Config2D(), false, vd::Vec3(0));
  SoundEmitter* music = Take();
  music->FadeMusicIn(Asset<vd::AudioClip>("audio/music.wav"), Config2D(), 0.1f, 0.0f);
  Frames(10);
  music->FadeMusicOut(1.0f);
  Pool()->Return(shot);
  Pool()->Return(music);
  // Three seconds outlast both the 2 s clip and the 1 s fade, so a wait or fade that survived the
  // return would have been counted by now.
  Seconds(3.0);
  EXPECT_EQ(done, 0) << "neither its wait nor its fade outlives the return";
  EXPECT_EQ(Out(), 0.0f);
}

TEST(EmitterVault, KeysOnlyGrowAndAnEntryGoesWithItsLastEmitter) {
  fixtures::EngineFixture f;
  auto* cue = f.GetEngine().Assets().Create<game::AudioCueSO>("cue");
  std::vector<SoundEmitter*> emitters;
  for (int i = 0; i < 3; ++i) {
    vd::SceneObject* o = vd::CreateObject("e");
    o->AddComponent<vd::AudioSource>();
    emitters.push_back(o->AddComponent<SoundEmitter>());
  }
  SoundEmitterVault vault;
  const AudioCueKey a = vault.Add(cue, {vd::Ref<SoundEmitter>(emitters[0])});
  const AudioCueKey b = vault.Add(cue, {vd::Ref<SoundEmitter>(emitters[1]), vd::Ref<SoundEmitter>(emitters[2])});
  EXPECT_EQ(a.Value, 0);
  EXPECT_EQ(b.Value, 1);
  EXPECT_TRUE(vault.Remove(a));
  EXPECT_FALSE(vault.Remove(a)) << "removed already";
  // An empty list of emitters still uses up a key, and key 0, free since the removal, is not
  // handed out again.
  EXPECT_EQ(vault.Add(cue, {}).Value, 2) << "never reused";

  std::vector<vd::Ref<SoundEmitter>> got;
  EXPECT_FALSE(vault.Get(a, got));
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(vault.Get(b, got));
  EXPECT_EQ(got.size(), 2u);

  EXPECT_TRUE(vault.Forget(emitters[1]));
  EXPECT_TRUE(vault.Get(b, got)) << "one of its emitters still plays";
  // A forgotten emitter leaves an empty reference in its place, so whoever reads the list has to
  // check each one before using it.
  EXPECT_FALSE(got[0]);
  EXPECT_TRUE(vault.Forget(emitters[2]));
  EXPECT_FALSE(vault.Get(b, got)) << "gone with its last emitter";
  EXPECT_FALSE(vault.Forget(emitters[2]));
  EXPECT_FALSE(vault.RemoveAt(-1));
}

TEST_F(Emitters, ThePoolKeepsOnlyASoundEmitterFactory) {
  game::SoundEmitterPoolSO* pool = Pool();
  ASSERT_NE(pool->GetFactory(), nullptr) << "authored";
  // Implements the factory interface but is not a SoundEmitterFactorySO. Setting it clears the
  // pool's factory; the authored one does not stay in place.
  struct Other : game::IFactory<SoundEmitter> {
    SoundEmitter* Create() override { return nullptr; }
  } other;
  pool->SetFactory(&other);
  EXPECT_EQ(pool->GetFactory(), nullptr);
  auto* factory = Asset<game::SoundEmitterFactorySO>("assets/audio/SoundEmitterFactory.json");
  pool->SetFactory(factory);
  EXPECT_EQ(pool->GetFactory(), factory);
  SoundEmitter* e = pool->Request();
  ASSERT_NE(e, nullptr);
  EXPECT_NE(e->Source(), nullptr);
  // With this off, activating a pooled emitter does not by itself start its source.
  EXPECT_FALSE(e->Source()->PlayOnEnable());
}

}  // namespace
}  // namespace audiogame
