// AppWindow: the SDL window with its OpenGL ES 3.0 context, and the bridge from SDL events to
// the engine: the left mouse button and the first finger are finger 0 (y up, pixels), further
// fingers get the next free ids, keys map to vd::Key, focus and minimising reach
// Engine::SetFocused / SetPaused, closing asks the engine to quit, and F12 writes a
// screenshot into the data folder. FramePacer sleeps the rest of a frame at the target rate.
#pragma once

#include "engine/render/surface.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vd {

class Engine;

struct WindowOptions {
  std::string title = "Voxel Duel";
  int width = 540;  // portrait by default
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  bool multisample = false;  // the renderer smooths edges in its own framebuffer
};

class AppWindow final : public DrawSurface {
 public:
  enum class Failure { None, NoDisplay, NoContext };

  // Opens the window and makes its context current; null with `error` and the kind of failure.
  static std::unique_ptr<AppWindow> Open(const WindowOptions& options, std::string& error, Failure& failure);
  ~AppWindow() override;

  static AppWindow* Current();

  // Framebuffer size in pixels.
  int Width() const { return _width; }
  int Height() const { return _height; }
  SDL_Window* Handle() const override { return _window; }
  void* GlContext() const override { return _context; }

  // Feeds this frame's SDL events into the engine.
  void PumpEvents(Engine& engine);
  void Swap() override;

  int AddEventHook(EventHook hook) override;
  void RemoveEventHook(int id) override;

 private:
  AppWindow() = default;
  void UpdateSize(Engine* engine);
  int FingerFor(long long sdlFinger, bool create);

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  int _width = 0, _height = 0;
  int _pointsW = 1, _pointsH = 1;
  bool _paused = false;
  std::vector<std::pair<long long, int>> _fingers;  // SDL finger -> our finger id
  std::vector<std::pair<int, EventHook>> _hooks;
  int _nextHook = 1;
};

struct DateTime;

// The file of an F12 screenshot taken at `now` in `folder`: "screenshot-YYYYMMDD-HHMMSS.png",
// with "-2", "-3", ... added when that name was handed out before in this run or exists.
std::filesystem::path NextScreenshotFile(const std::filesystem::path& folder, const DateTime& now);

class FramePacer {
 public:
  // Sleeps until 1/fps after the previous call (no sleep when late); returns the real time
  // since the previous call in seconds.
  double Wait(int fps);

 private:
  std::chrono::steady_clock::time_point _last = std::chrono::steady_clock::now();
  bool _first = true;
};

}  // namespace vd
