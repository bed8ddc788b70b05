/*
 * Splits a skinned body's cubes into groups with equal bone influences, packs each group into
 * boxes of at most 2x2x2 cells, and writes the result as prefab JSON. GroupRigidBlocks tries 36
 * greedy packings per group (four visiting orders times nine alignments) and keeps the one that
 * leaves the fewest bodies. A block's position k in the returned list becomes its id "b<k>" in
 * both BlockedCubes and BlockIds, so both must be given the same list in the same order.
 */
#include "contentgen/voxel_blocks.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <utility>

namespace contentgen {
namespace {

// What the skinning does to a cube: its bones and weights, weights to a ten-thousandth.
using Influence = std::vector<std::pair<int, int>>;

// Rounding to whole ten-thousandths keeps float noise from splitting a group, and sorting makes
// the slot order irrelevant: bone 3 at 0.5 and bone 1 at 0.5 give {(1, 5000), (3, 5000)} either
// way round. Slots that round to zero are dropped, so an unused slot's bone index cannot tell two
// cubes apart.
Influence InfluenceOf(const BoneWeights& w) {
  Influence out;
  for (size_t k = 0; k < 4; ++k) {
    const int weight = static_cast<int>(std::lround(w.weight[k] * 1e4f));
    if (weight > 0) out.push_back({w.index[k], weight});
  }
  std::sort(out.begin(), out.end());
  return out;
}

using CellKey = std::tuple<int, int, int>;

using Blocks = std::vector<std::vector<int>>;

// Greedy packing of one group's cubes: in the given order, each free cube becomes the low
// corner of the largest box of free cubes that fits, the box aligned to the lattice of
// `parity` (a negative one: any alignment).
Blocks Pack(const std::vector<int>& cubes, const std::vector<Cell>& cells, const std::map<CellKey, int>& at,
            const std::function<bool(Cell, Cell)>& before, Cell parity) {
  // Ordered by volume, so the first size that fits is the largest. There is no 1x1x1: a cube that
  // fits nothing stays untaken, and a later corner's box may still claim it.
  static constexpr std::array<Cell, 7> kSizes = {Cell{2, 2, 2}, Cell{2, 2, 1}, Cell{2, 1, 2}, Cell{1, 2, 2},
                                                 Cell{2, 1, 1}, Cell{1, 2, 1}, Cell{1, 1, 2}};
  std::vector<int> order = cubes;
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return before(cells[static_cast<size_t>(a)], cells[static_cast<size_t>(b)]); });
  // Doubles as the group's membership list: a cube of another influence has no entry here, so a
  // box that reaches it does not fit.
  std::map<int, bool> taken;
  for (int c : cubes) taken[c] = false;
  Blocks blocks;
  for (int first : order) {
    if (taken[first]) continue;
    const Cell corner = cells[static_cast<size_t>(first)];
    for (const Cell& size : kSizes) {
      bool fits = true;
      for (int a = 0; a < 3 && fits; ++a) {
        // An axis of size 1 needs no alignment. Adding 2 before the second remainder handles
        // negative cells: corner -3 with parity 0 gives -1, then 1, and is refused; with parity 1
        // it gives 0 and fits.
        fits = parity[a] < 0 || size[a] == 1 || ((corner[a] - parity[a]) % 2 + 2) % 2 == 0;
      }
      std::vector<int> members;
      for (int dx = 0; dx < size.x && fits; ++dx)
        for (int dy = 0; dy < size.y && fits; ++dy)
          for (int dz = 0; dz < size.z && fits; ++dz) {
            auto it = at.find(CellKey{corner.x + dx, corner.y + dy, corner.z + dz});
            auto t = it == at.end() ? taken.end() : taken.find(it->second);
            fits = t != taken.end() && !t->second;
            if (fits) members.push_back(it->second);
          }
      if (!fits) continue;
      for (int m : members) taken[m] = true;
      std::sort(members.begin(), members.end());
      blocks.push_back(std::move(members));
      break;
    }
  }
  return blocks;
}

// Bodies the packing leaves: its blocks and the cubes in none.
size_t BodiesOf(const Blocks& blocks, size_t cubes) {
  // A block counts as one body and so does each cube left over: ten cubes with one block of eight
  // make 1 + 2 = 3.
  size_t inBlocks = 0;
  for (const auto& b : blocks) inBlocks += b.size();
  return blocks.size() + (cubes - inBlocks);
}

}  // namespace

