// RenderModule: the drawing service of one engine (phase 10). Each frame it picks the active
// camera (blending views when asked), tests every enabled renderer against the view and tells
// objects whose visibility changed, batches mesh instances, sorts sprites, text labels and
// particles, collects debug lines, and hands the frame (with the UI's screen list) to the back
// end: OpenGL ES 3 in a window, or the null back end when headless. Screenshots are written
// after the frame is drawn.
//
// Files: render_module.cpp (set-up, registries, the frame, frame end: screenshots and
// presentation), render_view.cpp (view, blending, visibility), render_meshes.cpp (mesh
// batches), render_world.cpp (world sprites, text labels, particles).
#pragma once

#include "engine/core/module.h"
#include "engine/object/handle.h"
#include "engine/render/backend.h"
#include "engine/render/draw_list.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vd {

class Camera;
class DirectionalLight;
class Renderer;
class MeshRenderer;
class SceneObject;
class Texture;

class RenderModule : public EngineModule {
 public:
  static constexpr int kRank = 900;

  explicit RenderModule(EngineContext& context);
  ~RenderModule() override;

  // The module of the current engine, or null.
  static RenderModule* Current();

  Camera* ActiveCamera() const;
  DirectionalLight* ActiveLight() const;
  bool HasGpu() const { return _backend && _backend->IsGpu(); }

  using ScreenshotDone = std::function<void(bool ok, const std::string& error)>;
  // Writes a PNG of this frame once it is drawn (with the overlay); with the null back end it
  // fails with a warning.
  void RequestScreenshot(std::filesystem::path file, ScreenshotDone done = {});

  // For runs that step through frames nobody looks at (the drawing tests): the GPU draws only
  // the frames that take a screenshot. The rest of the phase runs as in a drawn frame (the
  // view, particles, visibility hooks, the lists), so a drawn frame shows what it would have.
  void SetDrawOnlyForScreenshots(bool on) { _drawOnlyForScreenshots = on; }
  // Whether this frame's pixels are drawn (the overlay draws over them only then).
  bool DrawsThisFrame() const { return _drawsThisFrame; }

  // The UI writes its triangles here during its render phase (it runs first).
  DrawList& ScreenList() { return _frame.screen; }
  // The frame built last (for tools and tests).
  const FrameData& LastFrame() const { return _frame; }

  struct Stats {
    int renderers = 0;
    int visible = 0;
    int batches = 0;
    int instances = 0;
    int drawCalls = 0;
  };
  const Stats& GetStats() const { return _stats; }

  // --- registries, for the components ---
  uint64_t NextStamp() { return ++_stamp; }
  void AddCamera(Camera* c);
  void RemoveCamera(Camera* c);
  void AddLight(DirectionalLight* l);
  void RemoveLight(DirectionalLight* l);
  void AddRenderer(Renderer* r);
  void RemoveRenderer(Renderer* r);

  void OnRenderPhase() override;
  void OnFrameEnd() override;

 private:
  struct ViewPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float fov = 60;
  };
  struct BatchKey {
    const Mesh* mesh;
    ShaderKind shader;
    bool doubleSided;
    bool transparent;
    bool operator==(const BatchKey&) const = default;
  };
  struct BatchBuild {
    BatchKey key;
    std::vector<MeshInstance> items;
  };
  struct WorldItem {
    int order;
    float distance;
    Renderer* renderer;
  };

  void BuildView(float realDelta);
  void CollectMeshes();
  void CollectWorld();
  void DispatchVisibility();
  void SetVisible(Renderer& r, bool visible);
  bool InView(const Vec3& center, float radius) const;

  EngineContext& _context;
  std::unique_ptr<RenderBackend> _backend;
  FrameData _frame;
  Stats _stats;
  uint64_t _stamp = 0;
  bool _drawOnlyForScreenshots = false;
  bool _drawsThisFrame = true;

  std::vector<Camera*> _cameras;
  std::vector<DirectionalLight*> _lights;
  std::vector<MeshRenderer*> _meshes;
  std::vector<Renderer*> _others;

  Vec4 _planes[6];
  Quat _viewRotation{1, 0, 0, 0};
  Ref<Camera> _lastCamera;
  ViewPose _lastPose, _blendFrom;
  bool _hadView = false;
  float _blendElapsed = 0, _blendDuration = 0;

  std::vector<BatchBuild> _build;
  std::vector<WorldItem> _worldItems;
  std::vector<std::pair<Ref<Renderer>, bool>> _visibilityChanges;
  std::vector<Ref<SceneObject>> _leftView;  // renderers disabled while visible

  struct Screenshot {
    std::filesystem::path file;
    ScreenshotDone done;
  };
  std::vector<Screenshot> _screenshots;
};

}  // namespace vd
