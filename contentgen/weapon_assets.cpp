// Sections: meshes, objects of a hand, display arrangements (stand, pick-up, icons), files.
#include "contentgen/weapon_assets.h"

#include "contentgen/export.h"
#include "contentgen/load_forms.h"
#include "contentgen/raster.h"
#include "engine/core/log.h"
#include "game/fighters/fighter_layers.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <tuple>

namespace contentgen {
namespace {

using nlohmann::ordered_json;
using vd::Vec3;
namespace fs = std::filesystem;

// Written by WriteWeaponAssets and named by the Glow objects of both the hand weapons and the
// display models.
constexpr const char* kGlowMaterial = "assets/materials/WeaponGlow.json";
constexpr float kPieceMass = 0.1f;

double Round4(float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4 + 0.0; }
ordered_json V3(Vec3 v) { return ordered_json::array({Round4(v.x), Round4(v.y), Round4(v.z)}); }

const char* HandTag(bool left) { return left ? "L" : "R"; }
// The one place where mesh names are made, so the files written and the paths in the prefabs
// agree. A left hand's "bullet" part of a set X is "assets/meshes/weapons/X_L_bullet.json".
std::string MeshPath(const std::string& set, bool left, const std::string& part) {
  return "assets/meshes/weapons/" + set + "_" + HandTag(left) + (part.empty() ? "" : "_" + part) + ".json";
}

// --- meshes --------------------------------------------------------------------------------

// The visible faces of the cells (none between two cells of the set), shifted by -origin.
// Faces of one colour that lie in one plane are merged into rectangles, which keeps the files
// (and their loading) small.
ordered_json CellMesh(const std::vector<WeaponCell>& cells, Vec3 origin) {
  using Key = std::tuple<int, int, int>;
  // Holds pointers into `cells`, which stays unchanged while the mesh is built.
  std::map<Key, const WeaponCell*> filled;
  glm::ivec3 lo(1 << 20), hi(-(1 << 20));
  for (auto& c : cells) {
    filled[{c.cell.x, c.cell.y, c.cell.z}] = &c;
    lo = glm::min(lo, c.cell);
    hi = glm::max(hi, c.cell);
  }
  ordered_json positions = ordered_json::array(), colors = ordered_json::array(), indices = ordered_json::array();
  // Without cells, lo stays above hi and the mask sizes below would be negative, so an empty mesh
  // is returned here.
  if (cells.empty()) return {{"type", "Mesh"}, {"positions", positions}, {"colors", colors}, {"indices", indices}};
  uint32_t n = 0;
  const float h = kWeaponCell * 0.5f;
  // The colour packed as 0xRRGGBB, or -1 for an empty cell, which no colour can equal. Alpha plays
  // no part, so cells that differ only in alpha merge.
  auto colorAt = [&](glm::ivec3 c) -> int64_t {
    auto it = filled.find({c.x, c.y, c.z});
    if (it == filled.end()) return -1;
    const Rgba k = it->second->color;
    return (static_cast<int64_t>(k.r) << 16) | (k.g << 8) | k.b;
  };
  for (int a = 0; a < 3; ++a) {
    // u and v are the next two axes in cyclic order, so u x v points along +a. For a = 0 they are
    // y and z.
    const int ua = (a + 1) % 3, va = (a + 2) % 3;
    for (int sign : {1, -1}) {
      Vec3 normal(0);
      normal[a] = static_cast<float>(sign);
      Vec3 u(0), v(0);
      u[ua] = 1;
      v[va] = 1;
      // True for the negative direction, where the corners must run the other way round for the
      // triangles to face outward.
      const bool swapped = glm::dot(glm::cross(u, v), normal) < 0;
      const int w = hi[ua] - lo[ua] + 1, hgt = hi[va] - lo[va] + 1;
      std::vector<int64_t> mask(static_cast<size_t>(w) * hgt);
      for (int slice = lo[a]; slice <= hi[a]; ++slice) {
        for (int j = 0; j < hgt; ++j)
          for (int i = 0; i < w; ++i) {
            glm::ivec3 c(0);
            c[a] = slice;
            c[ua] = lo[ua] + i;
            c[va] = lo[va] + j;
            glm::ivec3 next = c;
            next[a] += sign;
            const int64_t col = colorAt(c);
            // Keeps a cell's colour only where its neighbour in the facing direction is empty.
            // Neighbours beyond lo and hi are not in the map and count as empty, so the outer
            // faces are kept.
            mask[static_cast<size_t>(j) * w + i] = (col >= 0 && colorAt(next) < 0) ? col : -1;
          }
        for (int j = 0; j < hgt; ++j)
          for (int i = 0; i < w;) {
            const int64_t col = mask[static_cast<size_t>(j) * w + i];
            if (col < 0) {
              ++i;
              continue;
            }
            // The rectangle first grows along u as far as the colour lasts, then along v while a
            // whole row of that width matches. In a 3 x 2 patch with one corner of the second row
            // missing, this gives a 3 x 1 rectangle and leaves the other two cells for a later
            // one.
            int rw = 1;
            while (i + rw < w && mask[static_cast<size_t>(j) * w + i + rw] == col) ++rw;
            int rh = 1;
            for (; j + rh < hgt; ++rh) {
              bool row = true;
              for (int k = 0; k < rw && row; ++k) row = mask[static_cast<size_t>(j + rh) * w + i + k] == col;
              if (!row) break;
            }
            // Clearing the used cells stops the rows below from emitting the same faces again.
            for (int jj = 0; jj < rh; ++jj)
              for (int k = 0; k < rw; ++k) mask[static_cast<size_t>(j + jj) * w + i + k] = -1;
            // The rectangle's corners on the face plane.
            Vec3 base(0);
            // Cells are centred on whole multiples of kWeaponCell, so a face lies half a cell from
            // the centre: slice 2 facing + is at 2.5 cells, facing - at 1.5. In u and v the
            // rectangle starts half a cell before its first centre.
            base[a] = slice * kWeaponCell + sign * h;
            base[ua] = (lo[ua] + i) * kWeaponCell - h;
            base[va] = (lo[va] + j) * kWeaponCell - h;
            const Vec3 du = u * (rw * kWeaponCell), dv = v * (rh * kWeaponCell);
            Vec3 corners[4] = {base, base + du, base + du + dv, base + dv};
            if (swapped) std::swap(corners[1], corners[3]);
            const std::string color = fmt::format("#{:06X}", col);
            // Each rectangle has four vertices of its own, because colour is stored per vertex and
            // sharing them would blend neighbouring colours.
            for (const Vec3& corner : corners) {
              positions.push_back(V3(corner - origin));
              colors.push_back(color);
            }
            for (uint32_t idx : {n, n + 1, n + 2, n, n + 2, n + 3}) indices.push_back(idx);
            n += 4;
            // Skips the cells just merged, which are cleared by now.
            i += rw;
          }
      }
    }
  }
  return {{"type", "Mesh"}, {"positions", positions}, {"colors", colors}, {"indices", indices}};
}

// A fragment of a broken model. `bounds` is in model space, while the fragment's mesh is built
// relative to `centre`, which also places its object.
struct Piece {
  std::vector<WeaponCell> cells;
  Vec3 centre{0};
  HitBox bounds;
};

// Two pieces of about equal size, cut across the model's longest side.
std::vector<Piece> Pieces(const CubeModel& m) {
  const HitBox b = m.Bounds();
  const Vec3 size = b.Size();
  // Ties go to x before y and to y before z, so a cube-shaped model is cut across x.
  const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
  std::vector<WeaponCell> sorted = m.cells;
  // Stable, so cells of one layer keep the model's order and repeated calls give the same pieces.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const WeaponCell& a, const WeaponCell& c) { return a.cell[axis] < c.cell[axis]; });
  const size_t count = 2;
  std::vector<Piece> out;
  size_t from = 0;
  for (size_t k = 0; k < count && from < sorted.size(); ++k) {
    // Aims at half of the cells, then moves up to the end of a layer. Layers of 4, 4 and 2 cells
    // aim at 5 and cut at 8, giving pieces of 8 and 2. A model of one layer ends up as one piece.
    size_t to = (k + 1 == count) ? sorted.size() : sorted.size() * (k + 1) / count;
    // Cut between layers, not through one.
    while (to < sorted.size() && to > from && sorted[to].cell[axis] == sorted[to - 1].cell[axis]) ++to;
    // With a single cell the first target is 0, so nothing is cut and the last round takes the
    // cell.
    if (to <= from) continue;
    Piece p;
    p.cells.assign(sorted.begin() + static_cast<long>(from), sorted.begin() + static_cast<long>(to));
    Vec3 lo(1e9f), hi(-1e9f);
    for (auto& c : p.cells) {
      lo = glm::min(lo, Vec3(c.cell) * kWeaponCell);
      hi = glm::max(hi, Vec3(c.cell) * kWeaponCell);
    }
    // lo and hi are cell centres, so half a cell is added on each side to reach the outer faces.
    p.bounds = {lo - kWeaponCell * 0.5f, hi + kWeaponCell * 0.5f};
    // Snapped to the cell grid, so it can differ from the middle of the bounds by up to about half
    // a cell per axis; the piece's collider centre makes up for that.
    p.centre = glm::round(p.bounds.Center() / kWeaponCell) * kWeaponCell;
    out.push_back(std::move(p));
    from = to;
  }
  return out;
}

std::vector<WeaponCell> GlowCells(const CubeModel& m, bool glow) {
  std::vector<WeaponCell> out;
  for (auto& c : m.cells)
    if (c.glow == glow) out.push_back(c);
  return out;
}

struct MeshFile {
  std::string path;
  ordered_json json;
};

// Every mesh of one model under `base` (its path without ".json").
void ModelMeshes(const CubeModel& m, const std::string& base, std::vector<MeshFile>& out) {
  // Written even if every cell glows and the mesh is empty, because Main refers to this path
  // unconditionally.
  out.push_back({base + ".json", CellMesh(GlowCells(m, false), Vec3(0))});
  const auto glow = GlowCells(m, true);
  // The same condition decides in ModelChildren and DisplayObjects whether a Glow child exists, so
  // none of them names a file that was not written.
  if (!glow.empty()) out.push_back({base + "_glow.json", CellMesh(glow, Vec3(0))});
  const auto pieces = Pieces(m);
  for (size_t k = 0; k < pieces.size(); ++k) {
    // Pieces are cut from all cells, glowing ones included. ModelChildren calls Pieces on the same
    // model and relies on getting the same count and order for these numbers.
    out.push_back({fmt::format("{}_p{}.json", base, k), CellMesh(pieces[k].cells, pieces[k].centre)});
  }
}

std::string Base(const std::string& set, bool left, const std::string& part = "") {
  const std::string p = MeshPath(set, left, part);
  // Cuts the five characters of ".json", so that suffixes such as "_glow" or "_p0" can follow.
  return p.substr(0, p.size() - 5);
}

// --- objects of a hand ---------------------------------------------------------------------

ordered_json BoxTrigger(const HitBox& h) {
  return {{"type", "BoxCollider"}, {"isTrigger", true}, {"center", V3(h.Center())}, {"size", V3(h.Size())}};
}

// A single burst at time zero that does not start by itself when its object is enabled. The
// arguments are upper ends and the lower ends are derived: speed 2.4 spreads over 0.96 to 2.4 and
// lifetime 0.7 over 0.35 to 0.7. The tint's alpha is ignored.
ordered_json ParticleBurst(Rgba tint, int count, float speed, float size, float lifetime) {
  const vd::Color c = ToColor(tint);
  return {{"type", "ParticleSystem"},
          {"duration", 0.5},
          {"looping", false},
          {"playOnEnable", false},
          {"startLifetime", {lifetime * 0.5, lifetime}},
          {"startSpeed", {speed * 0.4, speed}},
          {"startSize", {size * 0.5, size}},
          {"startColor", {Round4(c.r), Round4(c.g), Round4(c.b), 1}},
          {"colorOverLife", {{1, 1, 1, 1}, {1, 1, 1, 0}}},
          {"sizeOverLife", {1, 0.2}},
          {"gravity", 0.6},
          {"bursts", {{{"time", 0}, {"count", count}}}},
          {"shape", "Sphere"},
          {"shapeRadius", 0.08}};
}

// A point of hand space in the space of an object that `back` (Euler degrees) turns back
// into hand space.
Vec3 ToLocal(const ordered_json& back, Vec3 q) {
  // For a launcher, `back` is -90 about x, which takes the hand's (0, 1, 0) to (0, 0, -1), the
  // direction it shoots in. For the other kinds it is no turn and the point is unchanged.
  return vd::math::FromEuler(Vec3(back[0].get<float>(), back[1].get<float>(), back[2].get<float>())) * q;
}

// Main (with its triggers unless they sit on the weapon's own object), Broken and the effect
// of one model; `rotation` turns them back into hand space below a turned launcher.
ordered_json ModelChildren(const CubeModel& m, const std::string& id, const std::string& base, bool triggersOnMain,
                           ordered_json rotation) {
  // Hit boxes are given in model space, so on Main they turn with the mesh through its own
  // rotation.
  ordered_json mainComponents = ordered_json::array({{{"type", "MeshRenderer"}, {"mesh", base + ".json"}}});
  if (triggersOnMain)
    for (auto& h : m.hits) mainComponents.push_back(BoxTrigger(h));
  ordered_json main = {{"id", id + "_main"},
                       {"name", "Main"},
                       {"layer", game::layers::kWeapon},
                       {"transform", {{"rotation", rotation}}},
                       {"components", mainComponents}};
  if (!GlowCells(m, true).empty()) {
    main["children"] = ordered_json::array({{{"name", "Glow"},
                                             {"components", ordered_json::array({{{"type", "MeshRenderer"},
                                                                                  {"mesh", base + "_glow.json"},
                                                                                  {"material", kGlowMaterial}}})}}});
  }
  // Broken sits at the model's middle, where its burst of sparks starts.
  const Vec3 middle = glm::round(m.Bounds().Center() / kWeaponCell) * kWeaponCell;
  ordered_json pieces = ordered_json::array();
  const auto parts = Pieces(m);
  for (size_t k = 0; k < parts.size(); ++k) {
    const Piece& p = parts[k];
    // The position is a plain difference in model space, since Broken carries the rotation.
    // Colliders are shrunk to 90 percent so that two adjoining pieces do not start pressed
    // together, but kept at least 0.03 thick.
    pieces.push_back(
        {{"layer", game::layers::kDebris},
         {"transform", {{"position", V3(p.centre - middle)}}},
         {"components", ordered_json::array({{{"type", "MeshRenderer"}, {"mesh", fmt::format("{}_p{}.json", base, k)}},
                                             {{"type", "BoxCollider"},
                                              {"center", V3(p.bounds.Center() - p.centre)},
                                              {"size", V3(glm::max(p.bounds.Size() * 0.9f, Vec3(0.03f)))}},
                                             {{"type", "RigidBody"}, {"mass", kPieceMass}, {"angularDrag", 0.3}}})}});
  }
  // Inactive at first. Its position lies in the space of the turned weapon and so goes through
  // ToLocal, while its rotation brings the pieces below it back into hand space.
  ordered_json broken = {{"id", id + "_broken"},
                         {"name", "Broken"},
                         {"active", false},
                         {"transform", {{"position", V3(ToLocal(rotation, middle))}, {"rotation", rotation}}},
                         {"components", ordered_json::array({ParticleBurst(m.MainColor(), 26, 2.4f, 0.07f, 0.7f)})},
                         {"children", pieces}};
  return ordered_json::array({std::move(main), std::move(broken)});
}

// Gives the component type written to the prefab. The last return serves only values outside the
// four kinds.
const char* KindType(WeaponKind k) {
  switch (k) {
    case WeaponKind::Sword:
      return "Sword";
    case WeaponKind::Shield:
      return "Shield";
    case WeaponKind::Bow:
      return "Bow";
    case WeaponKind::Gun:
      return "Gun";
  }
  return "Sword";
}

// Builds one hand's weapon as an object with its models below it. The parts refer to each other by
// ids derived from this one ("_main", "_broken", "_shot", "_bullet"), so a suffix must change in
// both the reference and the object it names.
ordered_json HandObject(const WeaponSetDesign& set, const HandWeapon& w, bool left) {
  const std::string id = fmt::format("w{}_{}", HandTag(left), set.name);
  const bool launcher = w.kind == WeaponKind::Bow || w.kind == WeaponKind::Gun;
  const bool shield = w.kind == WeaponKind::Shield;
  // A launcher shoots along its -z: turned so that it is the hand's +y.
  const ordered_json turn = launcher ? ordered_json::array({90, 0, 0}) : ordered_json::array({0, 0, 0});
  // The inverse of `turn`, handed to the children so that their models still appear in hand space
  // as designed.
  const ordered_json back = launcher ? ordered_json::array({-90, 0, 0}) : ordered_json::array({0, 0, 0});
  ordered_json components = ordered_json::array({{{"type", "RigidBody"}, {"mass", 0.5}, {"isKinematic", true}}});
  // A shield has its triggers on this object and passes false to ModelChildren; the other kinds
  // have them on Main. The hits need no turning here, as a shield's object is not turned.
  if (shield)
    for (auto& h : w.model.hits) components.push_back(BoxTrigger(h));
  // Effect and render share one id, because the Broken object both carries the particle burst and
  // holds the pieces.
  ordered_json weapon = {{"type", KindType(w.kind)},
                         {"_mainRender", id + "_main"},
                         {"_breakRender", id + "_broken"},
                         {"_breakEffect", id + "_broken"}};
  ordered_json children = ModelChildren(w.model, id, Base(set.name, left), !shield, back);
  if (w.kind == WeaponKind::Gun) {
    weapon["_shotEffect"] = id + "_shot";
    // The muzzle is given in hand space, hence ToLocal; a burst has no direction of its own here,
    // so no rotation is set.
    children.push_back(
        {{"id", id + "_shot"},
         {"name", "ShotEffect"},
         {"transform", {{"position", V3(ToLocal(back, w.muzzle))}}},
         {"components", ordered_json::array({ParticleBurst(FromHex(0xFFD24A), 18, 3.0f, 0.09f, 0.25f)})}});
  }
  if (launcher && w.bullet) {
    const std::string bid = id + "_bullet";
    weapon["_bullet"] = bid;
    // The bullet has its own kinematic body, its own Main and Broken, and starts inactive at the
    // weapon's origin. It inherits the launcher's turn, so its models need `back` as well, and its
    // mesh names use the part "bullet" as in WriteWeaponAssets.
    children.push_back(
        {{"id", bid},
         {"name", "Bullet"},
         {"tag", "Weapon"},
         {"layer", game::layers::kWeapon},
         {"active", false},
         {"components", ordered_json::array({{{"type", "RigidBody"}, {"mass", 0.1}, {"isKinematic", true}},
                                             {{"type", "Bullet"},
                                              {"_speed", w.bullet->speed},
                                              {"_mainRender", bid + "_main"},
                                              {"_breakRender", bid + "_broken"},
                                              {"_breakEffect", bid + "_broken"}}})},
         {"children", ModelChildren(w.bullet->model, bid, Base(set.name, left, "bullet"), true, back)}});
  }
  // Added last, once the optional shot effect and bullet ids are in it, since it is moved from
  // here.
  components.push_back(std::move(weapon));
  return {{"id", id},
          {"name", set.name},
          {"tag", shield ? "Shield" : "Weapon"},
          {"layer", game::layers::kWeapon},
          {"active", false},
          {"transform", {{"rotation", turn}}},
          {"components", std::move(components)},
          {"children", std::move(children)}};
}

// --- display arrangements ------------------------------------------------------------------

// Where a hand's model sits when a set is shown on its own: turned about z (degrees) and
// moved, in the display's units before it is scaled to fit.
struct Placement {
  // Points into the set passed to Arrange, which must outlive the placement.
  const HandWeapon* weapon = nullptr;
  bool left = false;
  bool bullet = false;  // the bow's arrow beside it
  float angle = 0;
  Vec3 offset{0};
};

// Chooses the pose by kind, and the order of the tests matters: a bow is shown with its arrow
// alone, whatever the right hand holds, and a shield is tested before the gun and pair cases. An
// empty set, or one with only a left weapon that is not a bow, gives no placements, which the
// callers handle.
std::vector<Placement> Arrange(const WeaponSetDesign& set) {
  std::vector<Placement> out;
  const HandWeapon* r = set.right ? &*set.right : nullptr;
  const HandWeapon* l = set.left ? &*set.left : nullptr;
  if (l && l->kind == WeaponKind::Bow) {
    out.push_back({l, true, false, -45, Vec3(0)});
    // ModelOf dereferences the bullet for this placement, so a bow design has to carry one.
    out.push_back({l, true, true, -45, Vec3(0)});
  } else if (r && l && l->kind == WeaponKind::Shield) {
    out.push_back({l, true, false, 0, Vec3(0.05f, 0, 0.2f)});
    // A negative angle leans the weapon's +y toward +x. The shield sits at z 0.2 and the weapon at
    // -0.2, so that the two do not run into each other.
    out.push_back({r, false, false, -45, Vec3(-0.05f, -0.05f, -0.2f)});
  } else if (r && r->kind == WeaponKind::Gun) {
    // Guns lie level, muzzle forward and grip down; a pair one above the other.
    out.push_back({r, false, false, -90, Vec3(0)});
    if (l) out.push_back({l, true, false, -90, Vec3(-0.12f, 0.32f, 0.1f)});
  } else if (r && l) {
    // Held together at the grips, heads apart.
    out.push_back({r, false, false, -28, Vec3(0.05f, 0, 0.05f)});
    // Opposite to the right weapon's -28, so the heads lean apart, 56 degrees between them.
    out.push_back({l, true, false, 28, Vec3(-0.05f, 0, -0.05f)});
  } else if (r) {
    out.push_back({r, false, false, -45, Vec3(0)});
  }
  return out;
}

const CubeModel& ModelOf(const Placement& p) { return p.bullet ? p.weapon->bullet->model : p.weapon->model; }

// Counter-clockwise about z for positive angles, z unchanged. At -90 degrees (0, 1, 0) becomes (1,
// 0, 0), which is how a gun's muzzle comes to point sideways.
Vec3 Turn(Vec3 v, float degrees) {
  const float a = degrees * vd::math::kDeg2Rad;
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z};
}

// Bounds of the arrangement before scaling.
HitBox ArrangedBounds(const std::vector<Placement>& placements) {
  // With no placements lo stays above hi, so the size comes out negative; users of the result must
  // allow for that.
  Vec3 lo(1e9f), hi(-1e9f);
  for (auto& p : placements) {
    const HitBox b = ModelOf(p).Bounds();
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i pick low or high on x, y and z: i = 5 is high x, low y, high z.
      // All eight corners are turned, since after a turn any of them may be the outermost.
      const Vec3 corner((i & 1) ? b.hi.x : b.lo.x, (i & 2) ? b.hi.y : b.lo.y, (i & 4) ? b.hi.z : b.lo.z);
      const Vec3 q = Turn(corner, p.angle) + p.offset;
      lo = glm::min(lo, q);
      hi = glm::max(hi, q);
    }
  }
  return {lo, hi};
}

