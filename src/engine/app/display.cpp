/*
 * Answers display questions by asking SDL about the window's monitor first and falling back to the
 * engine's own screen size and target frame rate. With neither a window nor an engine, the mode
 * stays all zeros.
 */
#include "engine/app/display.h"

#include "engine/app/engine.h"
#include "engine/app/window.h"
#include "engine/input/input.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

namespace vd {

const std::vector<std::string>& Display::QualityLevelNames() {
  static const std::vector<std::string> names = {"Default"};
  return names;
}

DisplayMode Display::CurrentResolution() {
  DisplayMode mode;
  if (AppWindow* window = AppWindow::Current(); window && window->Handle()) {
    SDL_DisplayMode m{};
    const int index = SDL_GetWindowDisplayIndex(window->Handle());
    // A negative index or a nonzero result is SDL's sign of failure, and control then falls
    // through to the engine.
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &m) == 0) return {m.w, m.h, m.refresh_rate};
  }
  if (Engine::HasCurrent()) {
    Engine& e = Engine::Current();
    mode = {e.GetInput().ScreenWidth(), e.GetInput().ScreenHeight(), e.Clock().TargetFrameRate()};
  }
  return mode;
}

std::string Display::ResolutionText(const DisplayMode& mode) {
  return fmt::format("{} x {} @ {}Hz", mode.width, mode.height, mode.refreshRate);
}

}  // namespace vd
