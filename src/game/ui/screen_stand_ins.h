// Stand-ins for the screens that come with their own work: the home screen and the result
// screens. Each keeps the flow going with one button, so that a level that does not start by
// itself can be started and every result leads to the next wave. The real screens replace
// this file (their classes keep these names and handlers).
//
//   PanelHome           PLAY                   GamePlayManager.StartGame
//   PanelDoneWave       NEXT                   reload: the next wave starts by itself
//   PanelGameWin        CONTINUE               reload: the next level waits on the home screen
//   PanelGameOver       TRY AGAIN              play again, reload
//   PanelGameWinBonus   CONTINUE               the bonus state back to its start, reload
#pragma once

#include "engine/ui/text.h"
#include "game/ui/ui_manager.h"

namespace game {

class PanelHome : public PanelBase {
  VD_TYPE(PanelHome, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelHome>& t);
  void Start_OnClick();
};

class PanelDoneWave : public PanelBase {
  VD_TYPE(PanelDoneWave, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelDoneWave>& t);
  void Next_OnClick();
};

class PanelGameWin : public PanelBase {
  VD_TYPE(PanelGameWin, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelGameWin>& t);
  void Next_OnClick();
};

class PanelGameOver : public PanelBase {
  VD_TYPE(PanelGameOver, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelGameOver>& t);
  void Again_OnClick();
};

class PanelGameWinBonus : public PanelBase {
  VD_TYPE(PanelGameWinBonus, PanelBase)
 public:
  static void Describe(vd::TypeBuilder<PanelGameWinBonus>& t);
  void Next_OnClick();

 protected:
  // What the throw picked up.
  void OnEnable() override;

 private:
  vd::Ref<vd::Text> _txtCoins;
};

}  // namespace game
