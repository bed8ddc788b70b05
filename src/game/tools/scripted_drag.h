// ScriptedDrag: a developer component that drags the pointer once, as a finger would: it
// presses on an object as the active camera sees it, moves to a world point, holds there and
// lets go. The pose lab uses it to show a bent limb in its first seconds (and in screenshots).
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/object/type_builder.h"

namespace game {

class ScriptedDrag : public vd::Component {
  VD_TYPE(ScriptedDrag, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ScriptedDrag>& t);

  enum class Stage { Waiting, Moving, Holding, Done };
  Stage Progress() const { return _stage; }

 protected:
  void OnFrame() override;

 private:
  vd::Vec2 Screen(vd::Vec3 world) const;

  vd::Ref<vd::Transform> _from;  // pressed where this object is
  vd::Vec3 _to{0};               // world point the pointer moves to
  float _delay = 0.2f;           // game seconds before the press
  float _moveSeconds = 0.5f;
  float _holdSeconds = 0.6f;
  int _finger = 0;

  Stage _stage = Stage::Waiting;
  float _clock = 0;
  vd::Vec2 _start{0};
};

}  // namespace game
