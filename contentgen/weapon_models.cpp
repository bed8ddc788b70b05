// The designs of the weapon sets. Each set gets a silhouette and colours of its own, so that a
// glance tells them apart in a fighter's hand: sizes differ (a kunai is a fist long, a lance
// nearly two bodies), heads differ (blades, axe heads, balls, hammers, rings, flags), and sets
// that share a shape (the pairs, the three shields) differ in colour and detail.
//
// Sections: the builder, the parts shared by several sets, the sets.
#include "contentgen/weapon_models.h"

#include <algorithm>
#include <cmath>

namespace contentgen {
namespace {

using glm::ivec3;
using vd::Vec3;

// --- palette --------------------------------------------------------------------------------

constexpr uint32_t kSteel = 0xCBD3DC, kSteelDark = 0x8C98A6, kSteelEdge = 0xF2F6FA, kIron = 0x5E646E;
constexpr uint32_t kGold = 0xF2C14E, kGoldDark = 0xB98A2A, kBronze = 0xC07A3A;
constexpr uint32_t kWood = 0xA0683A, kWoodDark = 0x6E4428, kWoodLight = 0xD9A066, kLeather = 0x5A3826;
constexpr uint32_t kRed = 0xD6423A, kRedDark = 0x8E2626, kBlue = 0x3A78D6, kBlueDark = 0x244C8C;
constexpr uint32_t kGreen = 0x3FA34D, kYellow = 0xF5D547, kWhite = 0xF4F4F2, kBlack = 0x2A2A30;
constexpr uint32_t kGrey = 0x9AA0A8, kOrange = 0xF08A24, kTeal = 0x2EC4B6, kPurple = 0x7B4BC9;

// --- builder --------------------------------------------------------------------------------

using Key = std::tuple<int, int, int>;

// Sparse grid of coloured cells plus a separate list of trigger boxes. Later writes win, so a
// design lays down its big shapes first and then overwrites, paints or carves details. Triggers
// don't follow the cells: carving or recolouring leaves a box added earlier as it was, and cells
// added without a hit get no box of their own.
class Builder {
 public:
  // Fills every cell of the inclusive box; `hit` makes the box a trigger of the weapon.
  Builder& Box(ivec3 lo, ivec3 hi, uint32_t rgb, bool hit = false) {
    Order(lo, hi);
    for (int x = lo.x; x <= hi.x; ++x)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int z = lo.z; z <= hi.z; ++z) Set({x, y, z}, rgb);
    // The trigger is the full box as given here, after sorting, whatever later calls remove from
    // its cells.
    if (hit) Hit(lo, hi);
    return *this;
  }
  // Recolours the cells already there.
  Builder& Paint(ivec3 lo, ivec3 hi, uint32_t rgb, bool glow = false) {
    // Empty cells are skipped, so a range may reach past the shape: a stripe over a round shield
    // or a bat colours just what is there and adds nothing.
    Order(lo, hi);
    for (int x = lo.x; x <= hi.x; ++x)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int z = lo.z; z <= hi.z; ++z) {
          auto it = _cells.find(Key{x, y, z});
          if (it != _cells.end()) {
            it->second.color = FromHex(rgb);
            // The flag is written together with the colour, so a plain repaint switches off a glow
            // set earlier. Pass true again when recolouring a cell that must stay lit.
            it->second.glow = glow;
          }
        }
    return *this;
  }
  // Removes cells and ignores ones that are already empty. Triggers stay, so a bevel or a gap
  // doesn't shrink what the weapon can touch.
  Builder& Carve(ivec3 lo, ivec3 hi) {
    Order(lo, hi);
    for (int x = lo.x; x <= hi.x; ++x)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int z = lo.z; z <= hi.z; ++z) _cells.erase(Key{x, y, z});
    return *this;
  }
  // A disk (a ring with `inner` > 0) in the x-y plane, `z0..z1` deep.
  Builder& DiskXY(vd::Vec2 c, float r, int z0, int z1, uint32_t rgb, bool hit = false, float inner = -1) {
    // Rounding outward makes the scan cover the whole circle even for a fractional centre or
    // radius. With c = (0, 2) and r = 7.5 it runs over x -8..8 and y -6..10, and the distance test
    // below drops the excess.
    const int x0 = static_cast<int>(std::floor(c.x - r)), x1 = static_cast<int>(std::ceil(c.x + r));
    const int y0 = static_cast<int>(std::floor(c.y - r)), y1 = static_cast<int>(std::ceil(c.y + r));
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) {
        const float d = std::hypot(x - c.x, y - c.y);
        // The small slack keeps cells lying exactly on the radius despite float rounding. The
        // default inner of -1 rejects nothing, since a distance is never negative; a cell exactly
        // at a positive inner radius stays.
        if (d > r + 0.01f || d < inner) continue;
        for (int z = z0; z <= z1; ++z) Set({x, y, z}, rgb);
      }
    // The trigger is the scanned rectangle, so it fills the corners around the circle and the hole
    // of a ring as well.
    if (hit) Hit({x0, y0, z0}, {x1, y1, z1});
    return *this;
  }
  // A disk across the arm (the x-z plane) at heights y0..y1: guards of lances and katanas.
  Builder& DiskXZ(float r, int y0, int y1, uint32_t rgb) {
    // The disk is centred on the arm's axis, so one bound serves all four sides. For r = 2.6 the
    // scan is -3..3; cell (2, 1) at 2.24 is kept and (2, 2) at 2.83 is not.
    const int n = static_cast<int>(std::ceil(r));
    for (int x = -n; x <= n; ++x)
      for (int z = -n; z <= n; ++z) {
        if (std::hypot(static_cast<float>(x), static_cast<float>(z)) > r + 0.01f) continue;
        for (int y = y0; y <= y1; ++y) Set({x, y, z}, rgb);
      }
    return *this;
  }
  Builder& Ball(Vec3 c, float r, uint32_t rgb, bool hit = false) {
    // Same outward rounding as the disk, in three axes: centre (-3, 8, 0) with r = 1.6 scans x
    // -5..-1, y 6..10, z -2..2. The centre may lie between cells, as the mace heads' does.
    const ivec3 lo(glm::floor(c - r)), hi(glm::ceil(c + r));
    for (int x = lo.x; x <= hi.x; ++x)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int z = lo.z; z <= hi.z; ++z)
          if (glm::length(Vec3(x, y, z) - c) <= r + 0.01f) Set({x, y, z}, rgb);
    if (hit) Hit(lo, hi);
    return *this;
  }
  Builder& Glow(ivec3 lo, ivec3 hi, uint32_t rgb) {
    // Box has to come first: it creates the cells unlit, and Paint can light only cells that
    // exist.
    Box(lo, hi, rgb);
    return Paint(lo, hi, rgb, true);
  }
  Builder& Hit(ivec3 lo, ivec3 hi) {
    Order(lo, hi);
    // A cell is centred on its index times kWeaponCell, so the box grows half a cell at each end.
    // A single cell (lo equal to hi) then gives a box one cell in size rather than an empty one.
    HitBox h{Vec3(lo) * kWeaponCell - kWeaponCell * 0.5f, Vec3(hi) * kWeaponCell + kWeaponCell * 0.5f};
    // Thin parts still need a body to touch: at least two cells wide and three deep.
    const Vec3 minSize(0.1f, 0.1f, 0.15f), c = h.Center();
    // Padding is applied about the centre, so a blade one cell deep gets the extra depth evenly in
    // front and behind. Boxes already larger than the minimum keep their size.
    const Vec3 half = glm::max(h.Size(), minSize) * 0.5f;
    _hits.push_back({c - half, c + half});
    return *this;
  }

  // Copies the state out, so the builder can go on being used. Cells come out sorted by x, then y,
  // then z, which keeps the order the same from run to run.
  CubeModel Done() const {
    CubeModel m;
    for (auto& [k, c] : _cells) m.cells.push_back(c);
    m.hits = _hits;
    return m;
  }

 private:
  // Lets callers give the two corners in either order on each axis. The mirrored axe head depends
  // on this, as its far corner has the smaller x.
  static void Order(ivec3& lo, ivec3& hi) {
    const ivec3 a = glm::min(lo, hi), b = glm::max(lo, hi);
    lo = a;
    hi = b;
  }
  // Replaces whatever was in the cell, including its glow: a Box or Ball drawn over a lit part
  // turns those cells unlit.
  void Set(ivec3 c, uint32_t rgb) { _cells[Key{c.x, c.y, c.z}] = WeaponCell{c, FromHex(rgb), false}; }

  // Keyed by position, so overlapping shapes never leave two cells in one place.
  std::map<Key, WeaponCell> _cells;
  std::vector<HitBox> _hits;
};

