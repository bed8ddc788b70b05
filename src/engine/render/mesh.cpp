/*
 * Checks and completes mesh data, builds the basic shapes in code and turns mesh references in
 * JSON into handles and back. The shape helpers only append vertices and triangles; Mesh::Apply
 * must run afterwards, as it validates the indices, fills in absent attributes, computes the
 * bounds and raises the version that tells the renderer to upload again. Built-in shapes are made
 * on first request and cached for the life of the program. A reference is looked up among the
 * built-ins first, then among the assets, and ends at a shared placeholder cube if neither has it.
 */
#include "engine/render/mesh.h"

#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/object/type_builder.h"

#include <map>
#include <memory>
#include <string>

namespace vd {

void Mesh::Describe(TypeBuilder<Mesh>& t) {
  t.Field("positions", &Mesh::positions);
  t.Field("normals", &Mesh::normals);
  t.Field("colors", &Mesh::colors);
  t.Field("uvs", &Mesh::uvs);
  t.Field("indices", &Mesh::indices);
}

VD_REGISTER(Mesh)

bool Mesh::Apply() {
  // Raised even when the data turns out bad, so that the renderer also replaces its copy when a
  // mesh is emptied.
  ++_version;
  size_t n = positions.size();
  bool ok = true;
  if (indices.size() % 3 != 0) {
    Log::Warning("Mesh '{}': {} indices is not a whole number of triangles; the mesh is emptied", Name(),
                 indices.size());
    ok = false;
  }
  // One index out of range empties the whole mesh; the renderer would otherwise read past the
  // vertex buffer.
  for (uint32_t i : indices) {
    if (i >= n) {
      Log::Warning("Mesh '{}': index {} is outside its {} vertices; the mesh is emptied", Name(), i, n);
      ok = false;
      break;
    }
  }
  if (!ok) {
    positions.clear();
    normals.clear();
    colors.clear();
    uvs.clear();
    indices.clear();
    n = 0;
  }
  // Normals are kept only if there is one per vertex; any other number rebuilds them all. The
  // cross product's length is twice the triangle's area, so larger faces weigh more in the
  // average.
  if (normals.size() != n) {
    // Smooth normals from the faces; with clockwise winding the cross product points out.
    normals.assign(n, Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      Vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
      Vec3 fn = glm::cross(b - a, c - a);
      for (int k = 0; k < 3; ++k) normals[indices[i + static_cast<size_t>(k)]] += fn;
    }
    for (auto& v : normals) v = math::SafeNormalize(v);
  }
  if (colors.size() != n) colors.assign(n, Color::White());
  if (uvs.size() != n) uvs.assign(n, Vec2(0));
  // Starts from a real vertex, as starting from zero would stretch the bounds to the origin. An
  // empty mesh gets zero bounds.
  _boundsMin = n ? positions[0] : Vec3(0);
  _boundsMax = _boundsMin;
  for (auto& p : positions) {
    _boundsMin = glm::min(_boundsMin, p);
    _boundsMax = glm::max(_boundsMax, p);
  }
  return ok;
}

namespace {

// Adds a triangle whose front faces along `outward`.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
  // If the cross product points away from `outward`, swapping two corners turns the triangle
  // round. The Quad's first triangle has a cross product along +z and an outward of -z, so a, b, c
  // is stored as a, c, b.
  Vec3 fn = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  if (glm::dot(fn, outward) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// Appends to all four arrays together so that they stay equally long, and returns the new vertex's
// index.
uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv, Color c = Color::White()) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  m.colors.push_back(c);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// A surface of revolution about y: profile points (radius, y, normal in the r-y plane).
struct ProfilePoint {
  float r, y;
  Vec2 n;
  float v;
};

// Each ring has one vertex more than it has segments: with 24 segments the 25th repeats the first
// position but has u = 1, so a texture does not run backwards across the seam.
void AddRevolution(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (size_t i = 0; i < profile.size(); ++i) {
    for (int s = 0; s <= segments; ++s) {
      float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * math::kPi;
      float ca = std::cos(a), sa = std::sin(a);
      const auto& p = profile[i];
      AddVertex(m, {p.r * ca, p.y, p.r * sa}, math::SafeNormalize({p.n.x * ca, p.n.y, p.n.x * sa}),
                {static_cast<float>(s) / static_cast<float>(segments), p.v});
    }
  }
  uint32_t ring = static_cast<uint32_t>(segments + 1);
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // a and b are neighbours on ring i, c and d the ones beside them on ring i + 1.
      uint32_t a = base + static_cast<uint32_t>(i) * ring + s, b = a + 1, c = a + ring, d = c + 1;
      Vec3 out = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
      if (glm::length(out) < 1e-6f) out = m.positions[a] + m.positions[d];
      // Triangles without area are left out. At the sphere's bottom pole the ring's radius is 0,
      // so a and b coincide and only b, d, c is added.
      if (glm::length(glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a])) > 1e-9f) {
        AddTriangle(m, a, b, c, out);
      }
      if (glm::length(glm::cross(m.positions[c] - m.positions[b], m.positions[d] - m.positions[b])) > 1e-9f) {
        AddTriangle(m, b, d, c, out);
      }
    }
  }
}

