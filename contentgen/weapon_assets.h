// The weapon sets as engine content (weapon_models.h has the designs). Files under <out>:
//   assets/meshes/weapons/<Set>_<R|L>[_glow|_p<k>|_bullet...].json   the models: the intact one,
//                                     its glowing part (unlit), the pieces it breaks into, and
//                                     the bullet of a bow or gun with its own pieces
//   assets/materials/WeaponGlow.json  the unlit material of the glowing parts
//   sprites/weapons/<Set>.png         one icon per set, drawn from the models (transparent)
//   prefabs/WeaponPreview.json        the stand of the result and offer screens: WeaponPreview
//                                     with a WeaponBonus holding every set's models
//   prefabs/WeaponPickup.json         the bonus stage's weapon pick-up: WeaponBonus, a trigger box
//                                     and every set's models on a plinth
//
// In a skin of the fighter each hand's weapon anchor holds a "Weapons" object with the hand's
// WeaponContain, and below it one object per set the hand holds (ids "w<R|L>_<Set>"),
// authored inactive:
//   w<R|L>_<Set>   Sword / Shield / Bow / Gun, a kinematic RigidBody, tag "Weapon" ("Shield"
//   │              for shields, whose trigger box sits on this object), weapon layer; bows and
//   │              guns are turned so that their -z points along the hand (the way they shoot)
//   ├─ Main        the model, with the trigger boxes of the parts that strike (they go when it
//   │  └─ Glow     breaks); the glowing part, unlit
//   ├─ Broken      inactive: the pieces, each with its own dynamic body on the debris layer
//   ├─ BreakEffect particles, played when it breaks
//   ├─ ShotEffect  guns: the muzzle flash
//   └─ Bullet      bows and guns, inactive: a Bullet built the same way (Main, Broken, effect)
#pragma once

#include "contentgen/image.h"
#include "contentgen/weapon_models.h"

#include <nlohmann/json.hpp>

#include <string>

namespace contentgen {

inline constexpr int kWeaponIconSize = 256;
inline constexpr const char* kWeaponPreviewPrefab = "prefabs/WeaponPreview.json";
inline constexpr const char* kWeaponPickupPrefab = "prefabs/WeaponPickup.json";

std::string WeaponIconPath(game::TypeWeapon type);

// The "Weapons" object below a hand's anchor, for a skin prefab.
nlohmann::ordered_json WeaponHandJson(bool left);
// CharacterWeapon for a skin's object: its two hands (right, then left).
nlohmann::ordered_json CharacterWeaponJson();

Image RenderWeaponIcon(const WeaponSetDesign& set, int size = kWeaponIconSize);

bool WriteWeaponAssets(const std::string& outDir);

}  // namespace contentgen
