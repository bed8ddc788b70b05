/*
 * Registers the component and lets scenes set its bonus-level flag.
 */
#include "game/tools/developer_level.h"

namespace game {

void DeveloperLevel::Describe(vd::TypeBuilder<DeveloperLevel>& t) {
  t.Field("_isLevelBonus", &DeveloperLevel::_isLevelBonus);
}
VD_REGISTER(DeveloperLevel)

}  // namespace game
