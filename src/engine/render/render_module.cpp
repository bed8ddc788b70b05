/*
 * Runs the render phase and the frame end, and keeps the lists of cameras, lights and renderers
 * they work from. `OnRenderPhase` fills `_frame` in a fixed order: view, light, particle
 * simulation, meshes, world items, debug lines; then the back end draws it and visibility hooks
 * are called. `OnFrameEnd` reads pixels back for screenshots before presenting. `_drawsThisFrame`,
 * set in the render phase, decides whether either of those happens. The registries hold raw
 * pointers, so a component must be removed before it is destroyed.
 */
#include "engine/render/render_module.h"

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/surface.h"
#include "engine/time/clock.h"

#include <algorithm>

namespace vd {

VD_ENGINE_MODULE(RenderModule, RenderModule::kRank);

namespace {
// Stands in where no GPU is used. `ReadPixels` returns false, which is how `OnFrameEnd` learns
// that a screenshot has to fail.
class NullBackend final : public RenderBackend {
 public:
  bool IsGpu() const override { return false; }
  void Draw(const FrameData&) override {}
  bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
  int DrawCalls() const override { return 0; }
};
}  // namespace

std::unique_ptr<RenderBackend> CreateNullBackend() { return std::make_unique<NullBackend>(); }

RenderModule::RenderModule(EngineContext& context) : _context(context) {
  DebugDraw::Clear();
  if (!context.headless) {
    if (DrawSurface::Current()) {
      std::string error;
      _backend = CreateGlBackend(error);
      if (!_backend) Log::Error("Drawing could not start: {}; nothing will be drawn", error);
    } else {
      Log::Warning("No window is open; drawing with the null back end");
    }
  }
  // Reached when headless, when no window is open and when the GL back end failed to start, so the
  // frame code can use `_backend` without a null check.
  if (!_backend) _backend = CreateNullBackend();
}

RenderModule::~RenderModule() = default;

RenderModule* RenderModule::Current() { return FindRunningModule<RenderModule>(); }

// --- registries ---------------------------------------------------------------------------

void RenderModule::AddCamera(Camera* c) {
  if (std::find(_cameras.begin(), _cameras.end(), c) == _cameras.end()) _cameras.push_back(c);
}
void RenderModule::RemoveCamera(Camera* c) { std::erase(_cameras, c); }

// Adding a light again moves it to the end instead of duplicating it, and the end of the list is
// what `ActiveLight` returns.
void RenderModule::AddLight(DirectionalLight* l) {
  std::erase(_lights, l);
  _lights.push_back(l);
}
void RenderModule::RemoveLight(DirectionalLight* l) { std::erase(_lights, l); }

// The greatest depth wins, and the later activation stamp breaks a tie: with depth and stamp (0,
// 7), (1, 2) and (1, 5), the last is chosen. Returns null when no camera is registered.
Camera* RenderModule::ActiveCamera() const {
  Camera* best = nullptr;
  for (Camera* c : _cameras) {
    if (!best || c->Depth() > best->Depth() ||
        (c->Depth() == best->Depth() && c->ActivationStamp() > best->ActivationStamp())) {
      best = c;
    }
  }
  return best;
}

DirectionalLight* RenderModule::ActiveLight() const { return _lights.empty() ? nullptr : _lights.back(); }

void RenderModule::AddRenderer(Renderer* r) {
  // A slot of -1 means unregistered, so a second call for the same renderer does nothing.
  if (r->_slot >= 0) return;
  if (r->Kind() == RendererKind::Mesh) {
    r->_slot = static_cast<int>(_meshes.size());
    _meshes.push_back(static_cast<MeshRenderer*>(r));
  } else {
    r->_slot = static_cast<int>(_others.size());
    _others.push_back(r);
  }
}

void RenderModule::RemoveRenderer(Renderer* r) {
  if (r->_slot < 0) return;
  auto remove = [r](auto& list) {
    size_t i = static_cast<size_t>(r->_slot);
    if (i >= list.size() || list[i] != r) return;
    // The last entry fills the gap, so removal needs no search but changes the order: taking B
    // from [A, B, C] leaves [A, C], with C's slot now 1. When `r` is itself last, it is merely
    // given its own slot again, which is why the slot is set to -1 only afterwards.
    list[i] = list.back();
    list[i]->_slot = static_cast<int>(i);
    list.pop_back();
  };
  if (r->Kind() == RendererKind::Mesh) {
    remove(_meshes);
  } else {
    remove(_others);
  }
  r->_slot = -1;
  // The object is queued instead of the renderer, so it can still be told if the renderer is gone
  // by the time of dispatch.
  if (r->_visible) {
    r->_visible = false;
    _leftView.emplace_back(&r->GetObject());
  }
  std::erase_if(_visibilityChanges, [r](const auto& c) { return c.first.Get() == r; });
}

// --- the frame ----------------------------------------------------------------------------

void RenderModule::OnRenderPhase() {
  // `_frame.screen` is not cleared with the rest, because the UI has already written this frame's
  // triangles into it.
  _frame.batches.clear();
  _frame.instanceCount = 0;
  _frame.world.Clear();
  _frame.onTop.Clear();
  _frame.lines.clear();
  const Input& in = *_context.input;
  _frame.width = in.ScreenWidth();
  _frame.height = in.ScreenHeight();

  // Comes after the frame size, which gives the aspect ratio, and before the collectors, which
  // need the planes and the eye. Unscaled time lets a camera blend go on while game time is slowed
  // or stopped.
  BuildView(_context.clock->UnscaledDelta());
  if (DirectionalLight* l = ActiveLight()) {
    _frame.light.direction = math::SafeNormalize(l->Direction());
    // A direction that cannot be normalised becomes straight down, so the back end gets a usable
    // vector.
    if (_frame.light.direction == Vec3(0)) _frame.light.direction = {0, -1, 0};
    Color c = l->GetColor();
    float i = l->Intensity();
    // Intensity scales the light's colour but not its ambient part: a channel of 0.5 at intensity
    // 3 becomes 1.5, with no clamping here.
    _frame.light.color = {c.r * i, c.g * i, c.b * i, 1};
    _frame.light.ambient = l->AmbientColor();
  } else {
    _frame.light = FrameLight{};
  }

  float gameDelta = _context.clock->Delta();
  float realDelta = _context.clock->UnscaledDelta();
  // Particles move before `CollectWorld` asks for their bounds. Systems out of view are simulated
  // too, so they can come into view on their own.
  for (Renderer* r : _others) {
    if (r->Kind() == RendererKind::Particles) {
      auto* p = static_cast<ParticleSystem*>(r);
      p->Simulate(p->UsesRealTime() ? realDelta : gameDelta);
    }
  }

  // Must precede both collectors, since each adds to the visible count.
  _stats = {};
  CollectMeshes();
  CollectWorld();
  DebugDraw::Collect(_frame.lines, gameDelta);
  _frame.screen.EndCommand();

  // A camera that keeps the colour buffer builds on the frames before: those are all drawn.
  _drawsThisFrame =
      !_drawOnlyForScreenshots || !_screenshots.empty() || (_frame.view.hasCamera && !_frame.view.clearColorBuffer);
  if (_drawsThisFrame) _backend->Draw(_frame);
  _stats.drawCalls = _backend->DrawCalls();
  _stats.renderers = static_cast<int>(_meshes.size() + _others.size());
  // Comes last because hooks may add or remove renderers, and by now the frame has finished
  // reading those lists.
  DispatchVisibility();
}

// --- frame end --------------------------------------------------------------------------------

void RenderModule::RequestScreenshot(std::filesystem::path file, ScreenshotDone done) {
  _screenshots.push_back({std::move(file), std::move(done)});
}

void RenderModule::OnFrameEnd() {
  // One asked for after this frame's drawing was skipped waits for the next frame, drawn.
  if (!_screenshots.empty() && _drawsThisFrame) {
    // The requests are taken out first, so a callback that asks for another screenshot adds to the
    // emptied member list and not to the one being looped over.
    auto shots = std::move(_screenshots);
    _screenshots.clear();
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // One read serves every request. It has to come before the swap, after which the back buffer's
    // contents can no longer be relied on.
    bool have = _backend->ReadPixels(w, h, rgba);
    for (auto& s : shots) {
      std::string error;
      bool ok = have;
      if (!have) {
        error = "nothing is drawn without a window (null back end)";
        Log::Warning("Screenshot '{}' not written: {}", s.file.string(), error);
      } else {
        ok = WritePng(s.file, w, h, rgba, error);
        if (!ok) Log::Warning("Screenshot '{}' not written: {}", s.file.string(), error);
      }
      if (s.done) s.done(ok, error);
    }
  }
  if (HasGpu() && _drawsThisFrame) {
    _backend->Present();
    if (DrawSurface* s = DrawSurface::Current()) s->Swap();
  }
}

}  // namespace vd