// A flat fan around a centre vertex, facing up for a `facing` of 1 and down for -1. It has its own
// rim vertices, so a cylinder keeps a hard edge between wall and cap.
void AddDisc(Mesh& m, float y, float radius, float facing, int segments) {
  Vec3 n(0, facing, 0);
  uint32_t center = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(m.positions.size());
  for (int s = 0; s <= segments; ++s) {
    float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * math::kPi;
    AddVertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, n,
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) AddTriangle(m, center, first + s, first + s + 1, n);
}

// Returns null for an unknown name; names are case-sensitive.
std::unique_ptr<Mesh> MakeBuiltin(const std::string& name) {
  auto m = std::make_unique<Mesh>();
  m->SetName(name);
  constexpr int kSegments = 24;
  if (name == "Cube") {
    m->AddBox(Vec3(0), Vec3(1));
  } else if (name == "Quad") {
    Vec3 n(0, 0, -1);
    uint32_t a = AddVertex(*m, {-0.5f, -0.5f, 0}, n, {0, 0});
    uint32_t b = AddVertex(*m, {0.5f, -0.5f, 0}, n, {1, 0});
    uint32_t c = AddVertex(*m, {0.5f, 0.5f, 0}, n, {1, 1});
    uint32_t d = AddVertex(*m, {-0.5f, 0.5f, 0}, n, {0, 1});
    AddTriangle(*m, a, b, c, n);
    AddTriangle(*m, a, c, d, n);
  } else if (name == "Sphere") {
    std::vector<ProfilePoint> p;
    constexpr int kRings = 16;
    for (int i = 0; i <= kRings; ++i) {
      float t = static_cast<float>(i) / kRings * math::kPi;  // from the bottom pole up
      float r = 0.5f * std::sin(t), y = -0.5f * std::cos(t);
      p.push_back({r, y, {std::sin(t), -std::cos(t)}, static_cast<float>(i) / kRings});
    }
    AddRevolution(*m, p, kSegments);
  } else if (name == "Capsule") {
    std::vector<ProfilePoint> p;
    constexpr int kCap = 8;
    for (int i = 0; i <= kCap; ++i) {  // lower half sphere about y = -0.5
      float t = static_cast<float>(i) / kCap * math::kPi * 0.5f;
      p.push_back({0.5f * std::sin(t),
                   -0.5f - 0.5f * std::cos(t),
                   {std::sin(t), -std::cos(t)},
                   0.25f * static_cast<float>(i) / kCap});
    }
    // No separate wall is needed: the lower half ends and this one starts with radius 0.5, at y =
    // -0.5 and 0.5, and AddRevolution joins the two rings. The wall takes v from 0.25 to 0.75.
    for (int i = 0; i <= kCap; ++i) {  // upper half sphere about y = 0.5
      float t = math::kPi * 0.5f + static_cast<float>(i) / kCap * math::kPi * 0.5f;
      p.push_back({0.5f * std::sin(t),
                   0.5f - 0.5f * std::cos(t),
                   {std::sin(t), -std::cos(t)},
                   0.75f + 0.25f * static_cast<float>(i) / kCap});
    }
    AddRevolution(*m, p, kSegments);
  } else if (name == "Cylinder") {
    AddRevolution(*m, {{0.5f, -1.0f, {1, 0}, 0}, {0.5f, 1.0f, {1, 0}, 1}}, kSegments);
    AddDisc(*m, 1.0f, 0.5f, 1, kSegments);
    AddDisc(*m, -1.0f, 0.5f, -1, kSegments);
  } else {
    return nullptr;
  }
  m->Apply();
  return m;
}

}  // namespace