// Melee weapons and shields fire nothing: no bullet, and a zero muzzle point as filler.
HandWeapon Melee(const Builder& b) { return {WeaponKind::Sword, b.Done(), std::nullopt, Vec3(0)}; }
HandWeapon ShieldOf(const Builder& b) { return {WeaponKind::Shield, b.Done(), std::nullopt, Vec3(0)}; }

// --- shared parts -----------------------------------------------------------------------------

// A straight blade `width` cells wide (odd), from y0 to y1, with a point of `point` cells.
void Blade(Builder& b, int width, int y0, int y1, int point, uint32_t steel, uint32_t edge) {
  // Integer halving is why the width should be odd: 3 gives h = 1 and the cells -1..1, while 4
  // would give h = 2 and five cells.
  const int h = width / 2;
  b.Box({-h, y0, 0}, {h, y1, 0}, steel, true);
  // Just the +x side gets the bright edge, which gives the blade a cutting side.
  b.Paint({h, y0, 0}, {h, y1, 0}, edge);
  for (int i = 1; i <= point; ++i) {
    // Narrows the rows toward one cell at the last. For width 3 and point 2, h is 1: row 1 gives 1
    // - 2/3 = 1 (three cells), row 2 gives 1 - 4/3 = 0 (one cell). Each row adds its own trigger,
    // so the boxes follow the taper.
    const int w = std::max(0, h - (i * (h + 1)) / (point + 1));
    b.Box({-w, y1 + i, 0}, {w, y1 + i, 0}, steel, true);
  }
}

// A grip into the fist and a cross guard just past it.
void Hilt(Builder& b, int guardHalf, uint32_t guard, uint32_t grip, int guardDepth = 1) {
  // The fist sits around the origin, so the grip runs through it and the guard ends at y = 2.
  // Blades used with this hilt start at y = 3 to meet it without a gap. Neither part is a trigger.
  b.Box({0, -3, 0}, {0, 0, 0}, grip);
  b.Box({-guardHalf, 1, -guardDepth}, {guardHalf, 2, guardDepth}, guard);
}

// A round shield facing the camera, its boss over the fist, `r` cells across the middle.
Builder RoundShield(float r, uint32_t face, uint32_t rim, uint32_t boss) {
  // Returned as a builder rather than a finished model, so that a set can add its own stripes or
  // emblem before ShieldOf takes the result.
  Builder b;
  const vd::Vec2 c(0, 2);
  b.DiskXY(c, r, -3, -2, face, true);
  // Drawn after the face so that it replaces the outermost cells. The face has already supplied
  // the trigger, hence no second one here.
  b.DiskXY(c, r, -3, -2, rim, false, r - 1.0f);
  b.DiskXY(c, 1.6f, -4, -4, boss);
  return b;
}

// A shaft along y of a `half`-cell radius (0: one cell).
void Shaft(Builder& b, int y0, int y1, int half, uint32_t rgb, bool hit = true) {
  // By default the trigger runs the whole length, including the part behind the fist when y0 is
  // negative.
  b.Box({-half, y0, -half}, {half, y1, half}, rgb, hit);
  // With half = 0 the four corners are the shaft itself, and carving them would erase it. With
  // half = 1 the 3x3 section becomes a plus of five cells.
  if (half > 0) {
    // Round it off: no corner cells.
    for (int sx : {-half, half})
      for (int sz : {-half, half}) b.Carve({sx, y0, sz}, {sx, y1, sz});
  }
}

