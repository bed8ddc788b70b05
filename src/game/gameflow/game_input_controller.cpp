/*
 * Reads the first touch each frame while active and raises what it recognises on the input
 * channel. A touch's start resets the position, the timer and the latch _isCanReadNewInput; the
 * first gesture found uses up the latch, so later ones in that touch are not raised. LastInput
 * still follows what each read finds, raised or not.
 */
#include "game/gameflow/game_input_controller.h"

#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "game/core/touch_utility.h"

#include <cmath>

namespace game {

void GameInputController::Describe(vd::TypeBuilder<GameInputController>& t) {
  t.Field("_tapThresoldTime", &GameInputController::_tapThresoldTime);
  t.Field("_swipeThresoldDelta", &GameInputController::_swipeThresoldDelta);
  t.Field("_inputEventChannel", &GameInputController::_inputEventChannel);
  t.Field("_onGameStart", &GameInputController::_onGameStart);
  t.Field("_onGameEnd", &GameInputController::_onGameEnd);
  t.Field("_onGameRevive", &GameInputController::_onGameRevive);
  t.Method("OnGameStart", &GameInputController::OnGameStart);
  t.Method("OnGameEnd", &GameInputController::OnGameEnd);
  t.Method("OnGameRevive", &GameInputController::OnGameRevive);
}
VD_REGISTER(GameInputController)

void GameInputController::OnEnable() {
  if (auto* c = _onGameStart.Get()) c->OnEventRaised.Add(this, &GameInputController::OnGameStart);
  if (auto* c = _onGameEnd.Get()) c->OnEventRaised.Add(this, &GameInputController::OnGameEnd);
  if (auto* c = _onGameRevive.Get()) c->OnEventRaised.Add(this, &GameInputController::OnGameRevive);
}

void GameInputController::OnDisable() {
  if (auto* c = _onGameStart.Get()) c->OnEventRaised.Remove(this, &GameInputController::OnGameStart);
  if (auto* c = _onGameEnd.Get()) c->OnEventRaised.Remove(this, &GameInputController::OnGameEnd);
  if (auto* c = _onGameRevive.Get()) c->OnEventRaised.Remove(this, &GameInputController::OnGameRevive);
}

void GameInputController::OnFrame() {
  if (_isActive) ReadTouchInput();
}

void GameInputController::Raise(TypeInput input) {
  if (InputEventChannelSO* c = _inputEventChannel.Get()) c->RaiseEvent(input);
}

void GameInputController::ReadTouchInput() {
  _typeInput = TypeInput::None;
  TypeInput found = TypeInput::None;
  if (TouchUtility::TouchCount() > 0) {
    vd::Touch touch = TouchUtility::GetTouch(0);
    // Also used for moves below the swipe threshold, so a slightly trembling finger can still
    // hold.
    auto stationary = [&] {
      if (_timeTouch >= _tapThresoldTime) found = TypeInput::Hold;
    };
    switch (touch.phase) {
      case vd::TouchPhase::Began:
        _posTouch = touch.position;
        _timeTouch = 0;
        _isCanReadNewInput = true;
        break;
      case vd::TouchPhase::Moved: {
        vd::Vec2 d = touch.position - _posTouch;
        _posTouch = touch.position;
        // The larger axis decides and a tie counts as vertical. With a threshold of 20, a move of
        // (25, 10) is Right, (12, -30) is Down, (20, 20) is Up, and (10, 5) only checks for a
        // hold.
        if (std::abs(d.x) > std::abs(d.y)) {
          if (d.x >= _swipeThresoldDelta) {
            found = TypeInput::Right;
          } else if (d.x <= -_swipeThresoldDelta) {
            found = TypeInput::Left;
          } else {
            stationary();
          }
        } else if (d.y >= _swipeThresoldDelta) {
          found = TypeInput::Up;
        } else if (d.y <= -_swipeThresoldDelta) {
          found = TypeInput::Down;
        } else {
          stationary();
        }
        break;
      }
      case vd::TouchPhase::Stationary:
        stationary();
        break;
      case vd::TouchPhase::Ended:
        _typeInput = TypeInput::End;
        // Lifting quickly after a swipe also lands here, but the latch is spent, so that Tap is
        // stored and not raised.
        if (_timeTouch <= _tapThresoldTime) {
          found = TypeInput::Tap;
        } else {
          // A long touch reports its end whatever it raised before.
          Raise(TypeInput::End);
        }
        break;
      default:
        break;
    }
  }
  if (found != TypeInput::None) {
    _typeInput = found;
    // A hold is found again on every further frame of the touch; the latch lets only the first
    // through.
    if (_isCanReadNewInput) Raise(found);
    _isCanReadNewInput = false;
  }
  // Added after the reading, so the frame of the touch's start is judged with a timer of 0 and its
  // length counts from the next frame.
  _timeTouch += vd::Time::Delta();
}

void GameInputController::ReadKeyboardInput() {
  _typeInput = TypeInput::None;
  const vd::Input& input = vd::Engine::Current().GetInput();
  const std::pair<vd::Key, TypeInput> keys[] = {{vd::Key::Space, TypeInput::Tap},
                                                {vd::Key::W, TypeInput::Up},
                                                {vd::Key::S, TypeInput::Down},
                                                {vd::Key::A, TypeInput::Left},
                                                {vd::Key::D, TypeInput::Right}};
  // The first matching key in table order wins, so at most one gesture is raised per call. The
  // touch latch is not consulted.
  for (auto& [key, gesture] : keys) {
    if (input.KeyDown(key)) {
      _typeInput = gesture;
      Raise(gesture);
      return;
    }
  }
}

}  // namespace game
