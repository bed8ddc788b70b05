/*
 * Turns trigger contacts into damage and breakage. OnTriggerContact sorts the touched collider by
 * tag, sends cubes to Attack, and settles shields and weapons from the flags that Record looks up
 * by weapon type. Owners decide who is an opponent, so Init or SetOwner has to come before a
 * contact can have any effect. Break sets _isBreak, which ends this weapon's part in later
 * contacts.
 */
#include "game/fighters/weapon.h"

#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "game/core/tag.h"
#include "game/data/weapon_config.h"
#include "game/fighters/character.h"
#include "game/fighters/voxel.h"

namespace game {

void Weapon::Describe(vd::TypeBuilder<Weapon>& t) {
  t.Field("_mainRender", &Weapon::_mainRender);
  t.Field("_breakRender", &Weapon::_breakRender);
  t.Field("_breakEffect", &Weapon::_breakEffect);
  t.Method("Break", &Weapon::Break);
}
VD_REGISTER(Weapon)
VD_REGISTER(Sword)
VD_REGISTER(Shield)

void WeaponList::Describe(vd::TypeBuilder<WeaponList>& t) { t.Field("Weapons", &WeaponList::Weapons); }
VD_REGISTER(WeaponList)

void Weapon::Init(Character* owner, game::TypeWeapon typeWeapon) {
  SetOwner(owner);
  _typeWeapon = typeWeapon;
}

Character* Weapon::Owner() const { return _owner.Get(); }

void Weapon::SetOwner(Character* owner) {
  _owner = vd::Ref<Character>(owner);
  // A real owner arms the warning again, so losing the owner later is reported once more; setting
  // null leaves it as it was.
  if (owner) _warnedNoOwner = false;
}

bool Weapon::HasOwner() {
  if (_owner) return true;
  if (!_warnedNoOwner) {
    _warnedNoOwner = true;
    vd::Log::Warning("Weapon '{}' has no owner (never selected); it hits and breaks nothing", GetObject().Name());
  }
  return false;
}

WeaponInfoSO* Weapon::Record(game::TypeWeapon type) {
  WeaponConfig* catalog = WeaponConfig::I();
  return catalog ? catalog->Get(type) : nullptr;
}

void Weapon::Attack(Voxel* voxel) {
  // HasOwner is checked first, so the comparison below starts from an owner that is set.
  if (!voxel || !HasOwner()) return;
  Character* target = voxel->Owner();
  if (!target) {
    if (!_warnedOwnerlessVoxel) {
      _warnedOwnerlessVoxel = true;
      vd::Log::Warning("Weapon '{}' touched cube '{}', which belongs to no fighter; nothing happens",
                       GetObject().Name(), voxel->GetObject().Name());
    }
    return;
  }
  if (target != Owner()) target->TakeDamage();
}

void Weapon::OnTriggerContact(vd::Collider& other) {
  if (_isBreak) return;
  vd::SceneObject& object = other.GetObject();
  if (object.CompareTag(Tag::Voxel)) {
    if (auto* voxel = object.GetComponent<Voxel>()) Attack(voxel);
    // A tagged cube ends here even without a Voxel component, and so never reaches the shield or
    // weapon case.
    return;
  }
  if (object.CompareTag(Tag::Shield)) {
    auto* shield = object.GetComponent<game::Shield>();
    if (!shield || !HasOwner() || shield->Owner() == Owner()) return;
    WeaponInfoSO* ours = Record(_typeWeapon);
    // The two flags are independent: with IsBreakShield set and IsFullyTriggerShield clear, one
    // touch breaks both the shield and this weapon.
    if (ours && ours->IsBreakShield) shield->Break();
    if (ours && !ours->IsFullyTriggerShield) Break();
    return;
  }
  // The tag is read from the body's object, not the collider's, so a collider on a child object
  // still counts as the weapon.
  vd::RigidBody* body = other.AttachedBody();
  if (!body || !body->GetObject().CompareTag(Tag::Weapon)) return;
  auto* weapon = body->GetObject().GetComponent<Weapon>();
  if (!weapon || !HasOwner() || weapon->Owner() == Owner()) return;
  WeaponInfoSO* ours = Record(_typeWeapon);
  if (ours && ours->IsBreakOtherWeapon) weapon->Break();
  // Their record is checked even after they break, so two weapons with IsBreakOtherWeapon destroy
  // each other in one contact.
  WeaponInfoSO* theirs = Record(weapon->_typeWeapon);
  if (theirs && theirs->IsBreakOtherWeapon) Break();
}

void Weapon::Break() {
  // Set before the models are checked, so a weapon that is merely hidden counts as broken too.
  _isBreak = true;
  vd::SceneObject* main = _mainRender.Get();
  vd::SceneObject* broken = _breakRender.Get();
  if (!main || !broken) {
    GetObject().SetActive(false);
    return;
  }
  main->SetActive(false);
  broken->SetActive(true);
  if (vd::ParticleSystem* effect = _breakEffect.Get()) {
    effect->Play();
  } else {
    vd::Log::Warning("Weapon '{}' has no break effect to play", GetObject().Name());
  }
  // Reached only when both models exist; a weapon hidden above stays attached to its parent.
  GetTransform().SetParent(nullptr, true);
}

}  // namespace game