// A spear head from y0, a leaf up to `half` cells either side.
void SpearHead(Builder& b, int y0, int half, uint32_t steel) {
  const int widths[] = {1, 2, 2, 2, 1, 1, 0};
  for (int i = 0; i < 7; ++i) {
    // `half` only caps the table. At 2 the rows are 3, 5, 5, 5, 3, 3 and 1 cells wide; a smaller
    // value flattens the belly and leaves the tip alone.
    const int w = std::min(half, widths[i]);
    b.Box({-w, y0 + i, 0}, {w, y0 + i, 0}, steel);
  }
  // One box at the widest extent covers the seven rows.
  b.Hit({-half, y0, 0}, {half, y0 + 6, 0});
}

// An axe head on the +x side of a haft: a crescent from the haft out to `reach` cells, its
// edge `high` cells tall, the head's middle at y = `mid`.
void AxeHead(Builder& b, int mid, int reach, int high, uint32_t steel, uint32_t edge, int side = 1) {
  for (int i = 1; i <= reach; ++i) {
    // Each column grows from half-height 1 at the haft to high / 2 at the edge. For reach 6 and
    // high 9 the values are 1, 1, 2, 2, 3, 4, so the edge is nine cells tall. The max keeps a
    // reach of 1 from dividing by zero.
    const int half = 1 + (high / 2 - 1) * (i - 1) / std::max(1, reach - 1);
    const int x = side * i;
    b.Box({x, mid - half, 0}, {x, mid + half, 0}, i == reach ? edge : steel);
  }
  // With side = -1 the corners arrive in reverse x order, and Hit sorts them.
  b.Hit({side, mid - high / 2, 0}, {side * reach, mid + high / 2, 0});
}

// A pistol with its barrel above the fist (-x) and its grip in it; the muzzle at its front.
struct PistolLook {
  // Filled by position at the call sites. The four colours share one type, so swapping two of them
  // compiles without complaint.
  uint32_t slide, frame, grip, detail;
  int length;  // barrel length in front of the fist
};
HandWeapon Pistol(const PistolLook& p, BulletDesign bullet, bool cylinder) {
  Builder b;
  // This box is the pistol's only trigger; the grip, sights and cylinder add cells but no hit.
  b.Box({-4, -3, -1}, {-2, p.length, 1}, p.slide, true);  // slide and barrel
  for (int x = -1; x <= 4; ++x) {
    // Integer division gives 0 for x = -1..1 and 1 for x = 2..4, so the lower half of the grip
    // steps one cell back along the arm.
    const int back = (x + 1) / 3;  // the grip slants back
    b.Box({x, -3 - back, -1}, {x, -1 - back, 1}, x <= 0 ? p.frame : p.grip);
  }
  b.Box({-1, 1, 0}, {0, 1, 0}, p.frame).Box({0, 0, 0}, {0, 0, 0}, p.frame);  // trigger guard
  // Paint needs the barrel's front cell to exist, so this and the rear sight follow the slide's
  // box.
  b.Paint({-3, p.length, 0}, {-3, p.length, 0}, kBlack);                     // the bore
  b.Paint({-4, -3, -1}, {-4, -2, 1}, p.detail);                              // rear sight
  b.Box({-5, p.length - 1, 0}, {-5, p.length - 1, 0}, p.detail);             // front sight
  if (cylinder) {
    b.Box({-5, 0, -2}, {-1, 3, 2}, p.detail);
    // Trims the four long corner edges so that the cylinder reads as round. They lie outside the
    // slide's cells, so the slide keeps its shape.
    b.Carve({-5, 0, -2}, {-5, 3, -2}).Carve({-5, 0, 2}, {-5, 3, 2});
    b.Carve({-1, 0, -2}, {-1, 3, -2}).Carve({-1, 0, 2}, {-1, 3, 2});
  }
  // The muzzle point is one cell past the bore: a length of 8 puts it at y = 9. It is scaled to
  // units here, while the builder works in cells.
  HandWeapon w{WeaponKind::Gun, b.Done(), std::move(bullet), Vec3(-3, p.length + 1, 0) * kWeaponCell};
  return w;
}

// A bullet in hand space, starting at `y` on the line x = `x`.
BulletDesign Slug(int x, int y, int length, uint32_t rgb, bool glow, float speed, int half = 0) {
  // The start cell and length are chosen by the caller to lie in or near the barrel. Slug(-3, 6,
  // 4, ..., half 1) fills x -4..-2, y 6..9, z -1..1, and its trigger runs from y -2 to 9.
  Builder b;
  if (glow) {
    b.Glow({x - half, y, -half}, {x + half, y + length - 1, half}, rgb);
  } else {
    b.Box({x - half, y, -half}, {x + half, y + length - 1, half}, rgb);
    // The leading row gets a darker tip; a glowing shot is left in one colour.
    b.Paint({x - half, y + length - 1, -half}, {x + half, y + length - 1, half}, kGoldDark);
  }
  // The trigger trails the shot: at full speed it moves about half a unit per physics step
  // and must not skip a thin blade or an arm.
  b.Hit({x - half, y - 8, -half}, {x + half, y + length - 1, half});
  return {b.Done(), speed};
}

// --- the sets -------------------------------------------------------------------------------

HandWeapon SwordR() {
  Builder b;
  Blade(b, 3, 3, 19, 2, kSteel, kSteelEdge);
  // Painted over the blade, so it has to follow Blade and stay within its rows 3..19.
  b.Paint({0, 4, 0}, {0, 17, 0}, kSteelDark);  // fuller
  Hilt(b, 3, kGold, kLeather);
  b.Box({-3, 1, -1}, {-3, 2, 1}, kGoldDark).Box({3, 1, -1}, {3, 2, 1}, kGoldDark);
  return Melee(b);
}

// `back` is negative, the length of shaft behind the fist. With top 24 and back -8 the shaft
// covers y -8..24, the collar replaces its cells at 23..24 and the head fills 25..31.
HandWeapon SpearR(uint32_t shaft, uint32_t head, uint32_t collar, int top, int back) {
  Builder b;
  Shaft(b, back, top, 0, shaft);
  b.Box({-1, top - 1, -1}, {1, top, 1}, collar);
  SpearHead(b, top + 1, 2, head);
  return Melee(b);
}

