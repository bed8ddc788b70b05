#include "engine/render/render_module.h"

#include "engine/app/engine.h"
#include "engine/app/window.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/font.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/render/texture.h"

#include <algorithm>

namespace vd {

VD_ENGINE_MODULE(RenderModule, RenderModule::kRank);

namespace {
class NullBackend final : public RenderBackend {
 public:
  bool IsGpu() const override { return false; }
  void Draw(const FrameData&) override {}
  bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
  int DrawCalls() const override { return 0; }
};

// A soft round dot for particles without a sprite.
Texture* ParticleTexture() {
  static Texture* dot = [] {
    constexpr int n = 32;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
        float a = math::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        a = std::min(1.0f, a * 2.5f);
        size_t i = static_cast<size_t>(y * n + x) * 4;
        px[i] = px[i + 1] = px[i + 2] = 255;
        px[i + 3] = static_cast<uint8_t>(a * 255.0f);
      }
    }
    auto* t = new Texture(n, n, TextureFormat::RGBA8, std::move(px));
    t->SetName("Particle");
    return t;
  }();
  return dot;
}
}  // namespace

std::unique_ptr<RenderBackend> CreateNullBackend() { return std::make_unique<NullBackend>(); }

RenderModule::RenderModule(Engine& engine) : _engine(engine) {
  DebugDraw::Clear();
  if (!engine.Config().headless) {
    if (AppWindow::Current()) {
      std::string error;
      _backend = CreateGlBackend(error);
      if (!_backend) Log::Error("Drawing could not start: {}; nothing will be drawn", error);
    } else {
      Log::Warning("No window is open; drawing with the null back end");
    }
  }
  if (!_backend) _backend = CreateNullBackend();
}

RenderModule::~RenderModule() = default;

RenderModule* RenderModule::Current() {
  if (!Engine::HasCurrent()) return nullptr;
  return Engine::Current().Module<RenderModule>();
}

// --- registries ---------------------------------------------------------------------------

void RenderModule::AddCamera(Camera* c) {
  if (std::find(_cameras.begin(), _cameras.end(), c) == _cameras.end()) _cameras.push_back(c);
}
void RenderModule::RemoveCamera(Camera* c) { std::erase(_cameras, c); }

void RenderModule::AddLight(DirectionalLight* l) {
  std::erase(_lights, l);
  _lights.push_back(l);
}
void RenderModule::RemoveLight(DirectionalLight* l) { std::erase(_lights, l); }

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
  if (r->_visible) {
    r->_visible = false;
    _leftView.emplace_back(&r->GetObject());
  }
  std::erase_if(_visibilityChanges, [r](const auto& c) { return c.first.Get() == r; });
}

// --- the frame ----------------------------------------------------------------------------

void RenderModule::OnRenderPhase() {
  _frame.batches.clear();
  _frame.instanceCount = 0;
  _frame.world.Clear();
  _frame.lines.clear();
  const Input& in = _engine.GetInput();
  _frame.width = in.ScreenWidth();
  _frame.height = in.ScreenHeight();

  BuildView(_engine.Clock().UnscaledDelta());
  if (DirectionalLight* l = ActiveLight()) {
    _frame.light.direction = math::SafeNormalize(l->Direction());
    if (_frame.light.direction == Vec3(0)) _frame.light.direction = {0, -1, 0};
    Color c = l->GetColor();
    float i = l->Intensity();
    _frame.light.color = {c.r * i, c.g * i, c.b * i, 1};
    _frame.light.ambient = l->AmbientColor();
  } else {
    _frame.light = FrameLight{};
  }

  float gameDelta = _engine.Clock().Delta();
  float realDelta = _engine.Clock().UnscaledDelta();
  for (Renderer* r : _others) {
    if (r->Kind() == RendererKind::Particles) {
      auto* p = static_cast<ParticleSystem*>(r);
      p->Simulate(p->UsesRealTime() ? realDelta : gameDelta);
    }
  }

  _stats = {};
  CollectMeshes();
  CollectWorld();
  DebugDraw::Collect(_frame.lines, gameDelta);
  _frame.screen.EndCommand();

  // A camera that keeps the colour buffer builds on the frames before: those are all drawn.
  _drawsThisFrame = !_drawOnlyForScreenshots || !_screenshots.empty() ||
                    (_frame.view.hasCamera && !_frame.view.clearColorBuffer);
  if (_drawsThisFrame) _backend->Draw(_frame);
  _stats.drawCalls = _backend->DrawCalls();
  _stats.renderers = static_cast<int>(_meshes.size() + _others.size());
  DispatchVisibility();
}

