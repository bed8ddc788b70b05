// Renderer: the base of everything drawn in the world (meshes, sprites, text labels,
// particles). The drawing pass tests each enabled renderer against the active camera's view;
// when that changes, every live component of its object hears OnVisibilityChanged(bool).
// A renderer that is disabled while visible becomes invisible.
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace vd {

class Transform;

enum class RendererKind { Mesh, Sprite, Text, Particles };

class Renderer : public Component {
  VD_TYPE(Renderer, Component)
 public:
  bool IsVisible() const { return _visible; }
  RendererKind Kind() const { return _kind; }
  // A sphere around what it draws, in world space; false when it draws nothing.
  virtual bool WorldBounds(Vec3& center, float& radius) const = 0;

 protected:
  explicit Renderer(RendererKind kind) : _kind(kind) {}
  void OnEnable() override;
  void OnDisable() override;
  Transform* CachedTransform() const { return _transform; }

 private:
  friend class RenderModule;
  RendererKind _kind;
  Transform* _transform = nullptr;
  int _slot = -1;  // index in the module's list of its kind
  bool _visible = false;
};

}  // namespace vd
