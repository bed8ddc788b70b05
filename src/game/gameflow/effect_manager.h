// EffectManager: a pool of visual effects by type. It shows an effect at a position and hides
// it again after a time; one idle copy of each type always stays as the model for new copies,
// so the pool grows when more effects of a type show at once. Nothing in the running game asks
// for effects; a scene that carries the manager still prepares its pool.
//
// HapticManager: the vibration switch is stored, but nothing vibrates.
//
// GameStateSO: a data asset that remembers a current and a previous GameState.
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/math.h"
#include "engine/object/scene_object.h"
#include "engine/routine/routine.h"
#include "game/core/singleton.h"

#include <deque>
#include <map>
#include <vector>

namespace game {

VD_ENUM(TypeEffect, int, Eff_Step_Run, Eff_Wheel_Attack, Eff_Warning_Box_Skill, Eff_Collect_Coin, Eff_Obstacle_Gun_Shot,
        Eff_Obstacle_Bullet_Broken, Eff_Boss_Throw_Bomb_To_Ground, Eff_Enemy_Dead, Eff_Block_Volume_Broken_1,
        Eff_Block_Volume_Broken_2, Eff_Transform, Eff_Kirby_Die, Eff_DoubleBlock_Broken, Eff_JumpNormal)

struct EffectObject {
  VD_STRUCT(EffectObject)
 public:
  static void Describe(vd::TypeBuilder<EffectObject>& t);
  TypeEffect Type = TypeEffect::Eff_Step_Run;
  vd::Ref<vd::SceneObject> Obj;
  int CountInit = 0;
};

class EffectManager : public Singleton<EffectManager> {
  VD_TYPE(EffectManager, Singleton<EffectManager>)
 public:
  static void Describe(vd::TypeBuilder<EffectManager>& t);
  // Fewer copies than this at creation are raised to it.
  static constexpr int kMinCopies = 2;

  void Init();
  vd::SceneObject* PlayEffect(TypeEffect type, vd::Vec3 pos, float time);
  void HideEffectAll();

  const std::vector<EffectObject>& Effects() const { return _effects; }
  // Idle copies of a type; 0 for a type without a queue.
  int IdleCount(TypeEffect type) const;
  int ShowingCount() const { return static_cast<int>(_effectShowings.size()); }

 protected:
  void OnCreate() override;

 private:
  vd::Routine WatingHideEffect(TypeEffect type, vd::Ref<vd::SceneObject> effect, float time);

  std::vector<EffectObject> _effects;
  std::map<TypeEffect, std::deque<vd::Ref<vd::SceneObject>>> _mapper;
  std::vector<vd::Ref<vd::SceneObject>> _effectShowings;
};

class HapticManager : public Singleton<HapticManager> {
  VD_TYPE(HapticManager, Singleton<HapticManager>)
};

VD_ENUM(GameState, int, Gameplay, Pause, Inventory, Dialogue, Cutscene, LocationTransition, Combat)

class GameStateSO : public vd::DataAsset {
  VD_TYPE(GameStateSO, vd::DataAsset)
 public:
  static void Describe(vd::TypeBuilder<GameStateSO>& t);

  GameState CurrentGameState() const { return _currentGameState; }
  GameState PreviousGameState() const { return _previousGameState; }
  void UpdateGameState(GameState newGameState);
  void ResetToPreviousGameState() { _currentGameState = _previousGameState; }

 private:
  GameState _currentGameState = GameState::Gameplay;
  GameState _previousGameState = GameState::Gameplay;
};

}  // namespace game