// --- view and blending --------------------------------------------------------------------

void RenderModule::BuildView(float realDelta) {
  Camera* cam = ActiveCamera();
  FrameView& v = _frame.view;
  if (!cam) {
    v.hasCamera = false;
    v.clearColorBuffer = true;
    v.clearColor = Color::Black();
    _lastCamera.Reset();
    _hadView = false;
    for (auto& p : _planes) p = Vec4(0, 0, 0, -1);  // nothing is in view
    return;
  }
  const Transform& t = cam->GetTransform();
  ViewPose pose{t.Position(), t.Rotation(), cam->FieldOfView()};
  if (_lastCamera.Get() != cam) {
    if (_hadView && cam->BlendTime() > 0) {
      _blendFrom = _lastPose;
      _blendElapsed = 0;
      _blendDuration = cam->BlendTime();
    } else {
      _blendDuration = 0;
    }
    _lastCamera = Ref<Camera>(cam);
  }
  if (_blendDuration > 0) {
    _blendElapsed += realDelta;
    float k = math::Clamp01(_blendElapsed / _blendDuration);
    float s = k * k * (3 - 2 * k);
    pose.position = glm::mix(_blendFrom.position, pose.position, s);
    pose.rotation = math::Slerp(_blendFrom.rotation, pose.rotation, s);
    pose.fov = math::Lerp(_blendFrom.fov, pose.fov, s);
    if (k >= 1) _blendDuration = 0;
  }
  _lastPose = pose;
  _hadView = true;

  float aspect = _frame.height > 0 ? static_cast<float>(_frame.width) / static_cast<float>(_frame.height) : 1.0f;
  v.hasCamera = true;
  v.position = pose.position;
  v.view = Camera::ViewFrom(pose.position, pose.rotation);
  v.projection = Camera::ProjectionFor(pose.fov, aspect, cam->NearClip(), cam->FarClip());
  v.viewProjection = v.projection * v.view;
  v.clearColor = cam->ClearColor();
  v.clearColorBuffer = cam->Clear() == CameraClear::Color;
  _viewRotation = pose.rotation;

  // Planes of the view volume from the rows of the matrix, pointing inwards.
  const Mat4& m = v.viewProjection;
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(Vec3(planes[i]));
    _planes[i] = len > 0 ? planes[i] / len : planes[i];
  }
}

bool RenderModule::InView(const Vec3& c, float radius) const {
  for (const Vec4& p : _planes) {
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
  }
  return true;
}

void RenderModule::SetVisible(Renderer& r, bool visible) {
  if (r._visible == visible) return;
  r._visible = visible;
  _visibilityChanges.emplace_back(&r, visible);
}

// --- meshes and visibility ------------------------------------------------------------------

