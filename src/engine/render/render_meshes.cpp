/*
 * Culls the registered mesh renderers and groups the survivors into instanced batches for the
 * frame. One pass over `_meshes` tests a bounding sphere, records visibility changes and appends
 * an instance to the bucket in `_build` with the same key; a second pass lists the buckets in
 * `_frame.batches`. Those batches point into the buckets' own vectors, so `_build` must stay
 * untouched until the back end has drawn. `InView` reads the view planes, so `BuildView` has to
 * run first.
 */
#include "engine/render/render_module.h"

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>

namespace vd {

// Mesh renderers in view, batched by mesh, shader and blending: opaque batches first.

void RenderModule::CollectMeshes() {
  // Only the items are emptied, so buckets that were in use last frame keep their place and their
  // capacity.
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
    // The largest squared axis length lets the sphere cover uneven scaling: scale (1, 3, 2) gives
    // 9, and the half diagonal below grows by its root, 3.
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
    // A colour with alpha 0.5 makes a see-through batch and 1.0 an opaque one; placeholders stay
    // opaque whatever their alpha.
    BatchKey key{mesh, shader, mat->DoubleSided(), color.a < 0.999f && shader != ShaderKind::Placeholder};
    // Neighbours in the list often share a key, so the bucket used last is tried before the linear
    // search.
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
    // The matrix is indexed column first; this stores its upper three rows, with the translation
    // as the fourth element of each.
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
  // Added to rather than assigned, because `CollectWorld` adds its own count to the same field.
  _stats.visible += visible;
  _stats.batches = static_cast<int>(_frame.batches.size());
  _stats.instances = static_cast<int>(_frame.instanceCount);
}

}  // namespace vd
