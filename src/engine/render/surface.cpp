/*
 * Holds the current surface; a surface being destroyed clears the pointer only if it is still
 * current.
 */
#include "engine/render/surface.h"

namespace vd {
namespace {
DrawSurface* g_surface = nullptr;
}  // namespace

DrawSurface* DrawSurface::Current() { return g_surface; }

DrawSurface::~DrawSurface() {
  if (g_surface == this) g_surface = nullptr;
}

void DrawSurface::MakeCurrent() { g_surface = this; }

}  // namespace vd