// Appends a box without calling Apply, so several can be added before the caller calls it once.
// Each of the six faces has its own four vertices to keep normals flat: 24 vertices and 12
// triangles.
void Mesh::AddBox(Vec3 center, Vec3 size, Color color) {
  Vec3 h = size * 0.5f;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    for (float sign : {1.0f, -1.0f}) {
      Vec3 n = axes[a] * sign;
      Vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
      // Keeps u, v and n equally oriented on opposite faces: for x the cross product of y and z is
      // +x, so the -x face swaps them.
      if (glm::dot(glm::cross(u, v), n) < 0) std::swap(u, v);
      Vec3 c = center + n * h;
      Vec3 du = u * h, dv = v * h;
      uint32_t i0 = AddVertex(*this, c - du - dv, n, {0, 0}, color);
      uint32_t i1 = AddVertex(*this, c + du - dv, n, {1, 0}, color);
      uint32_t i2 = AddVertex(*this, c + du + dv, n, {1, 1}, color);
      uint32_t i3 = AddVertex(*this, c - du + dv, n, {0, 1}, color);
      AddTriangle(*this, i0, i1, i2, n);
      AddTriangle(*this, i0, i2, i3, n);
    }
  }
}

// The cache owns the mesh, and callers share one instance per name. std::less<> allows the lookup
// by string_view without building a string. Unknown names return null and are not stored.
Mesh* Mesh::Builtin(std::string_view name) {
  static std::map<std::string, std::unique_ptr<Mesh>, std::less<>> meshes;
  if (auto it = meshes.find(name); it != meshes.end()) return it->second.get();
  auto m = MakeBuiltin(std::string(name));
  if (!m) return nullptr;
  m->_builtin = true;
  Mesh* raw = m.get();
  meshes.emplace(std::string(name), std::move(m));
  return raw;
}

// One shared unit cube, never deleted, so handles to it stay valid until the program ends.
Mesh* Mesh::Placeholder() {
  static Mesh* placeholder = [] {
    auto* m = new Mesh();
    m->SetName("Missing");
    m->AddBox(Vec3(0), Vec3(1));
    m->Apply();
    m->_placeholder = true;
    m->_builtin = true;
    return m;
  }();
  return placeholder;
}

void Codec<Ref<Mesh>>::Read(Ref<Mesh>& ref, const Json& j, LoadContext& ctx) {
  ref.Reset();
  if (j.is_null()) return;
  if (!j.is_string()) ctx.Fail("expected a mesh name or path (a text) or null");
  std::string name = j.get<std::string>();
  if (name.empty()) return;
  // Built-in names win, so an asset called exactly "Cube" cannot be reached by that name.
  if (Mesh* b = Mesh::Builtin(name)) {
    ref = Ref<Mesh>(b);
    return;
  }
  // This text stays only if the context has no asset store; otherwise Acquire is given it to fill
  // in.
  std::string error = "assets cannot be referenced here";
  std::shared_ptr<Asset> a = ctx.Assets() ? ctx.Assets()->Acquire(name, error) : nullptr;
  if (auto* m = dynamic_cast<Mesh*>(a.get())) {
    ctx.NoteUsedAsset(a);
    ref = Ref<Mesh>(m);
    return;
  }
  if (a) error = "it is not a mesh";
  Log::Warning("{}: mesh '{}' is missing ({}); drawing a magenta placeholder", ctx.Where(), name, error);
  ref = Ref<Mesh>(Mesh::Placeholder());
}

// Writes what Read accepts: a name for a built-in, a path for an asset. The placeholder counts as
// built-in too, so it must be tested first, or its name would be saved as if it were a shape.
Json Codec<Ref<Mesh>>::Write(const Ref<Mesh>& ref, SaveContext&) {
  Mesh* m = ref.Get();
  if (!m || m->IsPlaceholder()) return nullptr;
  if (m->IsBuiltin()) return m->Name();
  if (m->Path().empty()) return nullptr;
  return m->Path();
}

}  // namespace vd
