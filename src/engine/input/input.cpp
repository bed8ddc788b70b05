/*
 * Queues raw pointer, button and key events and turns them into per-frame state once a frame. The
 * event methods only append to the queue; BeginFrame applies them in order, and the queries read
 * the result, which therefore stays the same until the next BeginFrame. An id gets at most one
 * press or release per frame, and what follows waits, so a quick tap is still seen as a press and
 * then a release.
 */
#include "engine/input/input.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>

namespace vd {

namespace {
// Indexed by the value of Key, so the order must match the enum; the assert below checks only the
// number of names.
constexpr const char* kKeyNames[] = {
    "Unknown", "Escape", "Space", "Return", "Backspace", "Tab", "Left", "Right", "Up",  "Down", "F1", "F2",
    "F3",      "F4",     "F5",    "F6",     "F7",        "F8",  "F9",   "F10",   "F11", "F12",  "A",  "B",
    "C",       "D",      "E",     "F",      "G",         "H",   "I",    "J",     "K",   "L",    "M",  "N",
    "O",       "P",      "Q",     "R",      "S",         "T",   "U",    "V",     "W",   "X",    "Y",  "Z",
    "0",       "1",      "2",     "3",      "4",         "5",   "6",    "7",     "8",   "9"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));
}  // namespace

const char* KeyName(Key key) {
  auto i = static_cast<size_t>(key);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "Unknown";
}

Key KeyFromName(std::string_view name) {
  auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      // The casts matter: tolower is undefined for negative char values other than EOF.
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    }
    return true;
  };
  for (size_t i = 1; i < std::size(kKeyNames); ++i) {
    if (same(name, kKeyNames[i])) return static_cast<Key>(i);
  }
  return Key::Unknown;
}

Input::Input(int screenWidth, int screenHeight) : _width(screenWidth), _height(screenHeight) {}

void Input::SetScreenSize(int width, int height) {
  _width = width;
  _height = height;
}

void Input::PointerDown(int id, Vec2 p) { _queue.push_back({EventKind::Down, id, p, true}); }
void Input::PointerMove(int id, Vec2 p) { _queue.push_back({EventKind::Move, id, p, false}); }
void Input::PointerUp(int id, Vec2 p) { _queue.push_back({EventKind::Up, id, p, false}); }
void Input::PointerCancel(int id) { _queue.push_back({EventKind::Cancel, id, {}, false}); }
void Input::MouseButtonEvent(int button, bool down, Vec2 p) { _queue.push_back({EventKind::Button, button, p, down}); }
void Input::KeyEvent(Key key, bool down) { _queue.push_back({EventKind::KeyChange, static_cast<int>(key), {}, down}); }

