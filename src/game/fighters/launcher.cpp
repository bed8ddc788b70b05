/*
 * Turns the clash event into a delayed shot for both launchers. OnFight only schedules Shot, and
 * Shot passes the launcher and its bullet to the shared Fire, which prepares, detaches, aims and
 * then activates the bullet.
 */
#include "game/fighters/launcher.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "game/core/event_manager.h"

namespace game {
namespace {

void Fire(Weapon& launcher, Bullet* bullet) {
  if (!bullet) {
    vd::Log::Warning("{} '{}' has no bullet to shoot", launcher.TypeName(), launcher.GetObject().Name());
    return;
  }
  bullet->Init(launcher.Owner(), launcher.TypeWeapon());
  // Flies on its own from here: a hand that moves or hides does not take it along.
  bullet->GetTransform().SetParent(nullptr, true);
  bullet->Shot(-launcher.GetTransform().Forward());
  // Comes last, so the bullet has its owner, parent and direction before it becomes active.
  bullet->GetObject().SetActive(true);
}

}  // namespace

void Bow::Describe(vd::TypeBuilder<Bow>& t) {
  t.Field("_bullet", &Bow::_bullet);
  t.Method("Shot", &Bow::Shot);
}
VD_REGISTER(Bow)

void Bow::OnEnable() { EventManager::OnFight.Add(this, &Bow::OnFight); }
// Mirrors OnEnable, so a disabled bow no longer hears the clash.
void Bow::OnDisable() { EventManager::OnFight.Remove(this, &Bow::OnFight); }
// Shot is called by name, which has to match the entry in Describe.
void Bow::OnFight() { CallLater("Shot", kShotDelay); }
void Bow::Shot() { Fire(*this, _bullet.Get()); }

void Gun::Describe(vd::TypeBuilder<Gun>& t) {
  t.Field("_bullet", &Gun::_bullet);
  t.Field("_shotEffect", &Gun::_shotEffect);
  t.Method("Shot", &Gun::Shot);
}
VD_REGISTER(Gun)

void Gun::OnEnable() { EventManager::OnFight.Add(this, &Gun::OnFight); }
void Gun::OnDisable() { EventManager::OnFight.Remove(this, &Gun::OnFight); }
void Gun::OnFight() { CallLater("Shot", kShotDelay); }

void Gun::Shot() {
  // A missing effect costs only a warning; the bullet is still fired.
  if (vd::ParticleSystem* effect = _shotEffect.Get()) {
    effect->Play();
  } else {
    vd::Log::Warning("Gun '{}' has no shot effect to play", GetObject().Name());
  }
  Fire(*this, _bullet.Get());
}

}  // namespace game
