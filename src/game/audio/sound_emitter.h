// Sound emitters: pooled objects with one audio source that play one clip at a time (a sound
// effect at a place, or the music with fades), and the vault that records which emitters
// belong to which playing cue.
#pragma once

#include "engine/asset/asset_store.h"
#include "engine/audio/audio_source.h"
#include "engine/core/multicast.h"
#include "engine/tween/tween.h"
#include "game/audio/audio_cue.h"
#include "game/core/pool.h"

#include <vector>

namespace game {

class SoundEmitter : public vd::Component {
  VD_TYPE(SoundEmitter, vd::Component)
 public:
  // Told when this emitter has finished its sound. One handler may be added several times;
  // each addition is called.
  vd::Multicast<SoundEmitter*> OnSoundFinishedPlaying;

  // From the beginning; a clip that does not loop notifies once its length has passed in
  // game time and that frame has ended. Without settings the source keeps the ones it has.
  void PlayAudioClip(vd::AudioClip* clip, const AudioConfigurationSO* settings, bool hasToLoop, vd::Vec3 position);
  // Loops the clip at the origin from `startTime` (from 0 when the clip is shorter), its
  // volume rising from 0 to 1 over `duration` whatever the configuration says.
  void FadeMusicIn(vd::AudioClip* musicClip, const AudioConfigurationSO* settings, float duration, float startTime);
  // Fades to silence and then notifies; answers the play position at the call. It goes on
  // playing silently: the listener hands it back.
  float FadeMusicOut(float duration);
  // A looping clip plays to its end once more, then notifies; a clip that does not loop
  // already has its notification coming.
  void Finish();

  bool IsPlaying() const;
  bool IsLooping() const;
  vd::AudioClip* GetClip() const;
  vd::AudioSource* Source() const { return _audioSource.Get(); }

  void Stop();
  void Pause();
  // Goes on from where a pause held it; a stopped source starts again.
  void Resume();
  void NotifyBeingDone();

 protected:
  void OnCreate() override;
  // Back in the pool: a fade still running would notify for a sound that is no longer ours.
  void OnDisable() override;

 private:
  vd::Routine FinishedPlaying(float seconds);
  void StartFinishedWait(float seconds);

  vd::Ref<vd::AudioSource> _audioSource;
  vd::RoutineHandle _finishedWait;
  vd::TweenHandle _fade;
};

// The playing sound-effect cues: keys and their emitters, at the same index, oldest first.
class SoundEmitterVault {
 public:
  AudioCueKey GetKey(AudioCueSO* cue);
  AudioCueKey Add(AudioCueSO* cue, std::vector<vd::Ref<SoundEmitter>> emitters);
  void Add(AudioCueKey key, std::vector<vd::Ref<SoundEmitter>> emitters);
  // The emitters of the first entry with this key; false (and none) when there is none.
  bool Get(const AudioCueKey& key, std::vector<vd::Ref<SoundEmitter>>& emitters) const;
  bool Remove(const AudioCueKey& key);
  bool RemoveAt(int index);
  // An emitter that finished leaves its entry; the entry goes once none of its emitters is
  // left, so a later request with that key finds nothing instead of an emitter the pool has
  // handed to another sound. False when no entry holds it.
  bool Forget(const SoundEmitter* emitter);

  int Count() const { return static_cast<int>(_emittersKey.size()); }
  const std::vector<AudioCueKey>& Keys() const { return _emittersKey; }

 private:
  int _nextUniqueKey = 0;
  std::vector<AudioCueKey> _emittersKey;
  std::vector<std::vector<vd::Ref<SoundEmitter>>> _emittersList;
};

class SoundEmitterFactorySO : public FactorySO<SoundEmitter> {
  VD_TYPE(SoundEmitterFactorySO, FactorySO<SoundEmitter>)
 public:
  static void Describe(vd::TypeBuilder<SoundEmitterFactorySO>& t);
  // The emitter's object: a SoundEmitter and its audio source.
  vd::Ref<vd::Prefab> emitterTemplate;
  SoundEmitter* Create() override;
};

class SoundEmitterPoolSO : public ComponentPoolSO<SoundEmitter> {
  VD_TYPE(SoundEmitterPoolSO, ComponentPoolSO<SoundEmitter>)
 public:
  static void Describe(vd::TypeBuilder<SoundEmitterPoolSO>& t);
  vd::Ref<SoundEmitterFactorySO> _factory;
  IFactory<SoundEmitter>* GetFactory() const override { return _factory.Get(); }
  // Only a sound-emitter factory is kept; anything else leaves the pool without one.
  void SetFactory(IFactory<SoundEmitter>* factory) override {
    _factory = vd::Ref<SoundEmitterFactorySO>(dynamic_cast<SoundEmitterFactorySO*>(factory));
  }
};

}  // namespace game
