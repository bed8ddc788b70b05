// What one frame draws, built on the scene side (with or without a GPU) and handed to the back
// end: the view, the light, instanced mesh batches, textured triangles for the world (sprites,
// text labels, particles) and for the screen (the UI), and debug lines.
#pragma once

#include "engine/core/math.h"
#include "engine/render/material.h"

#include <cstdint>
#include <vector>

namespace vd {

class Texture;
class Mesh;

// RGBA8 packed colour for vertices.
inline uint32_t PackColor(const Color& c) {
  auto ch = [](float v) { return static_cast<uint32_t>(math::Clamp01(v) * 255.0f + 0.5f); };
  return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (ch(c.a) << 24);
}

struct DrawVertex {
  Vec3 position;
  Vec2 uv;
  uint32_t color;
};

enum class DrawMode : uint8_t { Texture, DistanceField };

// How a command's triangles are shaded beyond their texture and vertex colours: the
// distance-field edge (0.5 is the glyph's own outline; lower values grow it, for text
// outlines and shadows) and extra edge softness, a desaturation (greyed, disabled widgets),
// and a clip rectangle in target pixels (scroll views).
struct DrawStyle {
  float edge = 0.5f;
  float softness = 0.0f;
  float grey = 0.0f;  // 0 colours as they are, 1 fully grey
  bool clip = false;
  Rect clipRect{};
  bool operator==(const DrawStyle&) const = default;
};

struct DrawCommand {
  const Texture* texture;
  DrawMode mode;
  uint32_t firstIndex;
  uint32_t indexCount;
  DrawStyle style{};
};

// Texture coordinates that mean "no texture, the vertex colour only": such triangles join any
// command, so plain panels between texts do not break a batch.
inline constexpr float kUntexturedUv = -1.0f;

// Triangles in order, in commands of one texture each.
class DrawList {
 public:
  std::vector<DrawVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand> commands;

  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
  bool Empty() const { return indices.empty(); }
  // Starts or continues a command for the texture and style; returns the first new vertex
  // index.
  uint32_t Begin(const Texture* texture, DrawMode mode, const DrawStyle& style = {});
  // Continues the last command for untextured triangles when its grey and clip match (the
  // edge does not matter to them), or starts one.
  uint32_t BeginUntextured(const Texture* white, const DrawStyle& style = {});
  void Quad(const Texture* texture, DrawMode mode, const Vec3 corners[4], Vec2 uvMin, Vec2 uvMax, uint32_t color);
  // Convex polygon fan (first vertex is shared).
  void Fan(const Texture* texture, DrawMode mode, const DrawVertex* vertices, int count);
  void Triangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
  void EndCommand();  // closes the index range of the last command
};

// One instance of a mesh: the first three rows of its world matrix, and its colour.
struct MeshInstance {
  float rows[3][4];
  uint32_t color;
};

// Instances of one mesh and shader; they live in the drawing module's buffers until the
// next frame is built.
struct MeshBatch {
  const Mesh* mesh;
  ShaderKind shader;
  bool doubleSided;
  bool transparent;
  const MeshInstance* instances;
  uint32_t instanceCount;
};

struct DebugLineVertex {
  Vec3 position;
  uint32_t color;
};

struct FrameView {
  bool hasCamera = false;
  Mat4 view{1}, projection{1}, viewProjection{1};
  Vec3 position{0};
  Color clearColor{0.19f, 0.3f, 0.47f, 1};
  bool clearColorBuffer = true;
};

struct FrameLight {
  Vec3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels
  Color color{1, 1, 1, 1};
  Color ambient{0.35f, 0.37f, 0.42f, 1};
};

struct FrameData {
  int width = 0, height = 0;  // framebuffer pixels
  FrameView view;
  FrameLight light;
  std::vector<MeshBatch> batches;
  size_t instanceCount = 0;
  DrawList world;  // sorted back to front, drawn after the meshes with depth test
  DrawList onTop;  // world items drawn over the whole world, back to front, without depth test
  std::vector<DebugLineVertex> lines;
  DrawList screen;  // UI, in pixels with y up, drawn last

  void Clear() {
    batches.clear();
    instanceCount = 0;
    world.Clear();
    onTop.Clear();
    lines.clear();
    screen.Clear();
  }
};

}  // namespace vd
