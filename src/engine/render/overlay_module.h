// OverlayModule: the immediate-mode overlay (Dear ImGui) around the overlay hooks of phase 10.
// In a window it runs ImGui's SDL2 and OpenGL3 back ends and draws over the frame; headless it
// keeps an ImGui context that lays widgets out and draws nothing, so overlay code runs in tests.
#pragma once

#include "engine/core/module.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>

struct ImGuiContext;
struct ImFont;

namespace vd {

class RenderModule;

class OverlayModule : public EngineModule {
 public:
  static constexpr int kRank = 950;

  explicit OverlayModule(EngineContext& context);
  ~OverlayModule() override;

  static OverlayModule* Current();
  bool IsDrawing() const { return _gpu; }
  // True while ImGui wants the pointer (a developer window is under it).
  bool WantsPointer() const;
  // Frames begun so far (for tests).
  int FrameCount() const { return _frames; }
  // Vertices the last overlay pass laid out (drawn or not; for tests).
  int LastVertexCount() const { return _lastVertices; }

  // The overlay font of a TrueType file at a pixel size, loaded once per file and size; null
  // (with a warning) when the file cannot be read, or during the overlay pass, which locks the
  // font atlas. Fonts added before a pass are on its atlas.
  ImFont* Font(const std::filesystem::path& file, float pixelSize);

  void OnBeginOverlay() override;
  void OnEndOverlay() override;

 private:
  EngineContext& _engine;
  RenderModule* _render = nullptr;  // the GPU overlay needs it
  ImGuiContext* _context = nullptr;
  ImGuiContext* _previous = nullptr;
  bool _gpu = false;
  bool _inFrame = false;
  int _hook = 0;
  int _frames = 0;
  int _lastVertices = 0;
  bool _fontsChanged = false;
  std::map<std::pair<std::string, float>, ImFont*> _fonts;
};

}  // namespace vd
