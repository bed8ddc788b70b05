#include "game/gameflow/visible_detect.h"

namespace game {
VD_REGISTER(VisibleDetect)
}  // namespace game
