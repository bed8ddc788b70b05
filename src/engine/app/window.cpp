/*
 * Opens the SDL window with its OpenGL ES context and turns SDL events into calls on the engine
 * and its Input. Open sets up video, tries the window formats and publishes the window through
 * g_window, which allows one window at a time. PumpEvents then drains the SDL queue: events pass
 * the display-input filter, then the hooks, then the switch that translates them. Sizes are kept
 * both in pixels and in window units, because mouse positions arrive in the latter. Screenshot
 * naming and frame pacing stand apart from the window and keep their own state.
 */
#include "engine/app/window.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render_module.h"
#include "engine/time/clock.h"

#include <SDL2/SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#endif

#include <set>
#include <thread>

namespace vd {
namespace {
// Does not own the window: set once Open has succeeded and cleared by the destructor, so it is
// null in between windows.
AppWindow* g_window = nullptr;

// The three ranges are mapped by distance, so the letters, digits and function keys in Key must
// stay consecutive and in SDL's order. SDLK_c lies 2 after SDLK_a and gives Key::A + 2. Keys
// without a mapping give Unknown, which PumpEvents does not pass on.
Key MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_AC_BACK:
      return Key::Escape;  // the phone's back button
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
      return Key::Return;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    default:
      return Key::Unknown;
  }
}

// Releases are left out on purpose of the check in PumpEvents: a button or finger lifted over
// something that captures the pointer must still reach Input, or it would stay pressed there.
bool IsPointerEvent(Uint32 type) {
  return type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEMOTION || type == SDL_MOUSEWHEEL || type == SDL_FINGERDOWN ||
         type == SDL_FINGERMOTION;
}

// What a person at the display does: the pointer, touch, keys, text and the focus.
bool IsDisplayInput(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
      return true;
    case SDL_WINDOWEVENT:
      // Other window events, such as resizing, minimising and closing, do not count as input and
      // get through even when display input is off.
      return e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
             e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_LEAVE;
    default:
      return false;
  }
}

// The attributes must be set before the window is created, because SDL chooses the window's pixel
// format from them. The reset at the start keeps values of an earlier attempt out of this one.
// Returns null when SDL cannot make such a window.
SDL_Window* TryCreate(const WindowOptions& o, bool multisample) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
  // With high DPI allowed the framebuffer may have more pixels than the window has units, so
  // UpdateSize asks for both sizes.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
  return SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build's leak check at exit stops every thread; the driver's shader-cache thread
// ending at that moment crashes the check, so that cache stays off there.
void QuietDriverThreads() { setenv("MESA_SHADER_CACHE_DISABLE", "true", 0); }
// The leak checker reports at exit, after the GL driver has been unloaded: its allocations then
// come from no known library and its suppression cannot name it. Kept loaded, they can.
int PinDriver(dl_phdr_info* info, size_t, void*) {
  const std::string name = info->dlpi_name ? info->dlpi_name : "";
  if (name.find("_dri.so") != std::string::npos || name.find("libgallium") != std::string::npos) {
    // RTLD_NOLOAD loads nothing new; together with RTLD_NODELETE it marks a library that is
    // already loaded to stay until the process ends.
    dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  // Zero lets dl_iterate_phdr go on to the next library.
  return 0;
}
void PinDriverLibraries() { dl_iterate_phdr(PinDriver, nullptr); }
#else
void QuietDriverThreads() {}
void PinDriverLibraries() {}
#endif
}  // namespace

AppWindow* AppWindow::Current() { return g_window; }

