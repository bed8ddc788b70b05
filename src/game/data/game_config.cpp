#include "game/data/game_config.h"

namespace game {

VD_REGISTER(GameConfig)

}  // namespace game