// The display models of a set under a stand (WeaponBonus): one object per placement, each a
// Weapon with only a model, fitted into `size` units. Returns the ids in `ids`.
ordered_json DisplayObjects(const WeaponSetDesign& set, const std::string& prefix, float size, ordered_json& ids) {
  const auto placements = Arrange(set);
  const HitBox b = ArrangedBounds(placements);
  const Vec3 extent = b.Size();
  // Fits the larger of width and height; depth is not considered. The floor of 0.3 keeps a small
  // model from being blown up (0.1 wide in size 1 gives scale 3.33, not 10) and keeps the divisor
  // positive when there are no placements.
  const float scale = size / std::max({extent.x, extent.y, 0.3f});
  ordered_json out = ordered_json::array();
  for (size_t i = 0; i < placements.size(); ++i) {
    const Placement& p = placements[i];
    const std::string id = fmt::format("{}_{}_{}", prefix, set.name, i);
    const std::string base = Base(set.name, p.left, p.bullet ? "bullet" : "");
    // Turned about the model's origin and then moved, as ArrangedBounds does, so subtracting its
    // centre puts the middle of the arrangement on the parent's origin. The offset has to be
    // scaled along with the model.
    ordered_json o = {{"id", id},
                      {"name", fmt::format("{}_{}", set.name, i)},
                      {"active", false},
                      {"transform",
                       {{"position", V3((p.offset - b.Center()) * scale)},
                        {"rotation", ordered_json::array({0, 0, p.angle})},
                        {"scale", ordered_json::array({Round4(scale), Round4(scale), Round4(scale)})}}},
                      {"components", ordered_json::array({{{"type", "Weapon"}},
                                                          {{"type", "MeshRenderer"}, {"mesh", base + ".json"}}})}};
    if (!GlowCells(ModelOf(p), true).empty()) {
      o["children"] = ordered_json::array({{{"name", "Glow"},
                                            {"components", ordered_json::array({{{"type", "MeshRenderer"},
                                                                                 {"mesh", base + "_glow.json"},
                                                                                 {"material", kGlowMaterial}}})}}});
    }
    // Ids are added in the order of the objects, so each one names an object that is also
    // returned.
    ids.push_back(id);
    out.push_back(std::move(o));
  }
  return out;
}