std::unique_ptr<AppWindow> AppWindow::Open(const WindowOptions& options, std::string& error, Failure& failure) {
  failure = Failure::None;
  if (g_window) {
    error = "a window is open already";
    failure = Failure::NoContext;
    return nullptr;
  }
  // Mouse events made from touches would press finger 0 twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Comes before video starts, so that the variable is set by the time a driver reads it.
  QuietDriverThreads();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display available (") + SDL_GetError() + ")";
    failure = Failure::NoDisplay;
    return nullptr;
  }
  // Without a display SDL falls back to drivers that show nothing; those only when asked for
  // (SDL_VIDEODRIVER=offscreen draws and takes screenshots without a display).
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // "dummy" with no SDL_VIDEODRIVER set is refused, while "offscreen" goes on when the variable
  // says "offscreen".
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "no display available";
    failure = Failure::NoDisplay;
    return nullptr;
  }
  std::unique_ptr<AppWindow> w(new AppWindow());
  // When multisampling is wanted but no such window or context can be had, a plain one is tried
  // next.
  std::vector<bool> tries = options.multisample ? std::vector<bool>{true, false} : std::vector<bool>{false};
  for (bool ms : tries) {
    w->_window = TryCreate(options, ms);
    if (!w->_window) continue;
    w->_context = SDL_GL_CreateContext(w->_window);
    if (w->_context) break;
    // The pixel format is fixed when a window is created, so the next attempt needs a new window.
    // The null lets the check after the loop see a failed last attempt.
    SDL_DestroyWindow(w->_window);
    w->_window = nullptr;
  }
  if (!w->_window || !w->_context) {
    error = std::string("cannot create an OpenGL ES 3.0 context (") + SDL_GetError() + ")";
    failure = Failure::NoContext;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->_window, w->_context);
  // Done once the context exists, because the driver's libraries are loaded by then and can be
  // found.
  PinDriverLibraries();
  // A refusal matters only when vsync was asked for; the game runs on without it.
  if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
    Log::Info("Vsync is not available; frames are paced by the clock only");
  }
  // No engine is at hand yet; PumpEvents hands the size to Input on its first call.
  w->UpdateSize(nullptr);
  g_window = w.get();
  w->MakeCurrent();
  Log::Info("Window of {}x{} pixels ({} video driver)", w->_width, w->_height, driver);
  return w;
}