void RenderModule::CollectMeshes() {
  for (auto& b : _build) b.items.clear();
  size_t last = 0;
  int visible = 0;
  for (MeshRenderer* r : _meshes) {
    Mesh* mesh = r->_mesh.Get();
    if (!mesh || mesh->indices.empty()) {
      SetVisible(*r, false);
      continue;
    }
    const Mat4& m = r->CachedTransform()->LocalToWorld();
    Vec3 lo = mesh->BoundsMin(), hi = mesh->BoundsMax();
    Vec3 c = (lo + hi) * 0.5f;
    float s2 = std::max({m[0][0] * m[0][0] + m[0][1] * m[0][1] + m[0][2] * m[0][2],
                         m[1][0] * m[1][0] + m[1][1] * m[1][1] + m[1][2] * m[1][2],
                         m[2][0] * m[2][0] + m[2][1] * m[2][1] + m[2][2] * m[2][2]});
    Vec3 wc(m[0][0] * c.x + m[1][0] * c.y + m[2][0] * c.z + m[3][0],
            m[0][1] * c.x + m[1][1] * c.y + m[2][1] * c.z + m[3][1],
            m[0][2] * c.x + m[1][2] * c.y + m[2][2] * c.z + m[3][2]);
    float radius = glm::length(hi - lo) * 0.5f * std::sqrt(s2);
    bool in = InView(wc, radius);
    if (in != r->_visible) SetVisible(*r, in);
    if (!in) continue;
    ++visible;

    Material* mat = r->GetMaterial();
    Color color = r->_hasOverride ? r->_override : mat->BaseColor();
    ShaderKind shader = mat->Shader();
    if (mesh->IsPlaceholder()) shader = ShaderKind::Placeholder;
    BatchKey key{mesh, shader, mat->DoubleSided(), color.a < 0.999f && shader != ShaderKind::Placeholder};
    if (last >= _build.size() || !(_build[last].key == key)) {
      last = _build.size();
      for (size_t i = 0; i < _build.size(); ++i) {
        if (_build[i].key == key) {
          last = i;
          break;
        }
      }
      if (last == _build.size()) _build.push_back({key, {}});
    }
    MeshInstance inst;
    for (int row = 0; row < 3; ++row) {
      inst.rows[row][0] = m[0][row];
      inst.rows[row][1] = m[1][row];
      inst.rows[row][2] = m[2][row];
      inst.rows[row][3] = m[3][row];
    }
    inst.color = PackColor(color);
    _build[last].items.push_back(inst);
  }
  // Forget batches of meshes that were not drawn, so a destroyed mesh is never compared.
  std::erase_if(_build, [](const BatchBuild& b) { return b.items.empty(); });
  // Opaque batches first, then the see-through ones.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto& b : _build) {
      if (b.key.transparent != (pass == 1)) continue;
      _frame.batches.push_back({b.key.mesh, b.key.shader, b.key.doubleSided, b.key.transparent, b.items.data(),
                                static_cast<uint32_t>(b.items.size())});
      _frame.instanceCount += b.items.size();
    }
  }
  _stats.visible += visible;
  _stats.batches = static_cast<int>(_frame.batches.size());
  _stats.instances = static_cast<int>(_frame.instanceCount);
}

// --- world sprites, text labels, particles --------------------------------------------------

