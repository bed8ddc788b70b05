// The 32 weapon sets as models of small cubes, per hand as each set names it, with the bullets
// of the bows and guns.
//
// Hand space: the grip sits at the origin, +y runs along the arm past the fist (where a blade
// points; a weapon handle aims the hand so that +y points at it), and with the arm held out at
// the enemy +x points down and z runs in depth, away from the duel camera. So a blade's width
// lies along x, its thickness along z, an axe head hangs toward +x and a pistol's grip goes
// down the same way. Both hands hold the same model: their handles aim them alike. The fist
// covers about y -3..1 and x, z -2..2 cells.
//
// Cells are kWeaponCell wide, cell (i, j, k) centred at (i, j, k) * kWeaponCell.
#pragma once

#include "contentgen/image.h"
#include "engine/core/math.h"
#include "engine/serial/codec.h"
#include "game/data/types.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace contentgen {

inline constexpr float kWeaponCell = 0.05f;

// Which weapon component a hand's object carries.
enum class WeaponKind { Sword, Shield, Bow, Gun };

struct WeaponCell {
  glm::ivec3 cell{0};
  Rgba color;
  bool glow = false;  // drawn unlit, at full brightness (energy blades, plasma)
};

// An axis-aligned box in hand space (world units): a trigger of the weapon.
struct HitBox {
  vd::Vec3 lo{0}, hi{0};
  vd::Vec3 Center() const { return (lo + hi) * 0.5f; }
  vd::Vec3 Size() const { return hi - lo; }
};

struct CubeModel {
  std::vector<WeaponCell> cells;  // sorted by cell, one entry per cell
  std::vector<HitBox> hits;       // the parts that strike (or block), each a trigger box

  bool Empty() const { return cells.empty(); }
  // Bounds of the cells in hand space (cube faces included).
  HitBox Bounds() const;
  vd::Vec3 Centre(const WeaponCell& c) const { return vd::Vec3(c.cell) * kWeaponCell; }
  // The most common colour: the tint of the break effect.
  Rgba MainColor() const;
};

struct BulletDesign {
  CubeModel model;   // in hand space, where it waits to be shot
  float speed = 20;  // world units per second
};

struct HandWeapon {
  WeaponKind kind = WeaponKind::Sword;
  CubeModel model;
  std::optional<BulletDesign> bullet;  // bows and guns
  vd::Vec3 muzzle{0};                  // guns: where the shot effect plays, hand space
};

struct WeaponSetDesign {
  game::TypeWeapon type{};
  std::string name;
  std::optional<HandWeapon> left, right;
};

WeaponSetDesign DesignWeaponSet(game::TypeWeapon type);
// Every set in TypeWeapon order, built once.
const std::vector<WeaponSetDesign>& AllWeaponSets();

}  // namespace contentgen
