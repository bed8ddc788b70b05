// A headless engine with the game's audio set up as the persistent scene sets it up (the
// authored mixer, configurations, channels and emitter pool), but with cues of constant
// signals, so that what the null device mixes reads back as exact levels:
//   Shot  two groups, 0.1 for 0.5 s and 0.2 for 1 s       (SFX_Click)
//   Loop  looping, 0.25 for 1 s                             (SFX_Break)
//   Music 0.2 for 20 s, Home 0.3 for 20 s                   (the music player's tracks)
#pragma once

#include "engine/asset/asset_store.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_module.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/audio/wav_bytes.h"
#include "fixtures/engine_fixture.h"
#include "game/audio/audio_manager.h"
#include "game/audio/sound_manager.h"
#include "game/data/data_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace audiogame {

// Writes waves, cues and two scenes into a temporary engine's content, then loads them in the
// order the audio depends on. The constructor lays down everything fixed; Start adds the audio
// scene, which carries a per-test volume, and brings both scenes up. After that a test raises
// requests on the channel assets, lets frames run, and reads the result from three sides: the mix
// levels, the mixer parameters and the pool's waiting list. Since each clip is a constant signal,
// sounds playing together add up to the plain sum of these levels.
inline constexpr float kShotA = 0.1f, kShotB = 0.2f, kLoop = 0.25f, kMusic = 0.2f, kHome = 0.3f;