HandWeapon LanceR() {
  Builder b;
  const int y0 = 3, y1 = 36;
  for (int y = y0; y <= y1; ++y) {
    // The radius falls from 3.6 at the guard to about 0.58 at the tip, where only the centre cell
    // is left.
    const float r = 3.2f * (1.0f - static_cast<float>(y - y0) / static_cast<float>(y1 - y0 + 2)) + 0.4f;
    // Bands four rows tall: y 3..6 red, 7..10 white, and so on.
    const uint32_t c = ((y - y0) / 4) % 2 ? kWhite : kRed;
    const int n = static_cast<int>(std::ceil(r));
    for (int x = -n; x <= n; ++x)
      for (int z = -n; z <= n; ++z)
        if (std::hypot(static_cast<float>(x), static_cast<float>(z)) <= r) b.Box({x, y, z}, {x, y, z}, c);
  }
  // One box around the cone, as wide at the tip as at the base. The cells are placed one by one
  // without hits, so this is the cone's only trigger.
  b.Hit({-3, y0, -3}, {3, y1, 3});
  b.DiskXZ(4.6f, 1, 2, kSteelDark);
  b.Box({0, -3, 0}, {0, 0, 0}, kLeather);
  return Melee(b);
}

HandWeapon AxeR() {
  Builder b;
  Shaft(b, -3, 18, 0, kWood);
  AxeHead(b, 14, 6, 9, kSteel, kSteelEdge);
  b.Box({-2, 13, 0}, {-1, 15, 0}, kSteelDark);  // back spike
  // Drawn last, so the iron wraps the haft and covers the roots of the head and spike.
  b.Box({-1, 12, -1}, {1, 16, 1}, kIron);       // eye
  return Melee(b);
}

HandWeapon HatchetR(uint32_t haft, uint32_t head, uint32_t edge) {
  Builder b;
  Shaft(b, -3, 11, 0, haft);
  b.Paint({0, 2, 0}, {0, 4, 0}, kBlack);  // wrap
  AxeHead(b, 8, 4, 5, head, edge);
  b.Box({-1, 7, 0}, {-1, 9, 0}, head);
  return Melee(b);
}

HandWeapon BeardedAxeR() {
  Builder b;
  Shaft(b, -3, 14, 0, kWoodDark);
  // The top stays level at y = 12 while the lower end drops with each column: y 10..12 at i = 1, y
  // 6..12 at the edge. That makes the beard, and the trigger below spans the tallest column.
  for (int i = 1; i <= 5; ++i) b.Box({i, 12 - (i + 1), 0}, {i, 12, 0}, i == 5 ? kSteelEdge : kIron);
  b.Hit({1, 6, 0}, {5, 12, 0});
  b.Box({-1, 11, -1}, {1, 13, 1}, kIron);
  return Melee(b);
}

HandWeapon MaceR(uint32_t handle, uint32_t head, uint32_t spike, int length, float radius) {
  Builder b;
  Shaft(b, -3, length, 0, handle);
  // Centring the ball one radius above the shaft rests it on the shaft's end.
  const float cy = static_cast<float>(length) + radius;
  b.Ball({0, cy, 0}, radius, head, true);
  // Spikes stand one cell outside the rounded ball. For length 9 and radius 3.2 the centre is y =
  // 12.2, so r = 4 and y = 12: side spikes at x = ±4, the top one at y = 16. None points down,
  // where the handle is.
  const int r = static_cast<int>(std::round(radius)) + 1;
  const int y = static_cast<int>(std::round(cy));
  for (ivec3 s : {ivec3(r, y, 0), ivec3(-r, y, 0), ivec3(0, y + r, 0), ivec3(0, y, r), ivec3(0, y, -r),
                  ivec3(r - 1, y + r - 1, 0), ivec3(1 - r, y + r - 1, 0)})
    b.Box(s, s, spike);
  return Melee(b);
}

HandWeapon FlangedMaceR() {
  Builder b;
  Shaft(b, -3, 9, 0, kLeather);
  // Two plates crossing at the axis make the flanges. The trigger comes from the x plate alone.
  b.Box({-3, 10, 0}, {3, 15, 0}, kIron, true).Box({0, 10, -3}, {0, 15, 3}, kIron);
  b.Carve({-3, 10, 0}, {-3, 10, 0}).Carve({3, 10, 0}, {3, 10, 0});
  b.Box({0, 16, 0}, {0, 17, 0}, kGold);
  b.Box({-1, 9, -1}, {1, 9, 1}, kGold);
  return Melee(b);
}

HandWeapon GladiusR() {
  Builder b;
  Blade(b, 3, 3, 13, 2, kSteel, kSteelEdge);
  // Widens the middle of the blade and covers the edge colour on those rows. The extra box below
  // takes in the swell, which Blade's own trigger is too narrow for.
  b.Box({-2, 6, 0}, {2, 9, 0}, kSteel);  // leaf swell
  b.Hit({-2, 3, 0}, {2, 15, 0});
  Hilt(b, 2, kGold, kRed);
  b.Box({0, -4, -1}, {0, -4, 1}, kGold);
  return Melee(b);
}

HandWeapon KnightSwordR() {
  Builder b;
  Blade(b, 3, 3, 17, 1, kSteel, kSteelEdge);
  Hilt(b, 4, kSteelDark, kBlue);
  b.Box({-4, 1, -1}, {-4, 3, 1}, kBlueDark).Box({4, 1, -1}, {4, 3, 1}, kBlueDark);
  b.Paint({0, 5, 0}, {0, 6, 0}, kBlue);  // a blue gem on the blade's root
  return Melee(b);
}

HandWeapon BattleAxeR() {
  Builder b;
  Shaft(b, -6, 23, 0, kWoodDark);
  b.Paint({0, -6, 0}, {0, -4, 0}, kIron);
  AxeHead(b, 18, 7, 11, kSteel, kSteelEdge, 1);
  // The same head mirrored through `side`, so both edges stay equal if the numbers are changed
  // together.
  AxeHead(b, 18, 7, 11, kSteel, kSteelEdge, -1);
  b.Box({-1, 15, -1}, {1, 21, 1}, kIron);
  b.Box({0, 24, 0}, {0, 26, 0}, kSteelDark);
  return Melee(b);
}

