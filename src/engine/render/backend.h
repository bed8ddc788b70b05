// Drawing back ends: the GPU one (OpenGL ES 3 through the window's context) and the null one
// for headless runs, which draws nothing. Both get the same frame data, built on the scene
// side, so visibility and UI layout behave the same with or without a GPU.
#pragma once

#include "engine/render/draw_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vd {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool IsGpu() const = 0;
  virtual void Draw(const FrameData& frame) = 0;
  // The pixels of the frame just drawn, RGBA rows bottom-up; false when there are none.
  virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
  // Shows the frame drawn (and the overlay drawn over it) in the window.
  virtual void Present() {}
  // Draw calls of the last frame.
  virtual int DrawCalls() const = 0;
};

std::unique_ptr<RenderBackend> CreateNullBackend();
// Needs a current OpenGL ES 3 context; null with `error` when it cannot start.
std::unique_ptr<RenderBackend> CreateGlBackend(std::string& error);

}  // namespace vd
