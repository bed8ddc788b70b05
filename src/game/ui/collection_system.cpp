#include "game/ui/collection_system.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/object/scene_object.h"
#include "engine/tween/tween.h"
#include "game/audio/sound_manager.h"
#include "game/core/event_manager.h"

#include <cmath>

namespace game {

void CollectionSystem::Describe(vd::TypeBuilder<CollectionSystem>& t) {
  t.Field("_items", &CollectionSystem::_items);
  t.Field("_pointSpawn", &CollectionSystem::_pointSpawn);
  t.Field("_pointTarget", &CollectionSystem::_pointTarget);
  t.Field("_timeExpand", &CollectionSystem::_timeExpand);
  t.Field("_timeMove2Target", &CollectionSystem::_timeMove2Target);
  t.Field("_radiusExpand", &CollectionSystem::_radiusExpand);
  t.Field("_scaleExpand", &CollectionSystem::_scaleExpand);
}
VD_REGISTER(CollectionSystem)

void CollectionSystem::ShowEffect(std::function<void()> callBack) {
  // A flight still under way would lose its payment if its callback were replaced.
  if (_callBack) {
    _flight.Stop();
    Pay();
  }
  _callBack = std::move(callBack);
  if (!IsActiveAndEnabled()) {
    vd::Log::Warning("CollectionSystem '{}': the flight cannot run while its object is inactive; paying at once",
                     GetObject().Name());
    Pay();
    return;
  }
  _flight = StartRoutine(IE_ShowEffect());
}

vd::Routine CollectionSystem::IE_ShowEffect() {
  vd::Transform* spawn = _pointSpawn ? _pointSpawn.Get() : &GetTransform();
  const vd::Vec3 from = spawn->Position();
  const float radius = _radiusExpand * spawn->LossyScale().x;
  for (auto& ref : _items) {
    vd::Transform* coin = ref.Get();
    if (!coin) continue;
    vd::tween::KillTarget(coin);
    coin->GetObject().SetActive(true);
    coin->SetPosition(from);
    coin->SetLocalScale(vd::Vec3(1));
    // A point drawn uniformly inside the unit disc.
    float r = std::sqrt(vd::Random::Value());
    float a = vd::Random::Range(0.0f, 2.0f * vd::math::kPi);
    vd::Vec3 to(from.x + r * std::cos(a) * radius, from.y + r * std::sin(a) * radius, from.z);
    vd::tween::MoveTo(coin, to, _timeExpand);
    vd::tween::ScaleTo(coin, _scaleExpand, _timeExpand);
  }
  co_await vd::WaitSeconds(_timeExpand);

  for (auto& ref : _items) {
    vd::Transform* coin = ref.Get();
    if (!coin) continue;
    // The target is read now: the counter may have moved since the burst began.
    vd::Vec3 target = _pointTarget ? _pointTarget->Position() : from;
    vd::tween::MoveTo(coin, {target.x, target.y, coin->Position().z}, _timeMove2Target);
    vd::tween::ScaleTo(coin, 1.0f, _timeMove2Target);
  }
  co_await vd::WaitSeconds(_timeMove2Target);

  for (auto& ref : _items) {
    if (ref) ref->GetObject().SetActive(false);
  }
  // Heard as the coins reach the counter; a flight cut short pays in silence.
  if (SoundManager* sound = SoundManager::I()) sound->PlaySFX(TypeSound::SFX_CollectCoin);
  Pay();
}

void CollectionSystem::Pay() {
  auto callBack = std::move(_callBack);
  _callBack = nullptr;
  if (callBack) callBack();
}

void CollectionSystem::OnDisable() {
  // The flight stops with its object: its coins leave the screen and its payment is made now.
  for (auto& ref : _items) {
    if (!ref) continue;
    vd::tween::KillTarget(ref.Get());
    if (ref->GetObject().ActiveSelf()) ref->GetObject().SetActive(false);
  }
  Pay();
}

void ShowGrantedCoins(CollectionSystem* flight) {
  if (flight) {
    flight->ShowEffect([] { EventManager::ChangeCoin(); });
  } else {
    EventManager::ChangeCoin();
  }
}

}  // namespace game
