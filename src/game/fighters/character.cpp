/*
 * Drives a fighter from its first frame to its death or victory through the parts of its current
 * skin. Creation finds the skin switch and the references below the object, and Init then takes
 * the skin that is switched on. Selecting a weapon, dying and winning all work on that skin, so
 * Init has to run before them. A missing part is skipped, mostly with a warning, and the rest of
 * the step goes on. The die and win flags decide whether a later hit still counts.
 */
#include "game/fighters/character.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/tween/tween.h"

namespace game {

void Character::Describe(vd::TypeBuilder<Character>& t) {
  t.Field("_posStart", &Character::_posStart);
  t.Field("_posFight", &Character::_posFight);
  t.Field("_timeMoveToFight", &Character::_timeMoveToFight);
  t.Field("_timeMoveToStart", &Character::_timeMoveToStart);
  t.Method("Init", &Character::Init);
  t.Method("Active", &Character::Active);
  t.Method("MoveToStartPoint", &Character::MoveToStartPoint);
  t.Method("TakeDamage", &Character::TakeDamage);
  t.Method("Die", &Character::Die);
  t.Method("Win", &Character::Win);
}
VD_REGISTER(Character)

void Character::OnCreate() {
  _skinController = vd::Ref<SkinController>(GetComponentInChildren<SkinController>());
  _characterRef = vd::Ref<CharacterRef>(GetComponentInChildren<CharacterRef>());
}

void Character::OnFirstFrame() { Init(); }

void Character::Init() {
  SkinController* skins = _skinController.Get();
  if (!skins) {
    vd::Log::Warning("Character '{}': no skin controller below it", GetObject().Name());
    return;
  }
  // The skin is taken once here and not followed afterwards, so after a skin switch Init must run
  // again for the fighter to use the new one.
  _currentSkin = vd::Ref<CharacterSkin>(skins->CurrentSkin());
  CharacterSkin* skin = _currentSkin.Get();
  if (!skin) {
    vd::Log::Warning("Character '{}': no skin is switched on", GetObject().Name());
    return;
  }
  if (vd::Animator* a = skin->Animator()) {
    a->SetTrigger("idle_actions");
  } else {
    vd::Log::Warning("Character '{}': skin '{}' has no animator", GetObject().Name(), skin->GetObject().Name());
  }
}

void Character::Active() {}

// `_posStart` is only the x of the target; y and z go to 0.
void Character::MoveToStartPoint() { vd::tween::MoveTo(&GetTransform(), {_posStart, 0, 0}, _timeMoveToStart); }

void Character::SelectWeapon(TypeWeapon typeWeapon) {
  // The skin's weapon hands come with the weapons; the handles show what the weapon allows.
  CharacterSkin* skin = _currentSkin.Get();
  if (!skin) {
    vd::Log::Warning("Character '{}': no skin to take the weapon", GetObject().Name());
    return;
  }
  if (game::CharacterWeapon* weapons = skin->CharacterWeapon()) {
    weapons->Select(this, typeWeapon);
  } else {
    vd::Log::Warning("Character '{}': skin '{}' has no weapon hands", GetObject().Name(), skin->GetObject().Name());
  }
  if (game::CharacterDummyPoint* handles = skin->CharacterDummyPoint()) {
    handles->Init(typeWeapon);
  } else {
    vd::Log::Warning("Character '{}': no limb handles to take the weapon", GetObject().Name());
  }
}

void Character::TakeDamage() {
  // A hit counts only while the fighter is neither dead nor a winner. The check sits here and not
  // in Die, so a direct call of Die goes past it.
  if (_isDie || _isWin) return;
  Die();
}

void Character::Die() {
  _isDie = true;
  CharacterSkin* skin = _currentSkin.Get();
  if (!skin) {
    vd::Log::Warning("Character '{}': dies without a skin", GetObject().Name());
  } else {
    if (game::CharacterVoxel* body = skin->CharacterVoxel()) {
      // The body breaks before the renderers below go off, so the cubes take the place of the
      // drawn skin.
      body->Break();
    } else {
      vd::Log::Warning("Character '{}': skin '{}' has no voxel body", GetObject().Name(), skin->GetObject().Name());
    }
    for (auto& r : skin->Renders()) {
      if (r) r->SetEnabled(false);
    }
    if (game::CharacterWeapon* weapons = skin->CharacterWeapon()) weapons->HideIfNotBreak();
  }
  // Outside the skin branch on purpose: the name is hidden and the effect shown even for a fighter
  // without a skin.
  if (SkinController* skins = _skinController.Get()) skins->HideName();
  if (CharacterRef* refs = _characterRef.Get()) {
    if (vd::SceneObject* effect = refs->EffDie()) effect->SetActive(true);
  }
}

void Character::Win() {
  _isWin = true;
  vd::Transform* self = &GetTransform();
  // Ends a walk that may still be moving this transform, which would pull against the move below.
  // It must come before the new tweens, as they have the same target and would be ended too.
  vd::tween::KillTarget(self);
  if (CharacterSkin* skin = _currentSkin.Get()) {
    if (vd::Animator* a = skin->Animator()) {
      // Switched on before the trigger, in case the animator is off when the win comes.
      a->SetEnabled(true);
      a->SetTrigger("dance");
    }
  }
  // Moves to the origin and turns to 180 degrees about y over the same second.
  vd::tween::MoveTo(self, vd::Vec3(0), 1.0f);
  vd::tween::RotateLocalTo(self, {0, 180, 0}, 1.0f);
}

}  // namespace game