AppWindow::~AppWindow() {
  if (g_window == this) g_window = nullptr;
  // The context goes before the window it was made for. Either can be null when Open gave up.
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Reads the size in pixels and in window units. The units are held at 1 or more because PumpEvents
// divides by them. Call it again after a size change, or mouse positions are scaled by the old
// ratio.
void AppWindow::UpdateSize(Engine* engine) {
  SDL_GL_GetDrawableSize(_window, &_width, &_height);
  SDL_GetWindowSize(_window, &_pointsW, &_pointsH);
  _pointsW = std::max(_pointsW, 1);
  _pointsH = std::max(_pointsH, 1);
  if (engine) engine->GetInput().SetScreenSize(_width, _height);
}

void AppWindow::Swap() { SDL_GL_SwapWindow(_window); }

int AppWindow::AddEventHook(EventHook hook) {
  // Ids count up from 1 and are not handed out again, so removing a hook twice cannot hit a later
  // one.
  _hooks.emplace_back(_nextHook, std::move(hook));
  return _nextHook++;
}

void AppWindow::RemoveEventHook(int id) {
  std::erase_if(_hooks, [id](const auto& h) { return h.first == id; });
}

// Gives SDL's arbitrary finger ids small numbers, the lowest one free. With 0 and 1 down, lifting
// 0 makes the next touch 0 again while the other finger stays 1. With `create` false an unknown
// finger gives -1.
int AppWindow::FingerFor(long long sdlFinger, bool create) {
  for (auto& [f, id] : _fingers) {
    if (f == sdlFinger) return id;
  }
  if (!create) return -1;
  int id = 0;
  while (std::any_of(_fingers.begin(), _fingers.end(), [id](const auto& p) { return p.second == id; })) ++id;
  _fingers.emplace_back(sdlFinger, id);
  return id;
}

void AppWindow::PumpEvents(Engine& engine) {
  Input& in = engine.GetInput();
  // Covers the first call and an engine whose Input holds a different size; later changes also
  // arrive through UpdateSize.
  if (in.ScreenWidth() != _width || in.ScreenHeight() != _height) in.SetScreenSize(_width, _height);
  auto mousePos = [&](int x, int y) {
    // Scales window units to pixels and turns y upwards. In a 540x960 window with 1080x1920
    // pixels, (100, 200) becomes (200, 1520).
    float sx = static_cast<float>(_width) / static_cast<float>(_pointsW);
    float sy = static_cast<float>(_height) / static_cast<float>(_pointsH);
    return Vec2(static_cast<float>(x) * sx, static_cast<float>(_height) - static_cast<float>(y) * sy);
  };
  auto touchPos = [&](float x, float y) {
    // SDL gives touches as fractions of the window with y down: (0.5, 0.25) on 1080x1920 pixels
    // becomes (540, 1440).
    return Vec2(x * static_cast<float>(_width), (1.0f - y) * static_cast<float>(_height));
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Dropped before the hooks run, so they do not see this input either.
    if (!_displayInput && IsDisplayInput(e)) continue;
    bool captured = false;
    // The call stands left of the || so that each hook sees the event even after an earlier one
    // captured it.
    for (auto& [id, hook] : _hooks) captured = hook(e) || captured;
    // Capture holds back pointer events alone; keys and window events still reach the engine.
    if (captured && IsPointerEvent(e.type)) continue;
    switch (e.type) {
      case SDL_QUIT:
        engine.RequestQuit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        // Going to the background and minimising share _paused, so when both happen the engine is
        // told once. The flag is set within the call.
        if (!_paused) engine.SetPaused(_paused = true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (_paused) engine.SetPaused(_paused = false);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            engine.SetFocused(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            engine.SetFocused(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            if (!_paused) engine.SetPaused(_paused = true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            if (_paused) engine.SetPaused(_paused = false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateSize(&engine);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            engine.RequestQuit();
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // A second guard besides the hints: the finger event itself already reports this touch.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        Vec2 p = mousePos(e.button.x, e.button.y);
        if (e.button.button == SDL_BUTTON_LEFT) {
          down ? in.PointerDown(0, p) : in.PointerUp(0, p);
        } else {
          // Right is button 1; the middle and extra buttons all become 2. The left button takes
          // the pointer path above, as finger 0.
          in.MouseButtonEvent(e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, down, p);
        }
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        in.PointerMove(0, mousePos(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN: {
        // Only a press creates an id. When a hook captured the press, the finger has none, and its
        // later moves and release are ignored.
        int id = FingerFor(static_cast<long long>(e.tfinger.fingerId), true);
        in.PointerDown(id, touchPos(e.tfinger.x, e.tfinger.y));
        break;
      }
      case SDL_FINGERMOTION: {
        int id = FingerFor(static_cast<long long>(e.tfinger.fingerId), false);
        if (id >= 0) in.PointerMove(id, touchPos(e.tfinger.x, e.tfinger.y));
        break;
      }
      case SDL_FINGERUP: {
        int id = FingerFor(static_cast<long long>(e.tfinger.fingerId), false);
        if (id >= 0) in.PointerUp(id, touchPos(e.tfinger.x, e.tfinger.y));
        // Freed after PointerUp has used it, so that the next touch can take the number.
        std::erase_if(_fingers, [&](const auto& p) { return p.first == static_cast<long long>(e.tfinger.fingerId); });
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // A held key counts as one press, without the system's auto-repeat.
        if (e.key.repeat) break;
        Key k = MapKey(e.key.keysym.sym);
        if (k != Key::Unknown) in.KeyEvent(k, e.type == SDL_KEYDOWN);
        if (k == Key::F12 && e.type == SDL_KEYDOWN) {
          if (RenderModule* r = RenderModule::Current()) {
            auto file = NextScreenshotFile(engine.Config().dataDir / "screenshots", DeviceClock::Now());
            // The callback runs after this block is left, so it keeps its own copy of the path.
            r->RequestScreenshot(file, [file](bool ok, const std::string& error) {
              if (ok)
                Log::Info("Screenshot written: {}", file.string());
              else
                Log::Warning("Screenshot failed: {}", error);
            });
          }
        }
        break;
      }
      default:
        break;
    }
  }
}

std::filesystem::path NextScreenshotFile(const std::filesystem::path& folder, const DateTime& now) {
  // The file is written a frame later, so names handed out count as taken too.
  static std::set<std::filesystem::path> handedOut;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                now.second);
  std::error_code ec;
  // The first name has no number; a third screenshot within the same second ends in "-3".
  for (int n = 1;; ++n) {
    std::string name = std::string("screenshot-") + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
    std::filesystem::path file = folder / name;
    // When the check itself fails, exists() gives false, so an unreadable folder cannot keep the
    // loop going.
    if (handedOut.count(file) || std::filesystem::exists(file, ec)) continue;
    handedOut.insert(file);
    return file;
  }
}

// Measures from the moment the previous call returned. At 50 fps a frame that took 5 ms sleeps
// about 15 ms and returns about 0.02; one that took 30 ms does not sleep and returns about 0.03.
// Lost time is not made up, since _last becomes the present. With fps of 0 or less it only
// measures.
double FramePacer::Wait(int fps) {
  using clock = std::chrono::steady_clock;
  auto now = clock::now();
  if (_first) {
    _first = false;
    _last = now;
    // There is no previous call to measure from, so a nominal step is returned: 1/fps, or 1/60
    // without a target rate.
    return fps > 0 ? 1.0 / fps : 1.0 / 60.0;
  }
  if (fps > 0) {
    auto target = _last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
    if (now < target) {
      std::this_thread::sleep_until(target);
      // Read again because a sleep may end late, and the returned time must include that.
      now = clock::now();
    }
  }
  double dt = std::chrono::duration<double>(now - _last).count();
  _last = now;
  return dt;
}

}  // namespace vd