// A WeaponBonus over every set's display models, fitted into `size` units.
void DisplayDict(const std::string& prefix, float size, ordered_json& component, ordered_json& children) {
  // Keys and values are parallel arrays: entry i of one belongs to entry i of the other. A set
  // without placements still gets a key, with an empty list.
  ordered_json keys = ordered_json::array(), values = ordered_json::array();
  for (const WeaponSetDesign& set : AllWeaponSets()) {
    ordered_json ids = ordered_json::array();
    for (auto& o : DisplayObjects(set, prefix, size, ids)) children.push_back(std::move(o));
    keys.push_back(set.name);
    values.push_back({{"Weapons", ids}});
  }
  component = {{"type", "WeaponBonus"}, {"_weaponDict", {{"keyData", keys}, {"valueData", values}}}};
}

ordered_json PreviewPrefab() {
  ordered_json bonus, models = ordered_json::array();
  // Fills both the component and the objects it names, so it has to run before either is moved
  // into the prefab.
  DisplayDict("m", 1.0f, bonus, models);
  // The preview finds its WeaponBonus through the root's own id, because both components sit on
  // that object.
  return {{"root",
           {{"id", "preview"},
            {"name", "WeaponPreview"},
            {"components",
             ordered_json::array({{{"type", "WeaponPreview"}, {"m_IsNeedDestroy", true}, {"_weaponBonus", "preview"}},
                                  std::move(bonus)})},
            {"children", std::move(models)}}}};
}

