/*
 * Keeps a queue of idle copies for each effect type and lends them out for a limited time. Init
 * fills the queues at creation, PlayEffect takes or clones a copy, and WatingHideEffect returns it
 * to its queue when the time is up. A copy is therefore either idle in _mapper or listed in
 * _effectShowings while its routine waits.
 */
#include "game/gameflow/effect_manager.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace game {

void EffectObject::Describe(vd::TypeBuilder<EffectObject>& t) {
  t.Field("Type", &EffectObject::Type);
  t.Field("Obj", &EffectObject::Obj);
  t.Field("CountInit", &EffectObject::CountInit);
}
VD_REGISTER(EffectObject)

void EffectManager::Describe(vd::TypeBuilder<EffectManager>& t) {
  t.Field("_effects", &EffectManager::_effects);
  t.Method("HideEffectAll", &EffectManager::HideEffectAll);
}
VD_REGISTER(EffectManager)
VD_REGISTER(HapticManager)

void EffectManager::OnCreate() {
  Singleton::OnCreate();
  Init();
}

void EffectManager::Init() {
  for (EffectObject& entry : _effects) {
    // The queue is created even when the entry has no object; it then stays empty and PlayEffect
    // returns null. Two entries of one type add their copies to the same queue.
    auto& queue = _mapper[entry.Type];
    entry.CountInit = std::max(entry.CountInit, kMinCopies);
    vd::SceneObject* model = entry.Obj.Get();
    if (!model) {
      vd::Log::Warning("EffectManager '{}': an effect of type {} has no object", GetObject().Name(),
                       vd::EnumName(entry.Type));
      continue;
    }
    for (int i = 0; i < entry.CountInit; ++i) {
      vd::SceneObject* copy = vd::Clone(*model, &GetTransform());
      copy->SetActive(false);
      queue.push_back(vd::Ref<vd::SceneObject>(copy));
    }
  }
}

int EffectManager::IdleCount(TypeEffect type) const {
  auto it = _mapper.find(type);
  return it == _mapper.end() ? 0 : static_cast<int>(it->second.size());
}

vd::SceneObject* EffectManager::PlayEffect(TypeEffect type, vd::Vec3 pos, float time) {
  auto it = _mapper.find(type);
  if (it == _mapper.end() || it->second.empty() || !it->second.front()) {
    vd::Log::Warning("EffectManager '{}': no effect of type {} to play", GetObject().Name(), vd::EnumName(type));
    return nullptr;
  }
  auto& queue = it->second;
  vd::SceneObject* effect;
  // With two copies, the first play takes one and a second play clones the other; after both
  // return, the queue holds three.
  if (queue.size() >= 2) {
    effect = queue.front().Get();
    queue.pop_front();
    effect->SetActive(true);
  } else {
    // The last copy stays as the model of new ones.
    effect = vd::Clone(*queue.front().Get(), &GetTransform());
    effect->SetActive(true);
  }
  effect->GetTransform().SetPosition(pos);
  StartRoutine(WatingHideEffect(type, vd::Ref<vd::SceneObject>(effect), time));
  return effect;
}

vd::Routine EffectManager::WatingHideEffect(TypeEffect type, vd::Ref<vd::SceneObject> effect, float time) {
  _effectShowings.push_back(effect);
  co_await vd::WaitSeconds(time);
  // A copy destroyed during the wait is not put back.
  if (vd::SceneObject* e = effect.Get()) {
    e->SetActive(false);
    _mapper[type].push_back(effect);
  }
  std::erase_if(_effectShowings, [&](const vd::Ref<vd::SceneObject>& r) { return r.Get() == effect.Get(); });
}

void EffectManager::HideEffectAll() {
  // Only hides: each copy's routine keeps running and returns it to the queue at its own time.
  for (auto& e : _effectShowings) {
    if (e) e->SetActive(false);
  }
}

void GameStateSO::Describe(vd::TypeBuilder<GameStateSO>& t) {
  t.Field("_currentGameState", &GameStateSO::_currentGameState);
  t.Field("_previousGameState", &GameStateSO::_previousGameState);
}
VD_REGISTER(GameStateSO)

void GameStateSO::UpdateGameState(GameState newGameState) {
  // Saved before the overwrite, since ResetToPreviousGameState goes back to it.
  _previousGameState = _currentGameState;
  _currentGameState = newGameState;
}

}  // namespace game
