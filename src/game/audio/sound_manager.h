// The senders of audio requests: the sound manager (screens play effects by name), the music
// player (game-flow channels become music requests) and the cue components that scenes place
// (a cue at its own position, and one set off by a body entering a trigger).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/audio/audio_cue.h"
#include "game/core/event_channels.h"
#include "game/core/serialized_dictionary.h"
#include "game/core/singleton.h"

#include <string>

namespace game {

VD_ENUM(TypeSound, int, SBG_InGame, SBG_Menu, SFX_Break, SFX_Buy, SFX_CarStartMove, SFX_Click, SFX_Die,
        SFX_DoubleBlockAppear, SFX_FootStep_1, SFX_Gun, SFX_HitInOtherShape, SFX_Jump, SFX_KirbyVoice, SFX_Lose,
        SFX_MoveLeftRight, SFX_Scroll, SFX_Transfomer, SFX_WarningBoxJump, SFX_WaterClosetAttack, SFX_WheelAttack,
        SFX_Win, SFX_FootStep_2, SFX_CollectCoin, SFX_CarUseSkill, SFX_AttackEnemy, SFX_AttackBoss, SFX_PreWin)

struct SoundDataDictionary : SerializedDictionary<TypeSound, vd::Ref<AudioCueSO>> {};

class SoundManager : public Singleton<SoundManager> {
  VD_TYPE(SoundManager, Singleton<SoundManager>)
 public:
  static void Describe(vd::TypeBuilder<SoundManager>& t);

  vd::Ref<AudioCueEventChannelSO> _playSFXOn;
  vd::Ref<AudioConfigurationSO> _audioConfig;     // two-dimensional sounds
  vd::Ref<AudioConfigurationSO> _audioConfig_3D;  // positional sounds
  SoundDataDictionary _mapper;

  // Each raises a play request on the sound-effect channel and answers its key
  // (AudioCueKey::Invalid when nobody listens, or for a sound without a cue).
  AudioCueKey PlaySFX(AudioCueSO* audioCueSO);
  AudioCueKey PlaySFX(TypeSound typeSound);
  AudioCueKey PlaySFX(TypeSound typeSound, AudioConfigurationSO* audioConfig);
  AudioCueKey PlaySFX(TypeSound typeSound, vd::Vec3 position);
  void StopSFX(AudioCueKey key);
  // SFX_Click, unless it was played so already in this frame.
  void PlayClickOncePerFrame();
  // One clip once on the manager's own source, untracked; nothing while sound is off.
  void PlayOnShootSFX(TypeSound typeSound);

  // The cue of a sound; none (with a warning) when the map has none for it.
  AudioCueSO* CueOf(TypeSound typeSound) const;

 protected:
  void OnCreate() override;

 private:
  AudioCueKey Raise(AudioCueSO* cue, AudioConfigurationSO* config, vd::Vec3 position);
  vd::Ref<vd::AudioSource> _audioSource;
  unsigned long long _clickFrame = ~0ull;
};

class MusicPlayer : public vd::Component {
  VD_TYPE(MusicPlayer, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<MusicPlayer>& t);

  vd::Ref<AudioCueSO> _audioCueHome;
  vd::Ref<AudioCueSO> _audioCueInGame;
  vd::Ref<AudioConfigurationSO> _audioConfig;
  vd::Ref<AudioCueEventChannelSO> _playMusicOn;
  vd::Ref<VoidEventChannelSO> _onGameStart;
  vd::Ref<VoidEventChannelSO> _onGameEnd;
  vd::Ref<VoidEventChannelSO> _onGameReload;
  vd::Ref<VoidEventChannelSO> _onGameRevive;
  vd::Ref<VoidEventChannelSO> _onMenuReady;
  vd::Ref<VoidEventChannelSO> _onLoadGamePlay;
  AudioCueKey _keyMXInGame;

  void OnGameStart();
  void OnGameEnd();
  void OnGameReload();
  void OnGameRevive();
  void OnMenuReady();
  void OnLoadGamePlay();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioCueKey Play(AudioCueSO* cue);
  bool MusicChannel() const;
};

class AudioCue : public vd::Component {
  VD_TYPE(AudioCue, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<AudioCue>& t);

  vd::Ref<AudioCueSO> _audioCue;
  bool _playOnStart = false;
  vd::Ref<AudioCueEventChannelSO> _audioCueEventChannel;
  vd::Ref<AudioConfigurationSO> _audioConfiguration;
  AudioCueKey controlKey;

  // A looping cue played again stops its previous play first, which would otherwise loop on
  // with its key lost.
  void PlayAudioCue();
  void StopAudioCue();
  void FinishAudioCue();

 protected:
  void OnFirstFrame() override;
  void OnDisable() override;

 private:
  vd::Routine PlayDelayed();
};

class AudioCueOnContact : public vd::Component {
  VD_TYPE(AudioCueOnContact, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<AudioCueOnContact>& t);
  std::string _tagToDetect = "Player";

 protected:
  void OnTriggerContact(vd::Collider& other) override;
};

}  // namespace game
