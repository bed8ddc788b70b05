/*
 * Gathers triangles into shared vertex and index arrays and groups them into commands, starting a
 * new command only when the drawing state changes. Callers take a base index from Begin or
 * BeginUntextured, append vertices and indices, and the index range is closed by EndCommand or by
 * the next command. Quad and Fan do all of this themselves, with the default style.
 */
#include "engine/render/draw_list.h"

namespace vd {

uint32_t DrawList::Begin(const Texture* texture, DrawMode mode, const DrawStyle& style) {
  if (commands.empty() || commands.back().texture != texture || commands.back().mode != mode ||
      !(commands.back().style == style)) {
    // Must run before the push, while the last command is still the one to close.
    EndCommand();
    commands.push_back({texture, mode, static_cast<uint32_t>(indices.size()), 0, style});
  }
  return static_cast<uint32_t>(vertices.size());
}

uint32_t DrawList::BeginUntextured(const Texture* white, const DrawStyle& style) {
  // Texture, mode and edge are not compared, so these vertices must carry kUntexturedUv to be
  // right in any command. Clip rectangles count only when clipping is on.
  bool joins = !commands.empty() && commands.back().style.grey == style.grey &&
               commands.back().style.clip == style.clip &&
               (!style.clip || commands.back().style.clipRect == style.clipRect);
  if (!joins) {
    EndCommand();
    commands.push_back({white, DrawMode::Texture, static_cast<uint32_t>(indices.size()), 0, style});
  }
  return static_cast<uint32_t>(vertices.size());
}

void DrawList::EndCommand() {
  if (!commands.empty())
    commands.back().indexCount = static_cast<uint32_t>(indices.size()) - commands.back().firstIndex;
}

void DrawList::Quad(const Texture* texture, DrawMode mode, const Vec3 c[4], Vec2 uvMin, Vec2 uvMax, uint32_t color) {
  uint32_t base = Begin(texture, mode);
  vertices.push_back({c[0], {uvMin.x, uvMin.y}, color});
  vertices.push_back({c[1], {uvMax.x, uvMin.y}, color});
  vertices.push_back({c[2], {uvMax.x, uvMax.y}, color});
  vertices.push_back({c[3], {uvMin.x, uvMax.y}, color});
  // Two triangles share the diagonal from corner 0 to corner 2: base 4 gives 4, 5, 6 and 4, 6, 7.
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  commands.back().indexCount = static_cast<uint32_t>(indices.size()) - commands.back().firstIndex;
}

void DrawList::Fan(const Texture* texture, DrawMode mode, const DrawVertex* v, int count) {
  // Returns before Begin, so a degenerate polygon leaves no empty command.
  if (count < 3) return;
  uint32_t base = Begin(texture, mode);
  vertices.insert(vertices.end(), v, v + count);
  // Makes count - 2 triangles: five vertices give (0,1,2), (0,2,3) and (0,3,4).
  for (int i = 1; i + 1 < count; ++i) {
    indices.insert(indices.end(), {base, base + static_cast<uint32_t>(i), base + static_cast<uint32_t>(i + 1)});
  }
  commands.back().indexCount = static_cast<uint32_t>(indices.size()) - commands.back().firstIndex;
}

}  // namespace vd
