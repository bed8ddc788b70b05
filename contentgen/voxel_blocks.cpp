#include "contentgen/voxel_blocks.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace contentgen {
namespace {

// What the skinning does to a cube: its bones and weights, weights to a ten-thousandth.
using Influence = std::vector<std::pair<int, int>>;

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

}  // namespace

std::vector<std::vector<int>> GroupRigidBlocks(const SkinBody& body) {
  const size_t n = std::min(body.cells.size(), body.weights.size());
  std::map<Influence, int> groups;
  std::vector<int> group(n);
  std::map<CellKey, int> at;  // cell -> cube
  for (size_t i = 0; i < n; ++i) {
    group[i] = groups.emplace(InfluenceOf(body.weights[i]), static_cast<int>(groups.size())).first->second;
    const Cell c = body.cells[i];
    at.emplace(CellKey{c.x, c.y, c.z}, static_cast<int>(i));
  }
  // Bottom up, so that blocks sit on whole rows; each free cube tries to be the low corner of
  // the largest block that fits.
  std::vector<int> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    const Cell p = body.cells[static_cast<size_t>(a)], q = body.cells[static_cast<size_t>(b)];
    return std::tie(p.y, p.z, p.x) < std::tie(q.y, q.z, q.x);
  });
  static constexpr std::array<Cell, 7> kSizes = {Cell{2, 2, 2}, Cell{2, 2, 1}, Cell{2, 1, 2}, Cell{1, 2, 2},
                                                 Cell{2, 1, 1}, Cell{1, 2, 1}, Cell{1, 1, 2}};
  std::vector<bool> taken(n, false);
  std::vector<std::vector<int>> blocks;
  for (int first : order) {
    if (taken[static_cast<size_t>(first)]) continue;
    const Cell corner = body.cells[static_cast<size_t>(first)];
    for (const Cell& size : kSizes) {
      std::vector<int> members;
      bool fits = true;
      for (int dx = 0; dx < size.x && fits; ++dx)
        for (int dy = 0; dy < size.y && fits; ++dy)
          for (int dz = 0; dz < size.z && fits; ++dz) {
            auto it = at.find(CellKey{corner.x + dx, corner.y + dy, corner.z + dz});
            fits = it != at.end() && !taken[static_cast<size_t>(it->second)] &&
                   group[static_cast<size_t>(it->second)] == group[static_cast<size_t>(first)];
            if (fits) members.push_back(it->second);
          }
      if (!fits) continue;
      for (int m : members) taken[static_cast<size_t>(m)] = true;
      std::sort(members.begin(), members.end());
      blocks.push_back(std::move(members));
      break;
    }
  }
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
      if (i < 0 || static_cast<size_t>(i) >= cubes.size()) continue;
      inBlock[static_cast<size_t>(i)] = true;
      members.push_back(std::move(cubes[static_cast<size_t>(i)]));
    }
    const double mass = std::round(cubeMass * static_cast<double>(members.size()) * 1e6) / 1e6;
    children.push_back({{"id", fmt::format("b{}", k)},
                        {"name", "Block"},
                        {"layer", voxelLayer},
                        {"components",
                         {{{"type", "RigidBody"}, {"enabled", false}, {"mass", mass}, {"mergeBoxes", true}}}},
                        {"children", std::move(members)}});
  }
  for (size_t i = 0; i < cubes.size(); ++i) {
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