std::vector<std::vector<int>> GroupRigidBlocks(const SkinBody& body) {
  const size_t n = std::min(body.cells.size(), body.weights.size());
  std::map<Influence, std::vector<int>> groups;
  std::map<CellKey, int> at;  // cell -> cube
  for (size_t i = 0; i < n; ++i) {
    groups[InfluenceOf(body.weights[i])].push_back(static_cast<int>(i));
    const Cell c = body.cells[i];
    // If two cubes share a cell, the first keeps it. Blocks take their members from this map, so
    // the later one stays a lone cube.
    at.emplace(CellKey{c.x, c.y, c.z}, static_cast<int>(i));
  }
  // Several packings of each group, bottom up or from a side, free or on a lattice; the one
  // with the fewest bodies wins (the first of equals).
  const std::array<std::function<bool(Cell, Cell)>, 4> orders = {
      [](Cell p, Cell q) { return std::tie(p.y, p.z, p.x) < std::tie(q.y, q.z, q.x); },
      [](Cell p, Cell q) { return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z); },
      [](Cell p, Cell q) { return std::tie(p.z, p.x, p.y) < std::tie(q.z, q.x, q.y); },
      [](Cell p, Cell q) { return std::make_tuple(p.y, -p.z, -p.x) < std::make_tuple(q.y, -q.z, -q.x); }};
  std::vector<Cell> parities = {Cell{-1, -1, -1}};
  // The bits of p give the eight even or odd starts on x, y and z; p = 5 is {1, 0, 1}.
  for (int p = 0; p < 8; ++p) parities.push_back(Cell{p & 1, (p >> 1) & 1, (p >> 2) & 1});
  Blocks blocks;
  for (const auto& [influence, cubes] : groups) {
    Blocks best;
    size_t bestBodies = 0;
    for (const auto& order : orders) {
      for (const Cell& parity : parities) {
        Blocks packed = Pack(cubes, body.cells, at, order, parity);
        const size_t count = BodiesOf(packed, cubes.size());
        if (best.empty() || count < bestBodies) best = std::move(packed), bestBodies = count;
      }
    }
    for (auto& b : best) blocks.push_back(std::move(b));
  }
  // Blocks are non-empty and share no cube, so front() exists and differs between blocks, which
  // makes the order, and with it the ids, unambiguous.
  std::sort(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
  return blocks;
}

nlohmann::ordered_json BlockedCubes(const std::vector<std::vector<int>>& blocks, nlohmann::ordered_json cubes,
                                    int voxelLayer, double cubeMass) {
  nlohmann::ordered_json children = nlohmann::ordered_json::array();
  std::vector<bool> inBlock(cubes.size(), false);
  for (size_t k = 0; k < blocks.size(); ++k) {
    nlohmann::ordered_json members = nlohmann::ordered_json::array();
    for (int i : blocks[k]) {
      // Indices without a cube object are skipped, and the mass below counts only the members
      // really placed.
      if (i < 0 || static_cast<size_t>(i) >= cubes.size()) continue;
      inBlock[static_cast<size_t>(i)] = true;
      members.push_back(std::move(cubes[static_cast<size_t>(i)]));
    }
    // Rounded to six decimals to keep binary noise out of the file: three cubes of 0.1 give 0.3,
    // not 0.30000000000000004.
    const double mass = std::round(cubeMass * static_cast<double>(members.size()) * 1e6) / 1e6;
    children.push_back(
        {{"id", fmt::format("b{}", k)},
         {"name", "Block"},
         {"layer", voxelLayer},
         {"components", {{{"type", "RigidBody"}, {"enabled", false}, {"mass", mass}, {"mergeBoxes", true}}}},
         {"children", std::move(members)}});
  }
  for (size_t i = 0; i < cubes.size(); ++i) {
    // Cubes placed in a block were moved from above, so only the unmarked ones still hold their
    // objects.
    if (!inBlock[i]) children.push_back(std::move(cubes[i]));
  }
  return children;
}

nlohmann::ordered_json BlockIds(const std::vector<std::vector<int>>& blocks) {
  nlohmann::ordered_json ids = nlohmann::ordered_json::array();
  for (size_t k = 0; k < blocks.size(); ++k) ids.push_back(fmt::format("b{}", k));
  return ids;
}

}  // namespace contentgen
