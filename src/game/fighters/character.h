// Character: the base of both fighters. It takes its skin's parts through the skin switch,
// walks to its start point, dies at the first hit (its cubes go to physics) and celebrates a
// win. The fighter reaches every part through its current skin.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/data/types.h"
#include "game/fighters/character_ref.h"
#include "game/fighters/character_skin.h"
#include "game/fighters/skin_controller.h"

namespace game {

class Character : public vd::Component {
  VD_TYPE(Character, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<Character>& t);

  virtual void Init();
  virtual void Active();
  virtual void MoveToStartPoint();
  virtual void SelectWeapon(TypeWeapon typeWeapon);
  virtual void TakeDamage();
  virtual void Die();
  virtual void Win();

  bool IsDie() const { return _isDie; }
  bool IsWin() const { return _isWin; }
  CharacterSkin* CurrentSkin() const { return _currentSkin.Get(); }
  SkinController* GetSkinController() const { return _skinController.Get(); }
  CharacterRef* GetCharacterRef() const { return _characterRef.Get(); }
  float PosStart() const { return _posStart; }
  float PosFight() const { return _posFight; }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

  float _posStart = 0;
  float _posFight = 0;
  float _timeMoveToFight = 2.5f;
  float _timeMoveToStart = 0.5f;
  bool _isDie = false;
  bool _isWin = false;
  vd::Ref<SkinController> _skinController;
  vd::Ref<CharacterSkin> _currentSkin;
  vd::Ref<CharacterRef> _characterRef;
};

}  // namespace game