ordered_json PickupPrefab() {
  ordered_json bonus, models = ordered_json::array();
  // Models fitted into 0.9 units leave room in the frame, whose opening is 1.1 wide and 1.2 high
  // with a unit cube as the mesh.
  DisplayDict("m", 0.9f, bonus, models);
  // Raised by 0.3 to the middle of the frame, which reaches from -0.4 to 1.0. The trigger box has
  // the same centre and the same outer size of 1.3 x 1.4.
  ordered_json holder = {
      {"name", "Models"}, {"transform", {{"position", {0, 0.3, 0}}}}, {"children", std::move(models)}};
  auto cube = [](const char* name, Vec3 at, Vec3 size, const char* color) {
    return ordered_json{
        {"name", name},
        {"transform", {{"position", V3(at)}, {"scale", V3(size)}}},
        {"components", ordered_json::array({{{"type", "MeshRenderer"}, {"mesh", "Cube"}, {"color", color}}})}};
  };
  // A glowing frame around the models, so that the pick-up reads from far down the lane.
  ordered_json frame = ordered_json::array();
  for (float sx : {-0.6f, 0.6f}) frame.push_back(cube("Post", {sx, 0.3f, 0}, {0.1f, 1.3f, 0.1f}, "#FFD23F"));
  frame.push_back(cube("Top", {0, 0.95f, 0}, {1.3f, 0.1f, 0.1f}, "#FFD23F"));
  frame.push_back(cube("Bottom", {0, -0.35f, 0}, {1.3f, 0.1f, 0.1f}, "#FFD23F"));
  // Moved out here, so `holder` is not to be used afterwards.
  frame.push_back(std::move(holder));
  return {{"root",
           {{"id", "pickup"},
            {"name", "WeaponPickup"},
            {"components",
             ordered_json::array(
                 {{{"type", "BoxCollider"}, {"isTrigger", true}, {"center", {0, 0.3, 0}}, {"size", {1.3, 1.4, 0.8}}},
                  std::move(bonus)})},
            {"children", std::move(frame)}}}};
}

