/*
 * Registers the type and ties its effect reference to a field name.
 */
#include "game/fighters/character_ref.h"

namespace game {

void CharacterRef::Describe(vd::TypeBuilder<CharacterRef>& t) { t.Field("_effDie", &CharacterRef::_effDie); }
VD_REGISTER(CharacterRef)

}  // namespace game
