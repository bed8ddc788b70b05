// GameConfig: an empty catalog that nothing reads yet.
#pragma once

#include "game/core/singleton.h"

namespace game {

class GameConfig : public Singleton<GameConfig> {
  VD_TYPE(GameConfig, Singleton<GameConfig>)
};

}  // namespace game
