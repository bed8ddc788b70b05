// GameInputController: turns the first finger on the screen into one gesture per touch (tap,
// swipe up, right, left or down, hold) plus an end report for long touches, raised on an
// input channel. It reads only while a game is played: the game manager's start and revive
// channels switch it on, the end channel off. Swipes compare the movement of one frame with
// the threshold; the touch's timer counts game time.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/core/event_channels.h"

namespace game {

class GameInputController : public vd::Component {
  VD_TYPE(GameInputController, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<GameInputController>& t);

  void OnGameStart() { _isActive = true; }
  void OnGameEnd() { _isActive = false; }
  void OnGameRevive() { _isActive = true; }
  void ReadTouchInput();
  // A desktop mapping that nothing calls: Space, W, S, A, D.
  void ReadKeyboardInput();

  bool IsActive() const { return _isActive; }
  TypeInput LastInput() const { return _typeInput; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  void Raise(TypeInput input);

  float _tapThresoldTime = 0.2f;
  float _swipeThresoldDelta = 20;
  vd::Ref<InputEventChannelSO> _inputEventChannel;
  vd::Ref<VoidEventChannelSO> _onGameStart;
  vd::Ref<VoidEventChannelSO> _onGameEnd;
  vd::Ref<VoidEventChannelSO> _onGameRevive;
  vd::Vec2 _posTouch{0};
  float _timeTouch = 0;
  TypeInput _typeInput = TypeInput::None;
  bool _isCanReadNewInput = false;
  bool _isActive = false;
};

}  // namespace game
