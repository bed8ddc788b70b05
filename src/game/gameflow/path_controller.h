// PathController: the two fighters' run paths of a jump-path wave.
#pragma once

#include "game/core/singleton.h"
#include "game/gameflow/my_path.h"

namespace game {

class PathController : public Singleton<PathController> {
  VD_TYPE(PathController, Singleton<PathController>)
 public:
  static void Describe(vd::TypeBuilder<PathController>& t);

  MyPath* PathPlayer() const { return _pathPlayer.Get(); }
  MyPath* PathEnemy() const { return _pathEnemy.Get(); }

 private:
  vd::Ref<MyPath> _pathPlayer;
  vd::Ref<MyPath> _pathEnemy;
};

}  // namespace game