// Clears last frame's edges, applies the queue up to the second edge of each id, then rebuilds the
// touch list. Example: Down, Move, Up, Down for one finger are queued together. The first frame
// takes Down and Move, the second takes Up, and the third takes the last Down.
void Input::BeginFrame(float dt) {
  _deltaTime = dt;
  // Fingers that ended last frame leave now; the others start the frame stationary.
  std::erase_if(_fingers, [](const Finger& f) { return f.ended; });
  for (auto& f : _fingers) {
    // Makes deltaPosition cover this frame's movement alone.
    f.previous = f.position;
    f.phase = TouchPhase::Stationary;
  }
  _buttonsDown.fill(false);
  _buttonsUp.fill(false);
  _keysDown.fill(false);
  _keysUp.fill(false);

  std::set<int> edged;    // fingers (or buttons, keys) with an edge this frame
  std::set<int> blocked;  // ids whose later events wait for the next frame
  std::deque<Event> later;
  while (!_queue.empty()) {
    Event e = _queue.front();
    _queue.pop_front();
    // One set serves three kinds of id, kept apart by offsets: finger 1 is 1, button 1 is 50001
    // and key 1 is 100001. Finger ids must stay below 50000.
    int key = e.kind == EventKind::KeyChange ? 100000 + e.id : (e.kind == EventKind::Button ? 50000 + e.id : e.id);
    // Moves of a blocked id wait too, or they would overtake the release or press queued before
    // them. Other ids carry on.
    if (blocked.count(key)) {
      later.push_back(e);
      continue;
    }
    bool isEdge = e.kind == EventKind::Down || e.kind == EventKind::Up || e.kind == EventKind::Cancel ||
                  e.kind == EventKind::Button || e.kind == EventKind::KeyChange;
    if (isEdge && edged.count(key)) {
      blocked.insert(key);
      later.push_back(e);
      continue;
    }
    if (isEdge) edged.insert(key);

    auto finger = std::find_if(_fingers.begin(), _fingers.end(), [&](const Finger& f) { return f.id == e.id; });
    switch (e.kind) {
      case EventKind::Down:
        if (finger != _fingers.end() && !finger->ended) {
          finger->position = e.position;  // a repeated down is a move
          break;
        }
        if (finger != _fingers.end()) _fingers.erase(finger);
        _fingers.push_back({e.id, e.position, e.position, TouchPhase::Began, false});
        break;
      case EventKind::Move:
        if (finger != _fingers.end() && !finger->ended) {
          finger->position = e.position;
          // A finger that lands and moves in one frame stays Began, but its delta still counts:
          // down at x 10, then a move to 14, reports Began with a delta of 4.
          if (finger->phase == TouchPhase::Stationary) finger->phase = TouchPhase::Moved;
        }
        // Applies even when finger 0 is not down, so the mouse position follows a pointer that
        // only hovers.
        if (e.id == 0) _mousePosition = e.position;
        break;
      case EventKind::Up:
      case EventKind::Cancel:
        if (finger != _fingers.end() && !finger->ended) {
          if (e.kind == EventKind::Up) finger->position = e.position;
          finger->phase = e.kind == EventKind::Up ? TouchPhase::Ended : TouchPhase::Cancelled;
          // The finger stays listed for this frame so that callers see its last phase; the next
          // BeginFrame removes it.
          finger->ended = true;
        }
        break;
      case EventKind::Button:
        // Button 0 is left out because finger 0 drives it below; an event for it here only moves
        // the mouse position.
        if (e.id >= 1 && e.id < 3) {
          _buttons[e.id] = e.down;
          (e.down ? _buttonsDown : _buttonsUp)[e.id] = true;
        }
        _mousePosition = e.position;
        break;
      case EventKind::KeyChange:
        if (e.id > 0 && e.id < static_cast<int>(Key::Count)) {
          // Compared with the held state first, so repeated downs from a held key raise no new
          // edge.
          if (_keys[e.id] != e.down) (e.down ? _keysDown : _keysUp)[e.id] = true;
          _keys[e.id] = e.down;
        }
        break;
    }
    // Finger 0 doubles as mouse button 0, with edges only when the state changes. A cancel
    // releases the button but leaves the mouse position alone, because a cancel is queued without
    // a position.
    if ((e.kind == EventKind::Down || e.kind == EventKind::Up || e.kind == EventKind::Cancel) && e.id == 0) {
      bool down = e.kind == EventKind::Down;
      if (_buttons[0] != down) (down ? _buttonsDown : _buttonsUp)[0] = true;
      _buttons[0] = down;
      if (e.kind != EventKind::Cancel) _mousePosition = e.position;
    }
  }
  // The held-back events keep their order and come before whatever is queued next.
  _queue = std::move(later);

  _touches.clear();
  for (auto& f : _fingers) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = f.position - f.previous;
    t.phase = f.phase;
    t.deltaTime = dt;
    _touches.push_back(t);
  }
}

Touch Input::GetTouch(int index) const {
  // A bad index gives a default Touch and a warning, so callers need not check first.
  if (index < 0 || index >= TouchCount()) {
    Log::Warning("Touch index {} is out of range (touch count {})", index, TouchCount());
    return Touch{};
  }
  return _touches[static_cast<size_t>(index)];
}

// The range test runs first and keeps a bad button number from indexing the array; it simply reads
// as not pressed.
bool Input::MouseButton(int b) const { return b >= 0 && b < 3 && _buttons[b]; }
bool Input::MouseButtonDown(int b) const { return b >= 0 && b < 3 && _buttonsDown[b]; }
bool Input::MouseButtonUp(int b) const { return b >= 0 && b < 3 && _buttonsUp[b]; }

}  // namespace vd