HandWeapon BowL() {
  Builder b;
  // Long limbs across the arm, bent gently back toward the archer, the string close behind
  // the grip: held near the chest, the bow still stands clear of the body.
  for (int x = -14; x <= 14; ++x) {
    // A parabola: y is 0 at the grip, -1 at x = ±7 and -3 at x = ±14 (196 / 70 = 2.8). The tips
    // end on the row of the string, so changing the divisor means moving the string too.
    const int y = -static_cast<int>(std::round(x * x / 70.0f));
    const uint32_t c = std::abs(x) <= 1 ? kLeather : (std::abs(x) >= 13 ? kGoldDark : kWood);
    b.Box({x, y, 0}, {x, y + 1, 0}, c);
  }
  b.Box({-14, -3, 0}, {14, -3, 0}, kWhite);
  b.Carve({-1, -3, 0}, {1, -3, 0});  // the arrow's nock hides it there
  b.Hit({-14, -3, 0}, {14, 1, 0});
  HandWeapon w{WeaponKind::Bow, b.Done(), std::nullopt, Vec3(0)};
  // The arrow shares the bow's coordinates: its tail at y = -3 sits in the gap carved from the
  // string, and it passes through the grip.
  Builder arrow;
  arrow.Box({0, -3, 0}, {0, 14, 0}, kWoodLight);
  arrow.Box({-1, 15, 0}, {1, 15, 0}, kSteelDark).Box({0, 16, 0}, {0, 17, 0}, kSteel);
  arrow.Box({-1, -2, 0}, {-1, 0, 0}, kRed).Box({1, -2, 0}, {1, 0, 0}, kRed);
  arrow.Hit({-1, -3, 0}, {1, 17, 0});
  w.bullet = BulletDesign{arrow.Done(), 18};
  return w;
}

HandWeapon DaggerR() {
  Builder b;
  for (int y = 2; y <= 8; ++y) {
    const int h = y >= 7 ? 0 : 1;
    b.Box({-h, y, 0}, {h, y, 0}, y == 8 ? kSteelEdge : kSteel, false);
  }
  b.Hit({-1, 2, 0}, {1, 8, 0});
  b.Box({-2, 1, -1}, {2, 1, 1}, kBronze);
  b.Box({0, -3, 0}, {0, 0, 0}, kBlack);
  return Melee(b);
}

HandWeapon SabreR() {
  Builder b;
  for (int y = 3; y <= 18; ++y) {
    const float t = static_cast<float>(y - 3) / 15.0f;
    // Squaring t keeps the blade straight near the guard and bends it toward the tip: 0 at y = 3,
    // 1 at y = 11, 4 at y = 18. The trigger's x range -1..4 is the sweep of these rows.
    const int off = static_cast<int>(std::round(t * t * 4));
    b.Box({off - 1, y, 0}, {off, y, 0}, kSteel);
    b.Paint({off, y, 0}, {off, y, 0}, kSteelEdge);
  }
  b.Hit({-1, 3, 0}, {4, 18, 0});
  b.Box({-2, 1, -1}, {2, 2, 1}, kGold).Box({-3, 2, 0}, {-3, 3, 0}, kGold).Box({3, 2, 0}, {3, 3, 0}, kGold);
  b.Box({0, -3, 0}, {0, 0, 0}, kBlueDark);
  return Melee(b);
}

HandWeapon JavelinR() {
  Builder b;
  Shaft(b, -5, 19, 0, kBlue);
  for (int y = -4; y <= 18; y += 6) b.Paint({0, y, 0}, {0, y + 1, 0}, kWhite);
  // The comparisons act as 0 or 1: rows 20 and 21 are three cells wide, 22 and 23 a single cell.
  for (int y = 20; y <= 23; ++y) b.Box({-(y < 22), y, 0}, {y < 22, y, 0}, kSteel);
  b.Hit({-1, 20, 0}, {1, 23, 0});
  return Melee(b);
}

HandWeapon KunaiR() {
  Builder b;
  const int widths[] = {1, 1, 2, 2, 2, 1, 1, 1, 0, 0};
  for (int i = 0; i < 10; ++i) b.Box({-widths[i], 2 + i, 0}, {widths[i], 2 + i, 0}, kBlack);
  b.Paint({0, 3, 0}, {0, 9, 0}, kGrey);
  b.Hit({-2, 2, 0}, {2, 11, 0});
  b.Box({0, -3, 0}, {0, 1, 0}, kRed);
  b.Paint({0, 0, 0}, {0, 0, 0}, kBlack);
  return Melee(b);
}

HandWeapon ChakramR() {
  Builder b;
  const vd::Vec2 c(0, 6);
  // The ring's trigger is its full bounding rectangle, x -6..6 and y 0..12, hole included.
  b.DiskXY(c, 5.5f, 0, 0, kGold, true, 3.6f);
  b.DiskXY(c, 5.5f, 0, 0, kGoldDark, false, 4.9f);
  for (int i = 0; i < 8; ++i) {
    // Eight points at 45-degree steps, turned by about half a step so that none sits straight
    // above or below the centre.
    const float a = static_cast<float>(i) * 3.14159f / 4.0f + 0.39f;
    const ivec3 s(static_cast<int>(std::round(c.x + 6.6f * std::cos(a))),
                  static_cast<int>(std::round(c.y + 6.6f * std::sin(a))), 0);
    // Drops the two lowest points, which round to y = 0; six remain.
    if (s.y <= 1) continue;  // not into the fist
    b.Box(s, s, kSteelEdge);
  }
  b.Paint({-2, 0, 0}, {2, 1, 0}, kLeather);
  return Melee(b);
}

