/*
 * Prepares the scene's two fighters and loads the event channels at the first frame, then draws
 * debug circles every frame and a window of tool sections in the overlay. The sections keep no
 * copy of what they show: each reads the tools' present state while it draws, so a button's effect
 * appears by the next drawing. Scene references may be unset, and each section checks its own
 * before use. Commands from the screenshot and rag-doll sections leave a line in `_status`, shown
 * at the bottom until the next one replaces it.
 */
#include "game/tools/dev_tools_lab.h"

#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "game/core/extension.h"
#include "game/core/particle_pool.h"
#include "game/fighters/character.h"
#include "game/fighters/skin_controller.h"
#include "game/tools/coppy_ragdoll_helper.h"
#include "game/tools/pool_tester.h"
#include "game/tools/screen_shoot_helper.h"
#include "game/tools/so_helper.h"
#include "game/tools/test_spin.h"
#include "game/ui/panel_spin.h"
#include "game/ui/ui_manager.h"

#include <imgui.h>

namespace game {

void DevToolsLab::Describe(vd::TypeBuilder<DevToolsLab>& t) {
  t.Field("_poolTester", &DevToolsLab::_poolTester);
  t.Field("_localPoolTester", &DevToolsLab::_localPoolTester);
  t.Field("_ragdoll", &DevToolsLab::_ragdoll);
  t.Field("_screenShoot", &DevToolsLab::_screenShoot);
  t.Field("_testSpin", &DevToolsLab::_testSpin);
  t.Field("_source", &DevToolsLab::_source);
  t.Field("_target", &DevToolsLab::_target);
  t.Field("_sourceSkin", &DevToolsLab::_sourceSkin);
  t.Field("_targetSkin", &DevToolsLab::_targetSkin);
  // Ahead of the fighters' own first frames, which then find their skins switched on.
  t.Rank(-10);
}
VD_REGISTER(DevToolsLab)

DevToolsLab::PoolState DevToolsLab::StateOf(ParticlePoolSO* pool) {
  PoolState s;
  if (!pool) return s;
  s.name = pool->Name();
  // Empty references in the list are passed over, so they do not count as waiting members.
  for (auto& m : pool->Available) {
    if (m) ++s.waiting;
  }
  // Every member, waiting or in use, hangs under the root (the testers do not re-parent them).
  if (vd::Transform* root = pool->Root()) {
    // In use is what remains: 8 children under the root with 3 waiting give 5. Without a root the
    // count stays 0 and the parent's name empty.
    s.inUse = root->ChildCount() - s.waiting;
    s.rootParent = root->Parent() ? root->Parent()->GetObject().Name() : "top level";
  }
  return s;
}

// `total` is added to, not reset, so the caller must start it at 0; with a null skeleton it is
// left untouched. When `body` is null, the joints connected to no body are the ones counted as
// linked.
int DevToolsLab::JointsLinkedTo(const vd::Transform* skeleton, const vd::RigidBody* body, int* total) {
  if (!skeleton) return 0;
  int linked = 0;
  for (vd::CharacterJoint* j : skeleton->GetObject().GetComponentsInChildren<vd::CharacterJoint>(true)) {
    if (total) ++*total;
    if (j->ConnectedBody() == body) ++linked;
  }
  return linked;
}

void DevToolsLab::OnFirstFrame() {
  // Each fighter is paired with its skin and an unset one is skipped. The skin controller is
  // initialised before the fighter, so the chosen skin is already in place when the fighter's own
  // Init runs.
  for (auto [fighter, skin] : {std::pair{_source.Get(), _sourceSkin}, std::pair{_target.Get(), _targetSkin}}) {
    if (!fighter) continue;
    if (SkinController* skins = fighter->GetSkinController()) skins->Init(skin);
    fighter->Init();
  }
  vd::AssetStore& assets = vd::Engine::Current().Assets();
  for (const std::string& path : assets.ListFiles("assets/channels", ".json")) {
    // A file that does not load as a data asset is left out of the list.
    if (auto* channel = assets.Load<vd::DataAsset>(path)) _channels.emplace_back(channel);
  }
}

void DevToolsLab::OnFrame() {
  // The ball the testers send their members into, flat and upright.
  Extension::DrawCircle(&GetTransform(), vd::Vec3(0), PoolTester::kRadius, vd::Color{1, 0.85f, 0.2f, 1});
  // The quarter turn about the x axis takes a ring lying in the xz plane into the xy plane.
  Extension::DrawGizmosCircle(&GetTransform(), vd::Vec3(0), glm::angleAxis(glm::radians(90.0f), vd::Vec3(1, 0, 0)),
                              PoolTester::kRadius, vd::Color{0.3f, 0.8f, 1, 1});
  for (ParticlePoolSO* pool :
       {_poolTester ? _poolTester->Pool() : nullptr, _localPoolTester ? _localPoolTester->Pool() : nullptr}) {
    vd::Transform* root = pool ? pool->Root() : nullptr;
    if (!root) continue;
    for (vd::Transform* m : root->Children()) {
      // Here a member counts as in use when its object is switched on, whereas the window's
      // numbers come from the pool's `Available` list.
      if (m->GetObject().ActiveSelf()) Extension::DrawCircle(m, m->Position(), 0.25f, vd::Color{1, 0.3f, 0.3f, 1});
    }
  }
}

void DevToolsLab::OnOverlay() {
  // Bottom left, out of the way of the frame-rate read-out in the upper right corner.
  ImGui::SetNextWindowPos(ImVec2(10, ImGui::GetIO().DisplaySize.y - 10), ImGuiCond_FirstUseEver, ImVec2(0, 1));
  // ImGui needs End after every Begin, even when Begin returns false because the window is
  // collapsed, hence the End before the early return.
  if (!ImGui::Begin("Developer tools", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::End();
    return;
  }
  DrawPools();
  DrawRagdoll();
  if (ImGui::CollapsingHeader("Screenshot tool", ImGuiTreeNodeFlags_DefaultOpen)) {
    ScreenShootHelper* shot = _screenShoot.Get();
    // Disabled buttons cannot be pressed, which is what keeps the calls through `shot` from
    // running when the scene has no screenshot tool.
    ImGui::BeginDisabled(!shot);
    if (ImGui::Button("Test")) {
      shot->Test();
      _status = "screenshot tool: Test (does nothing)";
    }
    ImGui::SameLine();
    if (ImGui::Button("GenAvatarFromRT")) {
      shot->GenAvatarFromRT(nullptr, 256, 256);
      _status = "screenshot tool: GenAvatarFromRT (does nothing)";
    }
    ImGui::EndDisabled();
  }
  DrawSpin();
  DrawChannels();
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  if (!_status.empty()) ImGui::TextWrapped("%s", _status.c_str());
  ImGui::End();
}

void DevToolsLab::DrawSpin() {
  if (!ImGui::CollapsingHeader("Spin tester", ImGuiTreeNodeFlags_DefaultOpen)) return;
  TestSpin* test = _testSpin.Get();
  // A missing tester also gives a null wheel, so the one check below covers both and `test` can be
  // used freely after it.
  SpinWheel* wheel = test ? test->Wheel() : nullptr;
  if (!wheel) {
    ImGui::Text("no spin wheel in the scene");
    return;
  }
  // A closed wheel lands at once; open its screen to watch it turn.
  if (ImGui::Button(wheel->IsActiveAndEnabled() ? "close the wheel" : "open the wheel") && UIManager::I()) {
    if (wheel->IsActiveAndEnabled()) {
      UIManager::I()->Hide<PanelSpin>();
    } else {
      UIManager::I()->Show<PanelSpin>();
    }
  }
  ImGui::SameLine();
  // While the wheel turns the button is off, so a second spin cannot be started from here.
  ImGui::BeginDisabled(wheel->spinning);
  if (ImGui::Button("Spin_OnClick")) test->Spin_OnClick();
  ImGui::EndDisabled();
  // A negative last index shows no line at all. The index counts from 0 and the logged number from
  // 1, so index 3 reads "Receive 4".
  if (wheel->spinning) {
    ImGui::Text("turning to index %d", test->LastIndex());
  } else if (test->LastIndex() >= 0) {
    ImGui::Text("stopped at index %d (logged \"Receive %d\")", test->LastIndex(), test->LastIndex() + 1);
  }
}

void DevToolsLab::DrawPools() {
  if (!ImGui::CollapsingHeader("Pool testers", ImGuiTreeNodeFlags_DefaultOpen)) return;
  for (auto [label, pool] : {std::pair{"PoolTester", _poolTester ? _poolTester->Pool() : nullptr},
                             std::pair{"LocalPoolTester", _localPoolTester ? _localPoolTester->Pool() : nullptr}}) {
    const PoolState s = StateOf(pool);
    // An empty name stands for "no pool", since StateOf returns a default state for a null pool.
    if (s.name.empty()) {
      ImGui::Text("%s: no pool yet", label);
      continue;
    }
    ImGui::Text("%s: %s", label, s.name.c_str());
    ImGui::Text("  waiting %d, in use %d, root under %s", s.waiting, s.inUse, s.rootParent.c_str());
  }
}

void DevToolsLab::DrawRagdoll() {
  if (!ImGui::CollapsingHeader("Rag-doll tool", ImGuiTreeNodeFlags_DefaultOpen)) return;
  CoppyRagdollHelper* tool = _ragdoll.Get();
  if (!tool) {
    ImGui::Text("no rag-doll tool in the scene");
    return;
  }
  // Adds the parent's name, as in "Hips of Samurai", so that two skeletons whose top nodes share a
  // name can be told apart.
  auto name = [](const vd::Transform* t) {
    if (!t) return std::string("none");
    return t->GetObject().Name() + (t->Parent() ? " of " + t->Parent()->GetObject().Name() : std::string());
  };
  ImGui::Text("from %s", name(tool->From()).c_str());
  ImGui::Text("to   %s", name(tool->To()).c_str());
  vd::Transform* parent = tool->GetTransform().Parent();
  // The same lookup as in the tool's Relink, so the count is measured against the body RelinkJoin
  // would connect. It is taken before the buttons below, and a press changes it at the next
  // drawing, for instance from "0 of 11" to "11 of 11".
  const vd::RigidBody* body = parent ? parent->GetObject().GetComponent<vd::RigidBody>() : nullptr;
  int total = 0;
  const int linked = JointsLinkedTo(tool->To(), body, &total);
  ImGui::Text("joints of the target on %s: %d of %d", parent ? parent->GetObject().Name().c_str() : "none", linked,
              total);
  if (ImGui::Button("DoCoppy (log the pairs)")) {
    tool->DoCoppy();
    _status = "rag-doll tool: pairs written to the log";
  }
  ImGui::SameLine();
  if (ImGui::Button("RelinkJoin")) {
    tool->RelinkJoin();
    _status = "rag-doll tool: joints re-linked";
  }
}

void DevToolsLab::DrawChannels() {
  // Unlike the other sections, this one starts folded.
  if (!ImGui::CollapsingHeader("Event channels")) return;
  for (const auto& channel : _channels) {
    vd::DataAsset* data = channel.Get();
    // A channel without events is skipped, so no name stands there without buttons.
    if (!data || SOHelper::EventsOf(*data).empty()) continue;
    ImGui::TextUnformatted(data->Name().c_str());
    // A fixed offset lines the buttons up in one column whatever the length of the name.
    ImGui::SameLine(170);
    SOHelper::GenerateButtonsForEvents<vd::DataAsset>(data);
  }
}

}  // namespace game