// --- icons ---------------------------------------------------------------------------------

// The cells of a placement turned about z by resampling onto the grid (so the cubes stay
// axis-aligned for the rasteriser).
void TurnedCells(const Placement& p, std::vector<Vec3>& centres, std::vector<vd::Color>& colors) {
  // Works backwards: for every target cell it looks up the source cell that the opposite turn
  // leads to. Turning the source cells forward and rounding them would leave holes where two land
  // on the same cell.
  const CubeModel& m = ModelOf(p);
  using Key = std::tuple<int, int, int>;
  std::map<Key, Rgba> source;
  for (auto& c : m.cells) source[{c.cell.x, c.cell.y, c.cell.z}] = c.color;
  const HitBox b = m.Bounds();
  // The farthest a corner of the bounds can lie from the z axis, which no turn about z changes.
  // The extra cell in n allows for rounding.
  const float reach =
      glm::length(vd::Vec2(std::max(std::abs(b.lo.x), std::abs(b.hi.x)), std::max(std::abs(b.lo.y), std::abs(b.hi.y))));
  const int n = static_cast<int>(std::ceil(reach / kWeaponCell)) + 1;
  // The offset is rounded to whole cells, so that all placements of a set share one grid.
  const glm::ivec3 shift(glm::round(p.offset / kWeaponCell));
  for (int x = -n; x <= n; ++x)
    for (int y = -n; y <= n; ++y) {
      const Vec3 back = Turn(Vec3(x, y, 0), -p.angle);
      const int sx = static_cast<int>(std::lround(back.x)), sy = static_cast<int>(std::lround(back.y));
      // Bounds end on half cells, so floor and ceil reach a little too far; layers without a cell
      // simply find nothing in the map.
      for (int z = static_cast<int>(std::floor(b.lo.z / kWeaponCell));
           z <= static_cast<int>(std::ceil(b.hi.z / kWeaponCell)); ++z) {
        auto it = source.find({sx, sy, z});
        if (it == source.end()) continue;
        centres.push_back(Vec3(x + shift.x, y + shift.y, z + shift.z) * kWeaponCell);
        colors.push_back(ToColor(it->second));
      }
    }
}

}  // namespace

