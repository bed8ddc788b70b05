/*
 * Runs one private ImGui context through a begin and end pair each frame, with widget code running
 * between the two. OnBeginOverlay makes the context current and leaves it so; OnEndOverlay lays
 * out the draw data, submits it if there is a GPU, and restores the earlier context. Everything
 * else that touches ImGui switches to the private context only for its own duration. Fonts have to
 * be added between passes, and the next OnBeginOverlay brings the atlas up to date.
 */
#include "engine/render/overlay_module.h"

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render_module.h"
#include "engine/render/surface.h"
#include "engine/time/clock.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace vd {

VD_ENGINE_MODULE(OverlayModule, OverlayModule::kRank);

OverlayModule::OverlayModule(EngineContext& engine) : _engine(engine) {
  IMGUI_CHECKVERSION();
  _previous = ImGui::GetCurrentContext();
  _context = ImGui::CreateContext();
  ImGui::SetCurrentContext(_context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing is written outside the data folder
  io.LogFilename = nullptr;
  // ImGui's own face first: the first font on the atlas is every window's font.
  io.Fonts->AddFontDefault();
  _render = engine.modules.Find<RenderModule>();
  DrawSurface* window = DrawSurface::Current();
  if (_render && _render->HasGpu() && window) {
    // The SDL2 back end starts first, and the OpenGL one is tried only if that worked; _gpu is set
    // only when both are up.
    if (ImGui_ImplSDL2_InitForOpenGL(window->Handle(), window->GlContext()) &&
        ImGui_ImplOpenGL3_Init("#version 300 es")) {
      _gpu = true;
      // Events arrive outside the overlay pass, when another context may be current, so the hook
      // swaps contexts around the back end call. Its result tells the surface whether ImGui claims
      // the mouse.
      _hook = window->AddEventHook([this](const SDL_Event& e) {
        ImGuiContext* prev = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(_context);
        ImGui_ImplSDL2_ProcessEvent(&e);
        bool wants = ImGui::GetIO().WantCaptureMouse;
        ImGui::SetCurrentContext(prev);
        return wants;
      });
    } else {
      Log::Warning("The overlay could not start its OpenGL back end; it draws nothing");
      ImGui_ImplSDL2_Shutdown();
    }
  }
  if (!_gpu) {
    // Without a GPU the font atlas is still built, so widgets measure text as usual.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  ImGui::SetCurrentContext(_previous);
}

OverlayModule::~OverlayModule() {
  ImGui::SetCurrentContext(_context);
  // A frame still open, after a begin without its end, is closed before its context is destroyed.
  if (_inFrame) ImGui::EndFrame();
  if (_gpu) {
    // The hook calls into the SDL2 back end and uses _context, so it goes before either is torn
    // down.
    if (DrawSurface* w = DrawSurface::Current()) w->RemoveEventHook(_hook);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext(_context);
  ImGui::SetCurrentContext(_previous == _context ? nullptr : _previous);
}

OverlayModule* OverlayModule::Current() { return FindRunningModule<OverlayModule>(); }

bool OverlayModule::WantsPointer() const {
  ImGuiContext* prev = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(_context);
  bool wants = ImGui::GetIO().WantCaptureMouse;
  ImGui::SetCurrentContext(prev);
  return wants;
}

ImFont* OverlayModule::Font(const std::filesystem::path& file, float pixelSize) {
  const auto key = std::make_pair(file.string(), pixelSize);
  // Only fonts that loaded are stored, so a file that failed is read again, and warned about
  // again, on the next request.
  if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
  if (_inFrame) {
    Log::Warning("Overlay: the font {} at {} px is asked for during the overlay pass; ask before it", file.string(),
                 pixelSize);
    return nullptr;
  }
  // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
  if (!(pixelSize >= 1.0f && pixelSize <= 512.0f)) {
    Log::Warning("Overlay: no font at {} px", pixelSize);
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that did not open leaves the stream failed and the buffer empty, which the size check
  // below turns into a warning and null.
  if (!in.good() && !in.eof()) bytes.clear();
  if (bytes.size() < 12) {
    Log::Warning("Overlay: the font {} could not be read", file.string());
    return nullptr;
  }
  ImGuiContext* prev = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(_context);
  // The atlas frees the copy with ImGui's allocator.
  void* data = IM_ALLOC(bytes.size());
  std::memcpy(data, bytes.data(), bytes.size());
  ImFont* font = ImGui::GetIO().Fonts->AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), pixelSize);
  ImGui::SetCurrentContext(prev);
  if (!font) {
    Log::Warning("Overlay: {} is not a font it can use", file.string());
    return nullptr;
  }
  _fonts[key] = font;
  // The atlas texture is not rebuilt here; several fonts added between two passes cost one rebuild
  // at the next OnBeginOverlay.
  _fontsChanged = true;
  return font;
}

void OverlayModule::OnBeginOverlay() {
  _previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(_context);
  ImGuiIO& io = ImGui::GetIO();
  if (_fontsChanged) {
    _fontsChanged = false;
    if (_gpu) {
      // Before the first pass the back end has no texture yet; it builds one with the fonts.
      if (_frames > 0) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
      }
    } else {
      unsigned char* pixels = nullptr;
      int w = 0, h = 0;
      io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
  }
  if (_gpu) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
  } else {
    const Input& in = *_engine.input;
    // Headless there is no SDL2 back end to supply the display size and time step, so they come
    // from the input and clock modules. The floors keep the size at 1 x 1 or more and the step
    // above zero, which ImGui requires after its first frame.
    io.DisplaySize =
        ImVec2(static_cast<float>(std::max(1, in.ScreenWidth())), static_cast<float>(std::max(1, in.ScreenHeight())));
    io.DeltaTime = std::max(1e-4f, _engine.clock->UnscaledDelta());
  }
  ImGui::NewFrame();
  _inFrame = true;
  ++_frames;
}

void OverlayModule::OnEndOverlay() {
  if (!_inFrame) return;
  ImGui::SetCurrentContext(_context);
  ImGui::Render();
  _inFrame = false;
  _lastVertices = ImGui::GetDrawData() ? ImGui::GetDrawData()->TotalVtxCount : 0;
  // Render has already closed the frame, so on a frame that is not drawn only the GPU submission
  // is skipped and the vertex count is still updated.
  if (_gpu && _render->DrawsThisFrame()) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  ImGui::SetCurrentContext(_previous == _context ? _context : _previous);
}

}  // namespace vd
