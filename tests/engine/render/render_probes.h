// Components for the drawing tests.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

#include <imgui.h>

namespace renderprobes {

// Draws a developer window in the overlay pass, at the lower left of the screen.
class OverlayProbe : public vd::Component {
  VD_TYPE(OverlayProbe, vd::Component)
 public:
  int calls = 0;
  bool clicked = false;
  void OnOverlay() override {
    ++calls;
    ImGui::SetNextWindowPos(ImVec2(0, ImGui::GetIO().DisplaySize.y - 80));
    ImGui::SetNextWindowSize(ImVec2(120, 80));
    ImGui::Begin("Developer", nullptr, ImGuiWindowFlags_NoDecoration);
    clicked = ImGui::Button("Win") || clicked;
    ImGui::Text("frame %d", calls);
    ImGui::End();
  }
};

}  // namespace renderprobes
