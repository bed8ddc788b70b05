// Input: touches (finger id, position in screen pixels with y up, per-frame phase), the mouse
// standing in for finger 0, and keys. Events are queued by the platform layer (or injected by
// tests) and sampled once per frame in phase 2, with at most one press or release edge per
// finger per frame; a later edge waits for the next frame.
#pragma once

#include "engine/core/math.h"

#include <array>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

namespace vd {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0};
  Vec2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Cancelled;
  float deltaTime = 0;
  int tapCount = 1;
};

enum class Key {
  Unknown,
  Escape,
  Space,
  Return,
  Backspace,
  Tab,
  Left,
  Right,
  Up,
  Down,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Count
};

// Key names as scripts write them: "Escape", "Space", "Return", "Backspace", "Tab", "Left",
// "Right", "Up", "Down", "F1".."F12", "A".."Z", "0".."9", in any case.
Key KeyFromName(std::string_view name);  // Key::Unknown when there is no such key
const char* KeyName(Key key);

class Input {
 public:
  Input(int screenWidth, int screenHeight);

  // --- sampling: phase 2 ---
  void BeginFrame(float deltaTime);

  int TouchCount() const { return static_cast<int>(_touches.size()); }
  // An index outside 0..TouchCount()-1 logs a warning and gives a cancelled touch.
  Touch GetTouch(int index) const;
  const std::vector<Touch>& Touches() const { return _touches; }

  // The mouse is finger 0: button 0 is held while finger 0 is down.
  bool MouseButton(int button) const;
  bool MouseButtonDown(int button) const;
  bool MouseButtonUp(int button) const;
  Vec2 MousePosition() const { return _mousePosition; }
  // A finger on the screen or the left mouse button.
  bool PrimaryPointerHeld() const { return !_touches.empty() || MouseButton(0); }

  bool KeyHeld(Key k) const { return _keys[static_cast<int>(k)]; }
  bool KeyDown(Key k) const { return _keysDown[static_cast<int>(k)]; }
  bool KeyUp(Key k) const { return _keysUp[static_cast<int>(k)]; }

  // The pointer-over-widget test; the UI provides it (false while there is no UI).
  void SetWidgetQuery(std::function<bool(int pointerId)> query) { _widgetQuery = std::move(query); }
  bool IsPointerOverWidget(int pointerId) const { return _widgetQuery && _widgetQuery(pointerId); }

  int ScreenWidth() const { return _width; }
  int ScreenHeight() const { return _height; }
  void SetScreenSize(int width, int height);

  // --- feeding: platform layer and tests ---
  void PointerDown(int fingerId, Vec2 position);
  void PointerMove(int fingerId, Vec2 position);
  void PointerUp(int fingerId, Vec2 position);
  void PointerCancel(int fingerId);
  void MouseButtonEvent(int button, bool down, Vec2 position);  // buttons other than 0
  void KeyEvent(Key key, bool down);

 private:
  enum class EventKind { Down, Move, Up, Cancel, Button, KeyChange };
  struct Event {
    EventKind kind;
    int id;
    Vec2 position;
    bool down;
  };
  struct Finger {
    int id;
    Vec2 position;
    Vec2 previous;
    TouchPhase phase;
    bool ended;
  };

  int _width, _height;
  std::deque<Event> _queue;
  std::vector<Finger> _fingers;
  std::vector<Touch> _touches;
  Vec2 _mousePosition{0};
  std::array<bool, 3> _buttons{}, _buttonsDown{}, _buttonsUp{};
  std::array<bool, static_cast<int>(Key::Count)> _keys{}, _keysDown{}, _keysUp{};
  float _deltaTime = 0;
  std::function<bool(int)> _widgetQuery;
};

}  // namespace vd
