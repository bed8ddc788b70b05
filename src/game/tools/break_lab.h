// BreakLab: the developer scene's stand for the break. One fighter of a chosen skin stands in
// its idle animation and dies after `_breakAfter` seconds of game time, so that its cubes fall
// apart on the floor under physics as in a duel. The skin is the scene's `_skin` (the largest
// by default); the overlay picks another and breaks the fighter again, which loads the scene
// anew with that skin.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/data/types.h"
#include "game/fighters/character.h"

namespace game {

class BreakLab : public vd::Component {
  VD_TYPE(BreakLab, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<BreakLab>& t);

  Character* Fighter() const { return _fighter.Get(); }
  TypeSkin Skin() const { return _skin; }
  bool IsBroken() const { return _broken; }
  // Game seconds since the break; 0 before it.
  float SecondsBroken() const { return _broken ? _clock - _breakAfter : 0.0f; }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnOverlay() override;

 private:
  void Again(TypeSkin skin);

  vd::Ref<Character> _fighter;
  TypeSkin _skin = TypeSkin::Samurai;
  float _breakAfter = 1.0f;

  float _clock = 0;
  bool _broken = false;
};

}  // namespace game
