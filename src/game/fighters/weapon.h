// Weapon: one held weapon object of a weapon set, in one hand. In the duel it is a trigger
// volume: the contact rule (below) kills the other fighter at the first touch of one of its
// cubes, and breaks shields and weapons by the flags of the weapons' records.
//
// The contact rule, run when one of the weapon's trigger colliders touches `other`, tested in
// this order (at most one of the three cases applies):
//   1. a broken weapon does nothing;
//   2. `other` tagged "Voxel": its Voxel's owner takes damage, unless it is ours;
//   3. `other` tagged "Shield": an opposing shield breaks when our record has IsBreakShield,
//      and we break unless our record has IsFullyTriggerShield;
//   4. `other`'s body tagged "Weapon": an opposing weapon breaks when our record has
//      IsBreakOtherWeapon, and we break when its record has it.
// A weapon without an owner, a cube without one and a tag without its component do nothing
// (the first two warn once). A type without a catalog record breaks nothing.
//
// Sword (melee) keeps the rule; Shield does nothing itself and is what the shield case hits.
// The base on its own, without triggers, is what the model stands (preview, pick-up) show.
// The objects of one set in one hand are a WeaponList; WeaponDict maps a set to them.
#pragma once

#include "engine/object/component.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/core/serialized_dictionary.h"
#include "game/data/types.h"
#include "game/data/weapon_info.h"

#include <vector>

namespace game {

class Character;
class Voxel;

class Weapon : public vd::Component {
  VD_TYPE(Weapon, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<Weapon>& t);

  void Init(Character* owner, game::TypeWeapon typeWeapon);
  // Our owner's blow on a cube of another fighter.
  void Attack(Voxel* voxel);
  // For good: the intact model goes, the broken one shows, the effect plays and the object
  // lets go of the hand (keeping its place). Without both models the object is hidden.
  virtual void Break();

  bool IsBreak() const { return _isBreak; }
  game::TypeWeapon TypeWeapon() const { return _typeWeapon; }
  void SetTypeWeapon(game::TypeWeapon type) { _typeWeapon = type; }
  Character* Owner() const;
  void SetOwner(Character* owner);

  vd::SceneObject* MainRender() const { return _mainRender.Get(); }
  vd::SceneObject* BreakRender() const { return _breakRender.Get(); }
  vd::ParticleSystem* BreakEffect() const { return _breakEffect.Get(); }

  // The catalog's record of a type, or none (also when there is no catalog).
  static WeaponInfoSO* Record(game::TypeWeapon type);

 protected:
  void OnTriggerContact(vd::Collider& other) override;
  // True when we have an owner; otherwise warns once for this object.
  bool HasOwner();

  vd::Ref<vd::SceneObject> _mainRender;
  vd::Ref<vd::SceneObject> _breakRender;
  vd::Ref<vd::ParticleSystem> _breakEffect;
  bool _isBreak = false;
  game::TypeWeapon _typeWeapon = game::TypeWeapon::Sword;
  vd::Ref<Character> _owner;

 private:
  bool _warnedNoOwner = false;
  bool _warnedOwnerlessVoxel = false;
};

class Sword : public Weapon {
  VD_TYPE(Sword, Weapon)
};

class Shield : public Weapon {
  VD_TYPE(Shield, Weapon)
 protected:
  void OnTriggerContact(vd::Collider&) override {}
};

// The objects of one weapon set in one hand.
struct WeaponList {
  VD_STRUCT(WeaponList)
 public:
  static void Describe(vd::TypeBuilder<WeaponList>& t);
  std::vector<vd::Ref<Weapon>> Weapons;
};

struct WeaponDict : SerializedDictionary<game::TypeWeapon, WeaponList> {};

}  // namespace game
