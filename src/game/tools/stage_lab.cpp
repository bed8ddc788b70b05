/*
 * Loads one stage scene at a time and sets it up as for a wave: traps, cliffs, fighters on their
 * marks and a camera view. ShowMap starts the load, and its completion callback runs SetUpStage,
 * so the new stage's controllers are not used before they exist. Map, jump path and traps take
 * effect by loading the stage anew, while marks and view change at once. Keys and overlay go
 * through the same setters.
 */
#include "game/tools/stage_lab.h"

#include "engine/app/engine.h"
#include "engine/core/fail.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "game/data/map_config.h"
#include "game/gameflow/camera_manager.h"
#include "game/gameflow/map_controller.h"
#include "game/gameflow/path_controller.h"
#include "game/gameflow/stage_marks.h"
#include "game/gameflow/trap_controller.h"

#include <imgui.h>

namespace game {

void StageLab::Describe(vd::TypeBuilder<StageLab>& t) {
  t.Field("_player", &StageLab::_player);
  t.Field("_enemy", &StageLab::_enemy);
  t.Field("_map", &StageLab::_map);
  t.Field("_view", &StageLab::_view);
  t.Field("_marks", &StageLab::_marks);
  t.Field("_isJumpPath", &StageLab::_isJumpPath);
  t.Field("_trapUp", &StageLab::_trapUp);
  t.Field("_trapDown", &StageLab::_trapDown);
  t.Field("_showOverlay", &StageLab::_showOverlay);
  t.Field("_playerSkin", &StageLab::_playerSkin);
  t.Field("_enemySkin", &StageLab::_enemySkin);
}
VD_REGISTER(StageLab)

std::string StageLab::SceneNameOf(TypeMap map) const {
  // The catalog's scene name comes first; a map with none set there uses its enum name as the
  // scene name.
  if (MapConfig* maps = MapConfig::I()) {
    if (const SceneReference* r = maps->Scenes().Find(map); r && r->IsSet()) return r->sceneName;
  }
  return vd::EnumName(map);
}

vd::Scene* StageLab::StageScene() const {
  return _loadedScene.empty() ? nullptr : vd::Engine::Current().Scenes().FindScene(_loadedScene);
}

void StageLab::OnFirstFrame() {
  for (auto [fighter, skin] : {std::pair{_player.Get(), _playerSkin}, std::pair{_enemy.Get(), _enemySkin}}) {
    if (!fighter) continue;
    if (SkinController* skins = fighter->GetSkinController()) skins->Init(skin);
    fighter->Init();
  }
  ShowMap(_map);
}

void StageLab::ShowMap(TypeMap map) {
  // A pick made during a load is dropped, not queued. The jump path and trap flags are stored
  // before this call, so a change of them still reaches the stage in progress when SetUpStage
  // reads them.
  if (_loading && !_loading->IsDone()) {
    vd::Log::Warning("StageLab: a stage is still loading; {} waits for the next pick", vd::EnumName(map));
    return;
  }
  _map = map;
  _ready = false;
  auto& scenes = vd::Engine::Current().Scenes();
  if (!_loadedScene.empty() && scenes.FindScene(_loadedScene)) scenes.UnloadAsync(_loadedScene);
  _loadedScene = SceneNameOf(map);
  _loading = scenes.LoadAsync(_loadedScene);
  // The load can outlast this component, so the callback holds a Ref and stops when it is empty.
  vd::Ref<StageLab> self(this);
  _loading->OnCompleted([self](vd::SceneOperation& op) {
    StageLab* lab = self.Get();
    if (!lab) return;
    if (!op.Succeeded()) {
      vd::Log::Error("StageLab: the stage '{}' did not load: {}", op.SceneName(), op.Error());
      return;
    }
    lab->SetUpStage();
  });
}

void StageLab::ShowWave(TypeMap map, bool jumpPath, bool trapUp, bool trapDown) {
  _isJumpPath = jumpPath;
  _trapUp = trapUp;
  _trapDown = trapDown;
  ShowMap(map);
}

void StageLab::SetUpStage() {
  // As the level controller sets up a wave: traps, then the cliffs.
  if (TrapController* traps = TrapController::I()) {
    if (_trapUp) traps->ShowTrapUp();
    if (_trapDown) traps->ShowTrapDown();
  } else {
    vd::Log::Warning("StageLab: the stage '{}' has no TrapController", _loadedScene);
  }
  if (MapController* map = MapController::I()) {
    map->Init(_isJumpPath, _map);
  } else {
    vd::Log::Warning("StageLab: the stage '{}' has no MapController", _loadedScene);
  }
  _ready = true;
  // Comes after the load, because the fight marks of a jump path are read from the PathController.
  PlaceFighters();
  ShowView(_view);
}

void StageLab::PlaceFighters() {
  float x = marks::kStartX, y = 0;
  if (_marks == StageMarksKind::Home) {
    x = marks::kHomeX;
    if (_isJumpPath) y = marks::kJumpHomeY;
  } else if (_marks == StageMarksKind::Fight) {
    x = marks::kFightX;
    // A jump-path run ends where the paths end, in the air.
    if (_isJumpPath) {
      // Without a controller, a player path or a last point, the ordinary fight mark at height 0
      // stays. Both fighters are placed from the end of the player's path, through marks::Player
      // and marks::Enemy.
      if (PathController* paths = PathController::I(); paths && paths->PathPlayer()) {
        const auto& points = paths->PathPlayer()->Points();
        if (!points.empty() && points.back()) {
          x = points.back()->Position().x;
          y = points.back()->Position().y;
        }
      }
    }
  }
  if (Character* p = _player.Get()) {
    p->GetTransform().SetPositionAndRotation(marks::Player(x, y), vd::math::FromEuler({0, 90, 0}));
  }
  if (Character* e = _enemy.Get()) {
    e->GetTransform().SetPositionAndRotation(marks::Enemy(x, y), vd::math::FromEuler({0, -90, 0}));
  }
}

void StageLab::ShowView(StageView view) {
  _view = view;
  CameraManager* cams = CameraManager::I();
  VD_FAIL_IF(!cams, "StageLab: no camera rig with a CameraManager");
  switch (view) {
    case StageView::Home:
      // The rig opens on the home view and has no switch back to it.
      if (vd::SceneObject* current = cams->CurrentCam()) current->SetActive(false);
      if (vd::SceneObject* home = cams->CamHome()) home->SetActive(true);
      break;
    case StageView::HomeJumpPath:
      cams->ShowCamHomeJumpPath();
      break;
    case StageView::FocusEnemy:
      cams->ShowCamFonusEnemy();
      break;
    case StageView::FocusPlayer:
      cams->ShowCamFonusPlayer();
      break;
    case StageView::RunFight:
      cams->ShowCamRunFight();
      break;
    case StageView::Fight:
      cams->ShowCamFight();
      break;
    case StageView::FightJump:
      cams->ShowCamFightJump();
      break;
    case StageView::Win:
      cams->ShowCamWin();
      break;
    case StageView::Lose:
      cams->ShowCamLose();
      break;
    case StageView::MapBonus:
      cams->ShowCamMapBonus();
      break;
  }
  // The Home case switches the camera object on directly, not through a show call of the manager,
  // so leaving that view has to switch it off here, unless the manager has it as the current one.
  if (view != StageView::Home) {
    if (vd::SceneObject* home = cams->CamHome(); home && home != cams->CurrentCam()) home->SetActive(false);
  }
}

void StageLab::SetJumpPath(bool jump) {
  _isJumpPath = jump;
  ShowMap(_map);
}

// Traps are shown while a freshly loaded stage is set up, so clearing a flag works by reloading:
// the new stage gets no such call.
void StageLab::SetTraps(bool up, bool down) {
  _trapUp = up;
  _trapDown = down;
  ShowMap(_map);
}

void StageLab::SetMarks(StageMarksKind marks) {
  _marks = marks;
  PlaceFighters();
}

void StageLab::OnFrame() {
  const vd::Input& in = vd::Engine::Current().GetInput();
  const vd::Key maps[] = {vd::Key::Num1, vd::Key::Num2, vd::Key::Num3};
  for (int i = 0; i < 3; ++i) {
    if (in.KeyDown(maps[i])) ShowMap(static_cast<TypeMap>(i));
  }
  const int views = static_cast<int>(vd::EnumValues<StageView>().size());
  if (in.KeyDown(vd::Key::V)) ShowView(static_cast<StageView>((static_cast<int>(_view) + 1) % views));
  // Adding views - 1 steps back without going negative: with 10 views, 0 gives 9 and 3 gives 2.
  // Both steps need the enum to count from 0 without gaps.
  if (in.KeyDown(vd::Key::B)) ShowView(static_cast<StageView>((static_cast<int>(_view) + views - 1) % views));
  if (in.KeyDown(vd::Key::J)) SetJumpPath(!_isJumpPath);
  // T treats the two traps as one: if either is on, both go off, else both come on.
  if (in.KeyDown(vd::Key::T)) SetTraps(!(_trapUp || _trapDown), !(_trapUp || _trapDown));
  // The 3 has to match the number of mark kinds; it is not taken from the enum as the view count
  // is.
  if (in.KeyDown(vd::Key::M)) SetMarks(static_cast<StageMarksKind>((static_cast<int>(_marks) + 1) % 3));
}

void StageLab::OnOverlay() {
  if (!_showOverlay) return;
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(230, 190), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Stage lab")) {
    ImGui::End();
    return;
  }
  auto combo = [](const char* label, auto current, auto pick) {
    using E = decltype(current);
    if (ImGui::BeginCombo(label, vd::EnumName(current).c_str())) {
      for (E e : vd::EnumValues<E>()) {
        // Picking the entry already shown counts too, so choosing the same map loads it again.
        if (ImGui::Selectable(vd::EnumName(e).c_str(), e == current)) pick(e);
      }
      ImGui::EndCombo();
    }
  };
  combo("Map", _map, [&](TypeMap m) { ShowMap(m); });
  combo("View", _view, [&](StageView v) { ShowView(v); });
  combo("Marks", _marks, [&](StageMarksKind k) { SetMarks(k); });
  // ImGui writes the new tick into these copies; the members change through the setters, which
  // also ask for the reload.
  bool jump = _isJumpPath, up = _trapUp, down = _trapDown;
  if (ImGui::Checkbox("Jump path", &jump)) SetJumpPath(jump);
  if (ImGui::Checkbox("Upper trap", &up)) SetTraps(up, _trapDown);
  ImGui::SameLine();
  if (ImGui::Checkbox("Lower trap", &down)) SetTraps(_trapUp, down);
  ImGui::TextUnformatted(_ready ? "ready" : "loading...");
  ImGui::End();
}

}  // namespace game