// Every icon, named, on a dark sheet to look at.
bool WriteIconSheet(const fs::path& file) {
  constexpr int kTile = 150, kColumns = 8;
  const auto& sets = AllWeaponSets();
  // Rounds up: 17 sets in 8 columns give (17 + 7) / 8 = 3 rows.
  const int rows = static_cast<int>((sets.size() + kColumns - 1) / kColumns);
  Image sheet(kTile * kColumns, kTile * rows, Rgba{40, 44, 52, 255});
  for (size_t i = 0; i < sets.size(); ++i) {
    Image tile(kTile - 4, kTile - 4, Rgba{214, 220, 228, 255});
    // An icon of 120 pixels in a tile of 146 leaves 13 on each side, the x offset used below. It
    // starts 2 pixels from the top and so ends above the label.
    const Image icon = RenderWeaponIcon(sets[i], kTile - 30);
    // Pixels are copied, not blended, and fully transparent ones are skipped so that the tile's
    // background shows through.
    for (int y = 0; y < icon.height; ++y)
      for (int x = 0; x < icon.width; ++x)
        if (icon.At(x, y).a) tile.At(x + 13, y + 2) = icon.At(x, y);
    std::string label = sets[i].name;
    for (char& c : label)
      if (c == '_') c = ' ';
    DrawLabel(tile, label, (tile.width - LabelWidth(label, 2)) / 2, tile.height - 13, 2, Rgba{30, 30, 36, 255});
    // The tile is 4 pixels smaller than its place, so an offset of 2 leaves an even dark gap
    // between tiles.
    Blit(sheet, tile, static_cast<int>(i % kColumns) * kTile + 2, static_cast<int>(i / kColumns) * kTile + 2);
  }
  // The error code keeps create_directories from throwing; if the folder cannot be made, the
  // result of WritePng tells.
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  return WritePng(sheet, file.string());
}