HandWeapon KatanaR() {
  Builder b;
  for (int y = 4; y <= 23; ++y) {
    const float t = static_cast<float>(y - 4) / 19.0f;
    // Bends toward -x, by two cells at the top. The last blade row covers x -2..-1, and the single
    // tip cell continues at x = -1.
    const int off = -static_cast<int>(std::round(t * t * 2));
    b.Box({off, y, 0}, {off + 1, y, 0}, kSteelDark);
    b.Paint({off + 1, y, 0}, {off + 1, y, 0}, kSteelEdge);
  }
  b.Box({-1, 24, 0}, {-1, 24, 0}, kSteelEdge);
  b.Hit({-2, 4, 0}, {1, 24, 0});
  b.DiskXZ(2.6f, 2, 2, kBlack);
  b.Box({0, 3, 0}, {1, 3, 0}, kGold);
  b.Box({0, -5, 0}, {0, 1, 0}, kWhite);
  for (int y = -5; y <= 1; y += 2) b.Paint({0, y, 0}, {0, y, 0}, kBlack);
  return Melee(b);
}

HandWeapon FlagR() {
  Builder b;
  Shaft(b, -8, 30, 0, kWhite);
  b.Ball({0, 32, 0}, 1.2f, kGold);
  b.Box({1, 19, 0}, {12, 29, 0}, kRed);
  b.Box({1, 23, 0}, {12, 25, 0}, kWhite);
  // The half-cell centre makes the emblem an even four cells wide. It comes after the white band,
  // which would otherwise cover it.
  b.DiskXY({6.5f, 24}, 2.2f, 0, 0, kYellow);
  for (int y = 19; y <= 29; y += 2) b.Carve({12, y, 0}, {12, y, 0});  // a frayed edge
  // Stops one column short of the frayed edge at x = 12.
  b.Hit({1, 19, 0}, {11, 29, 0});
  return Melee(b);
}

HandWeapon BatR() {
  Builder b;
  for (int y = -3; y <= 21; ++y) {
    const float t = std::clamp(static_cast<float>(y - 3) / 12.0f, 0.0f, 1.0f);
    // The handle is three cells thick until t reaches 0.5 at y = 9, then the barrel is five. The
    // last two rows drop back to three to round the end.
    const int half = y >= 20 ? 1 : static_cast<int>(std::round(1 + t));
    b.Box({-half, y, -half}, {half, y, half}, y <= 3 ? kWhite : kWoodLight);
    if (half > 1) {
      for (int sx : {-half, half})
        for (int sz : {-half, half}) b.Carve({sx, y, sz}, {sx, y, sz});
    }
  }
  b.Paint({-2, 10, -2}, {2, 10, 2}, kRedDark);  // the maker's stamp
  b.Hit({-2, 4, -2}, {2, 21, 2});
  return Melee(b);
}

HandWeapon StaffR() {
  Builder b;
  Shaft(b, -16, 27, 1, kRedDark);
  for (int y : {-16, -15, 26, 27}) b.Paint({-1, y, -1}, {1, y, 1}, kGold);
  b.Paint({-1, 5, -1}, {1, 6, 1}, kBlack);
  return Melee(b);
}

HandWeapon FlambergR() {
  Builder b;
  for (int y = 4; y <= 27; ++y) {
    // The sine rounds to -1, 0 or 1, giving a wave that repeats about every seven rows. With the
    // blade's half-width of 1 the rows stay inside x -2..2, the range of the trigger below.
    const int off = static_cast<int>(std::round(std::sin(static_cast<float>(y) * 0.9f)));
    const float t = static_cast<float>(y - 4) / 23.0f;
    const uint32_t c = t < 0.35f ? kRedDark : (t < 0.7f ? kOrange : kYellow);
    const int half = y >= 26 ? 0 : 1;
    b.Box({off - half, y, 0}, {off + half, y, 0}, c);
  }
  b.Paint({-2, 4, 0}, {2, 5, 0}, kSteelDark);  // ricasso
  b.Hit({-2, 4, 0}, {2, 27, 0});
  b.Box({-5, 2, -1}, {5, 3, 1}, kBlack);
  b.Box({-6, 3, 0}, {-6, 4, 0}, kRed).Box({6, 3, 0}, {6, 4, 0}, kRed);
  b.Box({0, -4, 0}, {0, 1, 0}, kRedDark);
  return Melee(b);
}

HandWeapon HammerR() {
  Builder b;
  Shaft(b, -4, 8, 0, kLeather);
  b.Paint({0, -4, 0}, {0, -4, 0}, kSteelDark);
  b.Box({-5, 9, -3}, {5, 14, 3}, kSteel, true);
  b.Paint({-5, 9, -3}, {-5, 14, 3}, kSteelDark).Paint({5, 9, -3}, {5, 14, 3}, kSteelDark);
  b.Paint({-1, 9, -3}, {1, 14, 3}, kTeal, true);  // the rune band
  // Has to follow the rune band: painting without glow turns the band's bottom row into plain
  // iron.
  b.Paint({-5, 9, -3}, {5, 9, 3}, kIron);
  return Melee(b);
}

HandWeapon MusketR() {
  Builder b;
  b.Box({-2, -1, 0}, {-2, 27, 0}, kIron, true);  // barrel
  b.Box({-1, 0, 0}, {-1, 17, 0}, kWood);         // fore-stock
  b.Box({-2, -10, -1}, {1, -1, 1}, kWood);       // stock along the forearm
  b.Box({0, -10, -1}, {3, -7, 1}, kWoodDark);    // butt
  b.Box({-3, -2, 0}, {-3, 0, 0}, kSteelDark);    // lock and hammer
  b.Paint({-2, 27, 0}, {-2, 27, 0}, kBlack);
  for (int y : {6, 14}) b.Paint({-1, y, 0}, {-1, y, 0}, kGold);
  // The shot starts inside the barrel, at y 23..25, and the muzzle point is one cell past the bore
  // at y = 27.
  HandWeapon w{WeaponKind::Gun, b.Done(), Slug(-2, 23, 3, kGrey, false, 30, 1), Vec3(-2, 28, 0) * kWeaponCell};
  return w;
}