class AudioGameTest : public ::testing::Test {
 protected:
  // Only content is written here and no scene is loaded, so a test can still change musicVolume
  // before it calls Start.
  AudioGameTest() {
    using audio_tests::DcWav;
    f.WriteContent("audio/a.wav", DcWav(kShotA, 0.5));
    f.WriteContent("audio/b.wav", DcWav(kShotB, 1.0));
    f.WriteContent("audio/loop.wav", DcWav(kLoop, 1.0));
    f.WriteContent("audio/music.wav", DcWav(kMusic, 20.0));
    f.WriteContent("audio/home.wav", DcWav(kHome, 20.0));
    // Two groups of one clip each make one play take two emitters, which end at different times:
    // 0.5 s and 1 s.
    f.WriteContent("assets/t/Shot.json", R"({"type": "AudioCueSO", "_audioClipGroups": [
      {"audioClips": ["audio/a.wav"]}, {"audioClips": ["audio/b.wav"]}]})");
    f.WriteContent(
        "assets/t/Loop.json",
        R"({"type": "AudioCueSO", "looping": true, "_audioClipGroups": [{"audioClips": ["audio/loop.wav"]}]})");
    f.WriteContent(
        "assets/t/Music.json",
        R"({"type": "AudioCueSO", "looping": true, "_audioClipGroups": [{"audioClips": ["audio/music.wav"]}]})");
    f.WriteContent(
        "assets/t/Home.json",
        R"({"type": "AudioCueSO", "looping": true, "_audioClipGroups": [{"audioClips": ["audio/home.wav"]}]})");
    f.WriteScene("Data", R"({"objects": [{"id": "data", "components": [{"type": "DataManager"}]}]})");
  }

  // Loads the progress record, lets the test set its switches, then the audio.
  void Start(bool isMusic = true, bool isSound = true) {
    // Written here and not in the constructor because it embeds musicVolume. The mapper pairs its
    // two lists by index, so SFX_Click plays Shot and SFX_Break plays Loop. The initial size of 10
    // is the number the tests count emitters down from.
    f.WriteScene("Audio", R"({"objects": [
      {"id": "audio", "name": "AudioManager", "components": [{"type": "AudioManager",
        "_pool": "assets/audio/SoundEmitterPool.json", "_initialSize": 10,
        "_SFXEventChannel": "assets/channels/AudioCueSFX.json", "_musicEventChannel": "assets/channels/AudioCueMusic.json",
        "_soundSettingEventChannel": "assets/channels/SoundSwitch.json",
        "_musicSettingEventChannel": "assets/channels/MusicSwitch.json",
        "audioMixer": "assets/audio/AudioMixer.json", "_musicVolume": )" +
                              std::to_string(musicVolume) + R"(}]},
      {"id": "sound", "name": "SoundManager", "components": [
        {"type": "AudioSource", "playOnEnable": false, "outputGroup": "assets/audio/AudioMixer.json#SFX"},
        {"type": "SoundManager", "_playSFXOn": "assets/channels/AudioCueSFX.json",
         "_audioConfig": "assets/audio/Audio2D.json", "_audioConfig_3D": "assets/audio/Audio3D.json",
         "_mapper": {"keyData": ["SFX_Click", "SFX_Break"], "valueData": ["assets/t/Shot.json", "assets/t/Loop.json"]}}]},
      {"id": "music", "name": "MusicPlayer", "components": [{"type": "MusicPlayer",
        "_audioCueHome": "assets/t/Home.json", "_audioCueInGame": "assets/t/Music.json",
        "_audioConfig": "assets/audio/AudioMusic.json", "_playMusicOn": "assets/channels/AudioCueMusic.json",
        "_onGameStart": "assets/channels/GameStart.json", "_onGameEnd": "assets/channels/GameEnd.json",
        "_onGameReload": "assets/channels/GameReload.json", "_onGameRevive": "assets/channels/GameRevive.json",
        "_onMenuReady": "assets/channels/MenuReady.json", "_onLoadGamePlay": "assets/channels/GamePlayLoad.json"}]}
    ]})");
    // The data scene has to come first: the two switches below are set on its DataManager, and
    // they must hold their values before the audio scene starts. An ASSERT that fails here leaves
    // only Start, and the calling test runs on.
    ASSERT_NE(f.LoadScene("Data"), nullptr);
    ASSERT_TRUE(game::DataManager::I());
    game::DataManager::I()->SaveData().IsMusic = isMusic;
    game::DataManager::I()->SaveData().IsSound = isSound;
    ASSERT_NE(f.LoadScene("Audio"), nullptr);
    // The first frame lets the manager apply the switches and volumes to the mixer, so tests see
    // the settled state.
    Frames(1);
    ASSERT_NE(Manager(), nullptr);
  }

  template <class T>
  T* Asset(const std::string& path) {
    // Loading a path the scene also names gives the same shared object, which is why an event
    // raised through these helpers reaches the scene's components.
    return f.GetEngine().Assets().Load<T>(path);
  }
  game::AudioCueEventChannelSO* Sfx() {
    return Asset<game::AudioCueEventChannelSO>("assets/channels/AudioCueSFX.json");
  }
  game::AudioCueEventChannelSO* MusicChannel() {
    return Asset<game::AudioCueEventChannelSO>("assets/channels/AudioCueMusic.json");
  }
  game::VoidEventChannelSO* Flow(const std::string& name) {
    return Asset<game::VoidEventChannelSO>("assets/channels/" + name + ".json");
  }
  game::BoolEventChannelSO* Switch(const std::string& name) {
    return Asset<game::BoolEventChannelSO>("assets/channels/" + name + ".json");
  }
  game::AudioCueSO* Cue(const std::string& name) { return Asset<game::AudioCueSO>("assets/t/" + name + ".json"); }
  game::AudioConfigurationSO* Config2D() { return Asset<game::AudioConfigurationSO>("assets/audio/Audio2D.json"); }
  game::SoundEmitterPoolSO* Pool() { return Asset<game::SoundEmitterPoolSO>("assets/audio/SoundEmitterPool.json"); }
  vd::AudioMixer* Mixer() { return Asset<vd::AudioMixer>("assets/audio/AudioMixer.json"); }
  game::AudioManager* Manager() { return vd::FindByType<game::AudioManager>(); }

  game::AudioCueKey PlaySfx(const std::string& cue) {
    // Goes through the channel and not the manager, so the subscription is tested too. The key
    // returned is the handler's answer.
    return Sfx()->RaisePlayEvent(Cue(cue), Config2D(), vd::Vec3(0.0f));
  }

  vd::AudioModule& Audio() { return *f.GetEngine().Module<vd::AudioModule>(); }
  // Peak of what was mixed over the last frame, in all and per group.
  float Out() { return Audio().OutputLevel().peak; }
  // Measured after the group's own gain: a group muted by its switch reads exactly 0 here, though
  // its sources still run.
  float GroupOut(const char* group) { return Audio().GroupLevel(Mixer()->FindGroup(group)).peak; }
  float Param(const char* name) {
    float db = 0;
    // A missing parameter fails the test here; the 0 returned then would otherwise pass for full
    // volume.
    EXPECT_TRUE(Mixer()->GetParameter(name, db)) << name;
    return db;
  }

  // Cast to int so that it compares with plain literals and can be subtracted from without
  // unsigned wrap-around.
  int Waiting() { return static_cast<int>(Pool()->Available.size()); }
  // True when no emitter waits in the pool twice.
  bool NoneTwice() {
    auto& a = Pool()->Available;
    // Compares each pair once, 45 pairs for a full pool of 10. A count alone could hide an emitter
    // returned twice while another is lost.
    for (size_t i = 0; i < a.size(); ++i) {
      for (size_t j = i + 1; j < a.size(); ++j) {
        if (a[i] == a[j]) return false;
      }
    }
    return true;
  }

  void Frames(int n) { f.Frames(n); }
  // Frames until `seconds` of game time have passed.
  void Seconds(double seconds) { f.Runner().AdvanceGameTime(seconds); }

  // Read once, when Start writes the audio scene; a later change has no effect.
  float musicVolume = 1.0f;
  fixtures::EngineFixture f;
};

}  // namespace audiogame