std::string WeaponIconPath(game::TypeWeapon type) { return "sprites/weapons/" + vd::EnumName(type) + ".png"; }

nlohmann::ordered_json WeaponHandJson(bool left) {
  ordered_json keys = ordered_json::array(), values = ordered_json::array(), children = ordered_json::array();
  for (const WeaponSetDesign& set : AllWeaponSets()) {
    const auto& hand = left ? set.left : set.right;
    // A set that leaves this hand empty has neither key nor object here, so the two hands may list
    // different sets.
    if (!hand) continue;
    ordered_json object = HandObject(set, *hand, left);
    keys.push_back(set.name);
    // The id is read before the object is moved into the children on the next line.
    values.push_back({{"Weapons", ordered_json::array({object["id"]})}});
    children.push_back(std::move(object));
  }
  return {
      {"id", left ? "containL" : "containR"},
      {"name", "Weapons"},
      {"components",
       ordered_json::array({{{"type", "WeaponContain"}, {"_weaponDict", {{"keyData", keys}, {"valueData", values}}}}})},
      {"children", std::move(children)}};
}

nlohmann::ordered_json CharacterWeaponJson() {
  // These are the ids WeaponHandJson gives to the two hand objects; they must be changed together.
  return {{"type", "CharacterWeapon"}, {"_weaponContains", ordered_json::array({"containR", "containL"})}};
}

