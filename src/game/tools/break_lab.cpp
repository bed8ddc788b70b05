/*
 * Switches a fighter to a chosen skin at the first frame, lets game time run up to the break and
 * then damages the fighter once. Trying again does not reset this component: it keeps the picked
 * skin outside the scene, unloads the scene and loads it by name, and the new component takes the
 * pick at its first frame.
 */
#include "game/tools/break_lab.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/serial/codec.h"
#include "engine/time/time.h"
#include "game/fighters/skin_controller.h"

#include <imgui.h>

#include <algorithm>
#include <optional>

namespace game {
namespace {

// The skin picked in the overlay, for the scene loaded again with it.
std::optional<TypeSkin> g_picked;

}  // namespace

void BreakLab::Describe(vd::TypeBuilder<BreakLab>& t) {
  t.Field("_fighter", &BreakLab::_fighter);
  t.Field("_skin", &BreakLab::_skin);
  t.Field("_breakAfter", &BreakLab::_breakAfter);
  // Ahead of the fighter's own first frame, which then finds its skin switched on.
  t.Rank(-10);
}
VD_REGISTER(BreakLab)

void BreakLab::OnFirstFrame() {
  // The exchange empties the pick, so it serves one load; later loads start from the scene's own
  // skin.
  if (g_picked) _skin = *std::exchange(g_picked, std::nullopt);
  Character* fighter = _fighter.Get();
  SkinController* skins = fighter ? fighter->GetSkinController() : nullptr;
  if (!skins) {
    vd::Log::Warning("BreakLab '{}': no fighter with skins to break", GetObject().Name());
    return;
  }
  if (!skins->Init(_skin)) vd::Log::Warning("BreakLab: the fighter has no skin {}", vd::EnumName(_skin));
}

void BreakLab::OnFrame() {
  // The clock runs on after the break for SecondsBroken. With _breakAfter = 1, a step from 0.98 to
  // 1.01 breaks the fighter and SecondsBroken gives 0.01.
  _clock += vd::Time::Delta();
  if (_broken || _clock < _breakAfter) return;
  _broken = true;
  if (Character* fighter = _fighter.Get()) fighter->TakeDamage();
}

void BreakLab::Again(TypeSkin skin) {
  g_picked = skin;
  vd::SceneSystem& scenes = vd::Engine::Current().Scenes();
  // The name is copied before the unload, since the load below needs it when the scene may be
  // gone.
  const std::string name = GetObject().GetScene() ? GetObject().GetScene()->Name() : "BreakLab";
  if (vd::Scene* own = GetObject().GetScene()) scenes.UnloadAsync(own);
  scenes.LoadAsync(name);
}

void BreakLab::OnOverlay() {
  // Below the fighter, out of its way.
  const float height = ImGui::GetIO().DisplaySize.y;
  ImGui::SetNextWindowPos(ImVec2(10, std::max(10.0f, height - 120)), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(230, 110), ImGuiCond_FirstUseEver);
  // Dear ImGui wants End after Begin even when Begin returns false, as for a collapsed window.
  if (!ImGui::Begin("Break lab")) {
    ImGui::End();
    return;
  }
  const std::string current = vd::EnumName(_skin);
  if (ImGui::BeginCombo("Skin", current.c_str())) {
    for (TypeSkin t : vd::EnumValues<TypeSkin>()) {
      const std::string n = vd::EnumName(t);
      if (ImGui::Selectable(n.c_str(), t == _skin)) Again(t);
    }
    ImGui::EndCombo();
  }
  if (ImGui::Button("Break again")) Again(_skin);
  if (_broken) {
    ImGui::Text("broken %.2f s", SecondsBroken());
  } else {
    ImGui::Text("breaks in %.2f s", _breakAfter - _clock);
  }
  ImGui::End();
}

}  // namespace game
