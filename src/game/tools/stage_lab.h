// StageLab: a developer scene's desk for looking at the stages. It loads the chosen map's
// stage scene beside itself, sets it up as a wave would (jump path, traps), stands two fighters
// on their marks and switches the camera rig to the chosen view. Configured fields give the
// first picture; the overlay and the keys change it: 1-3 the map, V / B the next or previous
// view, J the jump path, T the traps, M the marks.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/scene/scene.h"
#include "game/data/types.h"
#include "game/fighters/character.h"

#include <string>

namespace game {

VD_ENUM(StageView, int, Home, HomeJumpPath, FocusEnemy, FocusPlayer, RunFight, Fight, FightJump, Win, Lose, MapBonus)
// Where the lab stands the fighters.
VD_ENUM(StageMarksKind, int, Home, Start, Fight)

class StageLab : public vd::Component {
  VD_TYPE(StageLab, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<StageLab>& t);

  // Loads the map's stage (the one shown is unloaded first); the set-up follows when it is in.
  void ShowMap(TypeMap map);
  // The map with a wave's set-up at once: one load.
  void ShowWave(TypeMap map, bool jumpPath, bool trapUp, bool trapDown);
  void ShowView(StageView view);
  void SetJumpPath(bool jump);
  void SetTraps(bool up, bool down);
  void SetMarks(StageMarksKind marks);
  void SetOverlay(bool shown) { _showOverlay = shown; }

  // True once the chosen map is loaded and set up.
  bool IsReady() const { return _ready; }
  TypeMap Map() const { return _map; }
  StageView View() const { return _view; }
  vd::Scene* StageScene() const;
  Character* Player() const { return _player.Get(); }
  Character* Enemy() const { return _enemy.Get(); }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnOverlay() override;

 private:
  void SetUpStage();
  void PlaceFighters();
  std::string SceneNameOf(TypeMap map) const;

  vd::Ref<Character> _player;
  vd::Ref<Character> _enemy;
  TypeMap _map = TypeMap::Forest_Summer;
  StageView _view = StageView::Home;
  StageMarksKind _marks = StageMarksKind::Start;
  bool _isJumpPath = false;
  bool _trapUp = false;
  bool _trapDown = false;
  bool _showOverlay = true;
  TypeSkin _playerSkin = TypeSkin::Blue;
  TypeSkin _enemySkin = TypeSkin::Red;

  std::string _loadedScene;
  vd::SceneOperationPtr _loading;
  bool _ready = false;
};

}  // namespace game