Image RenderWeaponIcon(const WeaponSetDesign& set, int size) {
  Image icon(size, size, Rgba{0, 0, 0, 0});
  std::vector<Vec3> centres;
  std::vector<vd::Color> colors;
  for (const Placement& p : Arrange(set)) TurnedCells(p, centres, colors);
  // Leaves a fully transparent icon for a set without placements, and avoids fitting to bounds
  // that were never set.
  if (centres.empty()) return icon;
  CubeView view;
  // From in front of the shield faces (-z), a little from above and aside.
  view.yaw = 180 + 14;
  view.pitch = 14;
  const float yaw = view.yaw * vd::math::kDeg2Rad, pitch = view.pitch * vd::math::kDeg2Rad;
  // The camera's axes are worked out here to measure the model on the image plane; the fit holds
  // only if DrawCubes projects along the same ones. With yaw 194 and pitch 14 the camera sits at
  // about (-0.23, 0.24, -0.94).
  const Vec3 toCamera(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  const Vec3 forward = -toCamera;
  const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), forward));
  const Vec3 up = glm::cross(forward, right);
  vd::Vec2 lo(1e9f), hi(-1e9f);
  for (const Vec3& c : centres) {
    const vd::Vec2 q(glm::dot(c, right), glm::dot(c, up));
    // A cube's corner is at most 0.87 cells from its centre, so a whole cell of padding covers it
    // from any view.
    lo = glm::min(lo, q - kWeaponCell);
    hi = glm::max(hi, q + kWeaponCell);
  }
  const float margin = size * 0.06f;
  // The smallest extent taken is 0.2 units, so a tiny model does not fill the icon.
  const vd::Vec2 extent = glm::max(hi - lo, vd::Vec2(0.2f));
  // The smaller of the two scales, so that both directions fit and proportions are kept. At size
  // 120 the margin is 7.2 and 105.6 pixels remain.
  view.pixelsPerUnit = std::min((size - 2 * margin) / extent.x, (size - 2 * margin) / extent.y);
  const vd::Vec2 mid = (lo + hi) * 0.5f;
  // Pixel rows run downward while `up` runs upward, hence the plus in y: with mid.y 0.1, scale 100
  // and size 120 the origin is at row 70, and the model's middle lands 10 rows higher, at 60.
  view.originPixel = {size * 0.5f - mid.x * view.pixelsPerUnit, size * 0.5f + mid.y * view.pixelsPerUnit};
  DrawCubes(icon, centres, colors, kWeaponCell, view);
  return icon;
}

// Writes the glow material, each set's meshes and icon, the icon sheet and the two prefabs. A
// failed file does not stop the run: `ok &=` still evaluates its right side, so the rest is
// written and the result is false.
bool WriteWeaponAssets(const std::string& outDir) {
  const fs::path out(outDir);
  bool ok =
      WriteFile(out / kGlowMaterial,
                ordered_json({{"type", "Material"}, {"shader", "Unlit"}, {"_BaseColor", {1, 1, 1, 1}}}).dump(1) + "\n");
  for (const WeaponSetDesign& set : AllWeaponSets()) {
    std::vector<MeshFile> meshes;
    for (bool left : {false, true}) {
      const auto& hand = left ? set.left : set.right;
      if (!hand) continue;
      // Uses the same Base names as HandObject and DisplayObjects, which is what ties the prefabs
      // to these files.
      ModelMeshes(hand->model, Base(set.name, left), meshes);
      if (hand->bullet) ModelMeshes(hand->bullet->model, Base(set.name, left, "bullet"), meshes);
    }
    for (const MeshFile& m : meshes) ok &= WriteFile(out / m.path, PackedMesh(m.json).dump() + "\n");
    const fs::path icon = out / WeaponIconPath(set.type);
    std::error_code ec;
    fs::create_directories(icon.parent_path(), ec);
    ok &= WritePng(RenderWeaponIcon(set), icon.string());
  }
  ok &= WriteIconSheet(out / "humanoid/weapon_icons.png");
  ok &= WriteFile(out / kWeaponPreviewPrefab, PreviewPrefab().dump() + "\n");
  ok &= WriteFile(out / kWeaponPickupPrefab, PickupPrefab().dump() + "\n");
  return ok;
}

}  // namespace contentgen