void RenderModule::CollectWorld() {
  _worldItems.clear();
  Vec3 eye = _frame.view.position;
  for (Renderer* r : _others) {
    Vec3 c;
    float radius;
    bool in = _frame.view.hasCamera && r->WorldBounds(c, radius) && InView(c, radius);
    if (in != r->_visible) SetVisible(*r, in);
    if (!in) continue;
    int order = 0;
    switch (r->Kind()) {
      case RendererKind::Sprite: order = static_cast<SpriteRenderer*>(r)->SortingOrder(); break;
      case RendererKind::Text: order = static_cast<TextLabel*>(r)->SortingOrder(); break;
      case RendererKind::Particles: order = static_cast<ParticleSystem*>(r)->SortingOrder(); break;
      default: break;
    }
    _worldItems.push_back({order, glm::dot(c - eye, c - eye), r});
  }
  _stats.visible += static_cast<int>(_worldItems.size());
  std::stable_sort(_worldItems.begin(), _worldItems.end(), [](const WorldItem& a, const WorldItem& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
  });

  DrawList& out = _frame.world;
  Vec3 right = _viewRotation * Vec3(1, 0, 0), up = _viewRotation * Vec3(0, 1, 0);
  for (auto& item : _worldItems) {
    Renderer* r = item.renderer;
    if (r->Kind() == RendererKind::Sprite) {
      auto* s = static_cast<SpriteRenderer*>(r);
      Vec3 corners[4];
      s->WorldCorners(corners);
      Sprite* sp = s->GetSprite();
      Vec2 uv0 = sp->UvMin(), uv1 = sp->UvMax();
      if (s->FlipX()) std::swap(uv0.x, uv1.x);
      if (s->FlipY()) std::swap(uv0.y, uv1.y);
      Color col = sp->IsPlaceholder() ? Color::Magenta() : s->GetColor();
      out.Quad(sp->GetTexture(), DrawMode::Texture, corners, uv0, uv1, PackColor(col));
    } else if (r->Kind() == RendererKind::Text) {
      auto* t = static_cast<TextLabel*>(r);
      const TextLayout& layout = t->Layout();
      Font* font = layout.font;
      bool placeholder = !font || font->IsPlaceholder();
      DrawMode mode = placeholder ? DrawMode::Texture : DrawMode::DistanceField;
      const Texture* tex = placeholder ? Texture::White() : font->Atlas();
      uint32_t col = PackColor(placeholder ? Color::Magenta() : t->GetColor());
      const Mat4& m = t->GetTransform().LocalToWorld();
      for (const GlyphQuad& q : layout.quads) {
        Vec3 c[4] = {Vec3(m * Vec4(q.min.x, q.min.y, 0, 1)), Vec3(m * Vec4(q.max.x, q.min.y, 0, 1)),
                     Vec3(m * Vec4(q.max.x, q.max.y, 0, 1)), Vec3(m * Vec4(q.min.x, q.max.y, 0, 1))};
        out.Quad(tex, mode, c, q.uvMin, q.uvMax, col);
      }
    } else if (r->Kind() == RendererKind::Particles) {
      auto* p = static_cast<ParticleSystem*>(r);
      Sprite* sp = p->GetSprite();
      const Texture* tex = sp ? sp->GetTexture() : ParticleTexture();
      Vec2 uv0 = sp ? sp->UvMin() : Vec2(0), uv1 = sp ? sp->UvMax() : Vec2(1);
      const Mat4* local = p->SimulatesInWorld() ? nullptr : &p->GetTransform().LocalToWorld();
      for (const auto& part : p->Particles()) {
        Vec3 pos = local ? Vec3(*local * Vec4(part.position, 1)) : part.position;
        float h = p->SizeOf(part) * 0.5f;
        Vec3 c[4] = {pos - right * h - up * h, pos + right * h - up * h, pos + right * h + up * h, pos - right * h + up * h};
        Color col = sp && sp->IsPlaceholder() ? Color::Magenta() : p->ColorOf(part);
        out.Quad(tex, DrawMode::Texture, c, uv0, uv1, PackColor(col));
      }
    }
  }
  out.EndCommand();
}

void RenderModule::DispatchVisibility() {
  if (_visibilityChanges.empty() && _leftView.empty()) return;
  // Hooks may enable, disable or destroy renderers: work on copies, through handles.
  auto changes = std::move(_visibilityChanges);
  auto left = std::move(_leftView);
  _visibilityChanges.clear();
  _leftView.clear();
  auto tell = [](SceneObject& o, bool visible) {
    if (o.IsDestroyRequested()) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : o.Components()) {
      if (c->IsActiveAndEnabled()) targets.emplace_back(c.get());
    }
    for (auto& t : targets) {
      if (Component* c = t.Get(); c && c->IsActiveAndEnabled()) c->OnVisibilityChanged(visible);
    }
  };
  for (auto& o : left) {
    if (SceneObject* obj = o.Get()) tell(*obj, false);
  }
  for (auto& [r, visible] : changes) {
    if (Renderer* rr = r.Get(); rr && rr->_visible == visible) tell(rr->GetObject(), visible);
  }
}

// --- frame end --------------------------------------------------------------------------------

void RenderModule::RequestScreenshot(std::filesystem::path file, ScreenshotDone done) {
  _screenshots.push_back({std::move(file), std::move(done)});
}

void RenderModule::OnFrameEnd() {
  // One asked for after this frame's drawing was skipped waits for the next frame, drawn.
  if (!_screenshots.empty() && _drawsThisFrame) {
    auto shots = std::move(_screenshots);
    _screenshots.clear();
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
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
    if (AppWindow* w = AppWindow::Current()) w->Swap();
  }
}

}  // namespace vd