HandWeapon ChainsawR() {
  Builder b;
  b.Box({-3, -2, -2}, {3, 5, 2}, kOrange);  // motor
  b.Paint({-3, 1, -2}, {3, 3, 2}, kBlack);
  b.Box({-4, -1, 0}, {-4, 4, 0}, kBlack);      // top handle
  b.Box({-1, 6, 0}, {1, 23, 0}, kGrey, true);  // guide bar
  // The teeth are staggered: even rows on the left, odd rows on the right. They carry no trigger;
  // the guide bar strikes.
  for (int y = 6; y <= 23; y += 2) b.Box({-2, y, 0}, {-2, y, 0}, kBlack).Box({2, y + 1, 0}, {2, y + 1, 0}, kBlack);
  b.Box({0, 24, 0}, {0, 24, 0}, kGrey);
  return Melee(b);
}

HandWeapon EnergySwordR() {
  Builder b;
  b.Box({-1, -3, -1}, {1, 3, 1}, kSteel);
  b.Paint({-1, 0, -1}, {1, 0, 1}, kBlack).Paint({-1, 2, -1}, {1, 2, 1}, kBlack);
  b.Box({2, -1, 0}, {2, 1, 0}, kRed);  // the switch
  b.Glow({-1, 4, -1}, {1, 25, 1}, 0x38E8FF);
  // The glow has to be passed again, or the white core would go unlit inside the lit blade.
  b.Paint({0, 4, 0}, {0, 25, 0}, kWhite, true);
  // Leaves only the middle column of three cells in the last row, for a blunt point.
  b.Carve({-1, 25, -1}, {-1, 25, 1}).Carve({1, 25, -1}, {1, 25, 1});
  b.Hit({-1, 4, -1}, {1, 25, 1});
  return Melee(b);
}

HandWeapon BlasterR() {
  Builder b;
  b.Box({-5, -3, -2}, {-1, 10, 2}, kWhite, true);
  b.Paint({-5, -3, -2}, {-5, 10, 2}, kTeal);
  for (int y : {3, 5, 7}) b.Glow({-6, y, -2}, {-6, y, 2}, 0x7CFF5A);
  b.Box({-4, 11, -1}, {-2, 12, 1}, kIron);
  b.Paint({-3, 12, 0}, {-3, 12, 0}, 0x7CFF5A, true);
  b.Box({0, -3, -1}, {3, -1, 1}, kIron);  // grip
  b.Box({-1, -2, -1}, {1, 1, 1}, kWhite);
  b.Box({-6, -3, 0}, {-6, 0, 0}, kPurple);  // sight
  Builder orb;
  orb.Ball({-3, 8, 0}, 1.6f, 0x7CFF5A);
  // The range equals the bounds scanned by Ball, so the whole orb lights up; Paint passes over the
  // empty corners.
  orb.Paint({-5, 6, -2}, {-1, 10, 2}, 0x7CFF5A, true);
  orb.Paint({-3, 8, 0}, {-3, 8, 0}, kWhite, true);
  // Trails the shot like Slug's trigger: eight cells back from the box's start at y = 6.
  orb.Hit({-5, -2, -2}, {-1, 10, 2});
  HandWeapon w{WeaponKind::Gun, b.Done(), BulletDesign{orb.Done(), 20}, Vec3(-3, 13, 0) * kWeaponCell};
  return w;
}

std::string SetName(game::TypeWeapon t) { return vd::EnumName(t); }

}  // namespace

HitBox CubeModel::Bounds() const {
  // Without this, an empty model would return the inverted start values below.
  if (cells.empty()) return {};
  Vec3 lo(1e9f), hi(-1e9f);
  for (auto& c : cells) {
    lo = glm::min(lo, Centre(c));
    hi = glm::max(hi, Centre(c));
  }
  return {lo - kWeaponCell * 0.5f, hi + kWeaponCell * 0.5f};
}

// Colours are grouped by their top four bits per channel, so near shades count as one. On a tie
// the lowest key wins, since the map is sorted and only a larger count replaces the best. A model
// without cells gives opaque black.
Rgba CubeModel::MainColor() const {
  std::map<uint32_t, int> counts;
  for (auto& c : cells) counts[(c.color.r >> 4) << 8 | (c.color.g >> 4) << 4 | (c.color.b >> 4)]++;
  uint32_t best = 0;
  int most = -1;
  for (auto& [k, n] : counts)
    if (n > most) {
      most = n;
      best = k;
    }
  // Multiplying by 17 spreads 0..15 over 0..255: D6 42 3A is counted as D, 4, 3 and comes back as
  // DD 44 33.
  return {static_cast<uint8_t>(((best >> 8) & 15) * 17), static_cast<uint8_t>(((best >> 4) & 15) * 17),
          static_cast<uint8_t>((best & 15) * 17), 255};
}

