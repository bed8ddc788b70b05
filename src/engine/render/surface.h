// DrawSurface: the window that drawing goes to, as the drawing modules see it: its native window
// and GL context (for the overlay's back end), the buffer swap at the end of a frame, and a first
// look at every window event. The app's window is one, current while it is open; with none, the
// drawing module draws with the null back end.
#pragma once

#include <functional>

union SDL_Event;
struct SDL_Window;

namespace vd {

class DrawSurface {
 public:
  // Sees every event first (the overlay); returning true keeps pointer presses and moves from
  // the game (releases always go through, so no finger stays down).
  using EventHook = std::function<bool(const SDL_Event&)>;

  // The open surface, or null.
  static DrawSurface* Current();

  virtual SDL_Window* Handle() const = 0;
  virtual void* GlContext() const = 0;
  virtual void Swap() = 0;
  virtual int AddEventHook(EventHook hook) = 0;
  virtual void RemoveEventHook(int id) = 0;

 protected:
  DrawSurface() = default;
  virtual ~DrawSurface();
  DrawSurface(const DrawSurface&) = delete;
  DrawSurface& operator=(const DrawSurface&) = delete;
  // Called by the surface when it opens; it stops being current when destroyed.
  void MakeCurrent();
};

}  // namespace vd
