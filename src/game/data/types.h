// The game's enumerations of skins, weapon sets, weapon tiers and stage maps. Names are used
// as written: stored records and content name members by them.
#pragma once

#include "engine/object/type_info.h"

namespace game {

VD_ENUM(TypeSkin, int, Blue, Orange, Green, Red, Boxer, Cowboy, Goku, Knight, King, Naruto, Ninja, Astronaut, Samurai,
        Viking)

VD_ENUM(TypeWeapon, int, Sword, Spair, Lance, Axe, Axe_Pair, Axe_Shield, Spair_Shield_1, Spair_Shield_2, Mace,
        Mace_Pair, Mace_Shield, Sword_Shield_1, Sword_Shield_2, Axe2, Bow, Darggers_Pair, Sword_Pair, Spair_Pair, Kunai,
        Chakrum_Pair, Katana, Flag, Baseball_Bat, Stick, Double_Gun, Flamberg, Mjorling, Mushket, Revolvers, Sawchain,
        Jedi, Plasmagun)

VD_ENUM(TypeWeaponTier, int, Green, Blue, Purple, Yellow, Orange)

VD_ENUM(TypeMap, int, Forest_Summer, Forest_Winter, Desert)

}  // namespace game