// Builds one set from scratch on each call. A case assigns only the hands that hold something; the
// other keeps its default. Pairs copy the right hand to the left without mirroring it.
WeaponSetDesign DesignWeaponSet(game::TypeWeapon type) {
  using game::TypeWeapon;
  WeaponSetDesign d;
  d.type = type;
  d.name = SetName(type);
  // Shots three cells thick, so that they read in slow motion.
  const BulletDesign pistolShot = Slug(-3, 6, 4, 0xFFE066, true, 26, 1);
  const BulletDesign revolverShot = Slug(-3, 7, 3, kBronze, false, 26, 1);
  switch (type) {
    case TypeWeapon::Sword:
      d.right = SwordR();
      break;
    case TypeWeapon::Spair:
      d.right = SpearR(kWood, kSteel, kSteelDark, 24, -8);
      break;
    case TypeWeapon::Lance:
      d.right = LanceR();
      break;
    case TypeWeapon::Axe:
      d.right = AxeR();
      break;
    case TypeWeapon::Axe_Pair:
      d.right = HatchetR(kRed, kSteelDark, kSteelEdge);
      d.left = d.right;
      break;
    case TypeWeapon::Axe_Shield:
      d.right = BeardedAxeR();
      // The plank stripes recolour the rim cells they cross as well; the boss lies one layer
      // further forward and stays steel.
      d.left = ShieldOf(RoundShield(7.5f, kWood, kIron, kSteel)
                            .Paint({-8, -6, -3}, {-6, 10, -2}, kWoodDark)
                            .Paint({-2, -6, -3}, {-2, 10, -2}, kWoodDark)
                            .Paint({4, -6, -3}, {4, 10, -2}, kWoodDark));
      break;
    case TypeWeapon::Spair_Shield_1:
      d.right = SpearR(kWoodDark, kSteel, kBlue, 18, -6);
      d.left = ShieldOf(RoundShield(6.5f, kBlue, kWhite, kWhite)
                            .Box({-1, -3, -3}, {1, 7, -3}, kWhite)
                            .Box({-5, 1, -3}, {5, 3, -3}, kWhite));
      break;
    // The braces are needed: a later case label may not jump over the initialisation of `s`.
    case TypeWeapon::Spair_Shield_2: {
      d.right = SpearR(kWood, kGold, kRed, 20, -6);
      Builder s;
      s.Box({-5, -9, -3}, {5, 13, -2}, kRed, true);
      s.Paint({-5, -9, -3}, {5, -9, -2}, kGold).Paint({-5, 13, -3}, {5, 13, -2}, kGold);
      s.Paint({-5, -9, -3}, {-5, 13, -2}, kGold).Paint({5, -9, -3}, {5, 13, -2}, kGold);
      // Removes the rear layer of the two outer columns, leaving the front one. The trigger keeps
      // the full box.
      s.Carve({-5, -9, -2}, {-5, 13, -2}).Carve({5, -9, -2}, {5, 13, -2});  // a curve toward the body
      s.DiskXY({0, 2}, 1.8f, -4, -4, kGold);
      s.Box({-1, 7, -3}, {1, 10, -3}, kYellow).Box({-1, -6, -3}, {1, -3, -3}, kYellow);
      d.left = ShieldOf(s);
      break;
    }
    case TypeWeapon::Mace:
      d.right = MaceR(kWoodDark, kSteelDark, kSteelEdge, 9, 3.2f);
      break;
    case TypeWeapon::Mace_Pair:
      d.right = MaceR(kLeather, kGold, kGoldDark, 7, 2.4f);
      d.left = d.right;
      break;
    case TypeWeapon::Mace_Shield: {
      d.right = FlangedMaceR();
      Builder s;
      for (int y = -10; y <= 10; ++y) {
        // Straight taper below y = 2: half-width 0 at y = -10, 3 at y = -4, 5 at y = 1, then 6.
        const int half = y >= 2 ? 6 : std::max(0, 6 * (y + 10) / 12);
        s.Box({-half, y, -3}, {half, y, -2}, kGreen);
      }
      // The rows are drawn without hits, so one rectangle stands in for the outline, including the
      // empty corners beside the point.
      s.Hit({-6, -10, -3}, {6, 10, -2});
      s.Paint({-6, 5, -3}, {6, 7, -3}, kYellow).Paint({-1, -10, -3}, {1, 10, -3}, kYellow);
      d.left = ShieldOf(s);
      break;
    }
    case TypeWeapon::Sword_Shield_1:
      d.right = GladiusR();
      d.left = ShieldOf(RoundShield(6.5f, kRed, kGold, kGold).DiskXY({0, 2}, 4.0f, -3, -3, kGold, false, 3.1f));
      break;
    case TypeWeapon::Sword_Shield_2: {
      d.right = KnightSwordR();
      Builder s;
      for (int y = -9; y <= 10; ++y) {
        // A rounded taper: still 6 at y = -3, 5 at y = -4 and 1 at y = -9, so the sides curve in
        // toward the foot.
        const int half = y >= 0 ? 6 : std::max(0, 6 - (y * y) / 14);
        s.Box({-half, y, -3}, {half, y, -2}, kSteel);
      }
      s.Hit({-6, -9, -3}, {6, 10, -2});
      s.Paint({-6, 1, -3}, {0, 10, -3}, kBlue).Paint({0, -9, -3}, {6, 0, -3}, kBlue);
      // Comes last so that the dark top row also covers the blue quarter.
      s.Paint({-6, 10, -3}, {6, 10, -2}, kSteelDark);
      d.left = ShieldOf(s);
      break;
    }
    case TypeWeapon::Axe2:
      d.right = BattleAxeR();
      break;
    case TypeWeapon::Bow:
      d.left = BowL();
      break;
    case TypeWeapon::Darggers_Pair:
      d.right = DaggerR();
      d.left = d.right;
      break;
    case TypeWeapon::Sword_Pair:
      d.right = SabreR();
      d.left = d.right;
      break;
    case TypeWeapon::Spair_Pair:
      d.right = JavelinR();
      d.left = d.right;
      break;
    case TypeWeapon::Kunai:
      d.right = KunaiR();
      break;
    case TypeWeapon::Chakrum_Pair:
      d.right = ChakramR();
      d.left = d.right;
      break;
    case TypeWeapon::Katana:
      d.right = KatanaR();
      break;
    case TypeWeapon::Flag:
      d.right = FlagR();
      break;
    case TypeWeapon::Baseball_Bat:
      d.right = BatR();
      break;
    case TypeWeapon::Stick:
      d.right = StaffR();
      break;
    case TypeWeapon::Double_Gun:
      d.right = Pistol({kBlack, kIron, kIron, kSteelDark, 8}, pistolShot, false);
      d.left = d.right;
      break;
    case TypeWeapon::Flamberg:
      d.right = FlambergR();
      break;
    case TypeWeapon::Mjorling:
      d.right = HammerR();
      break;
    case TypeWeapon::Mushket:
      d.right = MusketR();
      break;
    case TypeWeapon::Revolvers:
      d.right = Pistol({kSteel, kSteelDark, kWood, kSteelDark, 9}, revolverShot, true);
      d.left = d.right;
      break;
    case TypeWeapon::Sawchain:
      d.right = ChainsawR();
      break;
    case TypeWeapon::Jedi:
      d.right = EnergySwordR();
      break;
    case TypeWeapon::Plasmagun:
      d.right = BlasterR();
      break;
  }
  return d;
}

const std::vector<WeaponSetDesign>& AllWeaponSets() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The order is that of the enum's values.
  static const std::vector<WeaponSetDesign> sets = [] {
    std::vector<WeaponSetDesign> out;
    for (game::TypeWeapon t : vd::EnumValues<game::TypeWeapon>()) out.push_back(DesignWeaponSet(t));
    return out;
  }();
  return sets;
}

}  // namespace contentgen
