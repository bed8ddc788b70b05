/*
 * Builds the JSON of the bonus stage from loops and small tables and writes it as one prefab.
 * BonusStageJson gathers the groups under a single root. Lane, crates and scenery get their full
 * positions here, while a pick-up gets only its side and height; a component that is handed the
 * pick-ups' ids and the list from BonusDepths supplies the depth. The floor's top lies at y = 0
 * and the lane's edges at plus and minus kBonusLaneHalfWidth, and tiles, rails and crates are
 * placed against those. Nothing here is random, so repeated runs build the same stage.
 */
#include "contentgen/bonus_stage.h"

#include "contentgen/export.h"
#include "contentgen/weapon_assets.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

namespace contentgen {
namespace {

using nlohmann::ordered_json;

// Rounds to four decimals to keep the residue of float arithmetic out of the file: 0.62f widens to
// about 0.620000005 and is written as 0.62. The + 0.0 turns -0 into 0.
double R4(float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4 + 0.0; }
ordered_json V(float x, float y, float z) { return ordered_json::array({R4(x), R4(y), R4(z)}); }

// The size goes into the transform's scale. `solid` adds a collider with no size of its own; only
// the end wall asks for it, so the other blocks just draw.
ordered_json Block(const std::string& name, ordered_json at, ordered_json size, const char* color, bool solid = false) {
  ordered_json components = ordered_json::array({{{"type", "MeshRenderer"}, {"mesh", "Cube"}, {"color", color}}});
  if (solid) components.push_back({{"type", "BoxCollider"}});
  return {{"name", name},
          {"transform", {{"position", std::move(at)}, {"scale", std::move(size)}}},
          {"components", components}};
}

ordered_json Lane() {
  ordered_json children = ordered_json::array();
  // One collider for the whole floor; the tiles only draw.
  children.push_back(
      {{"name", "Floor"},
       {"transform", {{"position", V(0, -0.25f, kBonusLaneLength * 0.5f - 3)}}},
       {"components",
        ordered_json::array(
            {{{"type", "BoxCollider"}, {"size", V(2 * kBonusLaneHalfWidth + 0.6f, 0.5f, kBonusLaneLength + 6)}}})}});
  const char* tiles[2] = {"#7FD7FF", "#FFFFFF"};
  int row = 0;
  // Rows are 2 long and start at z = -4, so 26 of them reach 48. A tile is 0.04 short of its cell
  // both ways, which leaves a thin gap. Its top, -0.15 plus half of 0.3, is level with the top of
  // the floor's collider.
  for (float z = -4; z < kBonusLaneLength; z += 2, ++row) {
    for (int col = 0; col < 2; ++col) {
      const float x = (col - 0.5f) * kBonusLaneHalfWidth;
      children.push_back(Block(fmt::format("Tile{}_{}", row, col), V(x, -0.15f, z + 1),
                               V(kBonusLaneHalfWidth - 0.04f, 0.3f, 1.96f), tiles[(row + col) % 2]));
    }
  }
  for (int m = 5; m < kBonusLaneLength; m += 5) {
    // The stripe's top is at 0.03, above the tiles, so the two surfaces do not fight for the same
    // height. Multiples of 10 get the second colour.
    children.push_back(Block(fmt::format("Stripe{}", m), V(0, 0.01f, static_cast<float>(m)),
                             V(2 * kBonusLaneHalfWidth, 0.04f, 0.25f), m % 10 ? "#FFD23F" : "#FF6B6B"));
  }
  // The launch pad.
  children.push_back(Block("Pad", V(0, 0.02f, 0), V(1.6f, 0.06f, 1.6f), "#4CD964"));
  // Rails of alternating cubes, one collider each side.
  for (int side : {-1, 1}) {
    // Adding half the rail's 0.4 width puts its inner face on the lane's edge: 2.2 - 0.2 = 2.
    const float x = side * (kBonusLaneHalfWidth + 0.2f);
    children.push_back({{"name", side < 0 ? "RailLeft" : "RailRight"},
                        {"transform", {{"position", V(x, 0.3f, kBonusLaneLength * 0.5f - 3)}}},
                        {"components", ordered_json::array({{{"type", "BoxCollider"},
                                                             {"size", V(0.4f, 0.6f, kBonusLaneLength + 6)}}})}});
    int k = 0;
    for (float z = -4; z < kBonusLaneLength + 2; z += 1, ++k) {
      children.push_back(Block(fmt::format("Rail{}_{}", side < 0 ? "L" : "R", k), V(x, 0.3f, z + 0.5f),
                               V(0.4f, 0.6f, 0.96f), k % 2 ? "#FF9F1C" : "#FFC933"));
    }
  }
  // The end wall: a target of rings that stops the body.
  const float wallZ = kBonusLaneLength + 2;
  children.push_back(Block("EndWall", V(0, 2, wallZ), V(2 * kBonusLaneHalfWidth + 0.8f, 4, 0.6f), "#FFFFFF", true));
  const char* rings[] = {"#FF4D4D", "#FFFFFF", "#FF4D4D", "#FFD23F"};
  for (int i = 0; i < 4; ++i) {
    // The sides shrink as 3.4, 2.55, 1.7 and 0.85 while each ring sits 0.02 nearer the pad, so the
    // smaller ones show in front. The first one's back touches the wall's face at z = 49.7.
    const float s = 3.4f - i * 0.85f;
    children.push_back(Block(fmt::format("Ring{}", i), V(0, 2, wallZ - 0.32f - i * 0.02f), V(s, s, 0.04f), rings[i]));
  }
  return {{"name", "Lane"}, {"children", std::move(children)}};
}

// A coin: a gold disc turned to face along the lane, with a trigger a little larger than it.
ordered_json Coin(const std::string& id, int value, float x, float y) {
  // The value also decides the kind: 50 gives a plain coin, 100 the larger one with a label.
  const bool multiplier = value > 50;
  const float size = multiplier ? 0.8f : 0.5f;
  ordered_json disc = {
      {"name", "Disc"},
      {"transform", {{"rotation", V(90, 0, 0)}, {"scale", V(size, 0.06f, size)}}},
      {"components",
       ordered_json::array(
           {{{"type", "MeshRenderer"}, {"mesh", "Cylinder"}, {"color", multiplier ? "#C86BFF" : "#FFC933"}}})}};
  ordered_json rim = {
      {"name", "Rim"},
      {"transform", {{"rotation", V(90, 0, 0)}, {"scale", V(size * 0.7f, 0.08f, size * 0.7f)}}},
      {"components",
       ordered_json::array(
           {{{"type", "MeshRenderer"}, {"mesh", "Cylinder"}, {"color", multiplier ? "#8A3FD1" : "#E0A21B"}}})}};
  ordered_json children = ordered_json::array({std::move(disc), std::move(rim)});
  if (multiplier) {
    // The label sits on the -z side, the one a body coming from the pad sees.
    children.push_back({{"name", "Label"},
                        {"transform", {{"position", V(0, 0, -0.06f)}}},
                        {"components", ordered_json::array({{{"type", "TextLabel"},
                                                             {"text", "x5"},
                                                             {"fontSize", 0.34},
                                                             {"size", {1, 0.5}},
                                                             {"color", {1, 1, 1, 1}}}})}});
  }
  // z stays 0 because the depth is dealt later. The trigger is 0.8 wide for a plain coin and 1.1
  // for a multiplier.
  return {
      {"id", id},
      {"name", multiplier ? "CoinMultiplier" : "Coin"},
      {"transform", {{"position", V(x, y, 0)}}},
      {"components",
       ordered_json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", V(size + 0.3f, size + 0.3f, 0.5f)}},
                            {{"type", "CoinBonus"}, {"_coin", value}}})},
      {"children", std::move(children)}};
}

ordered_json PickUps() {
  ordered_json children = ordered_json::array(), ids = ordered_json::array();
  // Heights along the flight's arc and a little to either side, so that a weak throw and a
  // strong one pass different coins.
  const float coins[][2] = {{0, 0.8f},     {0.3f, 1.4f}, {-0.3f, 2.0f}, {0, 2.6f},     {0.4f, 1.1f},
                            {-0.4f, 1.7f}, {0, 3.0f},    {0.2f, 2.3f},  {-0.2f, 0.7f}, {0, 1.5f}};
  // Runs on through both loops, giving coin0 to coin11: an id is what ties a child to its entry in
  // `_transforms`, so it must not repeat.
  int n = 0;
  for (auto& c : coins) {
    const std::string id = fmt::format("coin{}", n++);
    children.push_back(Coin(id, 50, c[0], c[1]));
    ids.push_back(id);
  }
  for (auto& c : {std::array<float, 2>{0, 2.2f}, std::array<float, 2>{0.2f, 1.2f}}) {
    const std::string id = fmt::format("coin{}", n++);
    children.push_back(Coin(id, 100, c[0], c[1]));
    ids.push_back(id);
  }
  children.push_back({{"id", "weapon"}, {"prefab", kWeaponPickupPrefab}, {"transform", {{"position", V(0, 1.0f, 0)}}}});
  ids.push_back("weapon");
  ordered_json depths = ordered_json::array();
  for (float d : BonusDepths()) depths.push_back(R4(d));
  return {{"id", "pickups"},
          {"name", "PickUps"},
          {"components", ordered_json::array(
                             {{{"type", "RandomPositionBonusObject"}, {"_transforms", ids}, {"_positions", depths}}})},
          {"children", std::move(children)}};
}

ordered_json Crates() {
  ordered_json children = ordered_json::array();
  const float stacks[][2] = {{-0.6f, 14}, {0.7f, 22}, {0, 31}};
  const char* colors[] = {"#B5651D", "#D98C3F"};
  int n = 0;
  for (auto& s : stacks) {
    for (int level = 0; level < 3; ++level) {
      for (int k = 0; k < 3 - level; ++k) {
        // Levels hold 3, 2 and 1 crates, centred on the stack: level 0 puts them at -0.62, 0 and
        // 0.62 from s[0], level 1 at -0.31 and 0.31. Steps of 0.62 sideways and 0.61 upwards leave
        // small gaps between crates of 0.6, so bodies do not start inside one another.
        const float x = s[0] + (k - (2 - level) * 0.5f) * 0.62f;
        // The clamp stops half a crate short of the lane's edge, 2 - 0.3 = 1.7, so an unturned
        // crate halts as its side meets the rail.
        children.push_back(
            {{"name", fmt::format("Crate{}", n)},
             {"transform", {{"position", V(x, 0.3f + level * 0.61f, s[1])}, {"scale", V(0.6f, 0.6f, 0.6f)}}},
             {"components",
              ordered_json::array({{{"type", "MeshRenderer"}, {"mesh", "Cube"}, {"color", colors[n % 2]}},
                                   {{"type", "BoxCollider"}},
                                   {{"type", "RigidBody"}, {"mass", 2}, {"angularDrag", 0.5}},
                                   {{"type", "ClampPosition"},
                                    {"_isEnable", true},
                                    {"_rangeX", {-(kBonusLaneHalfWidth - 0.3), kBonusLaneHalfWidth - 0.3}}}})}});
        ++n;
      }
    }
  }
  return {{"name", "Crates"}, {"children", std::move(children)}};
}

ordered_json Scenery() {
  ordered_json children = ordered_json::array();
  const char* colors[] = {"#FF6B6B", "#4CD964", "#7FD7FF", "#FFC933", "#C86BFF"};
  int n = 0;
  for (float z = 2; z < kBonusLaneLength + 4; z += 6) {
    for (int side : {-1, 1}) {
      const float x = side * (kBonusLaneHalfWidth + 2.2f + (n % 3) * 0.7f);
      // Looks irregular but is fixed: n = 0, 1, 2, 3 give heights 2, 5, 4, 3, and then the cycle
      // repeats.
      const int height = 2 + (n * 7) % 4;
      for (int h = 0; h < height; ++h) {
        children.push_back(
            Block(fmt::format("Tower{}_{}", n, h), V(x, 0.5f + h, z + side * 1.5f), V(1, 1, 1), colors[(n + h) % 5]));
      }
      ++n;
    }
  }
  // Its top is at -0.22 + 0.2 = -0.02, just under the tiles' tops, so the ground does not cover
  // the lane.
  children.push_back(
      Block("Ground", V(0, -0.22f, kBonusLaneLength * 0.5f), V(40, 0.4f, kBonusLaneLength + 30), "#8EE07A"));
  return {{"name", "Scenery"}, {"children", std::move(children)}};
}

}  // namespace

// Built on the first call and kept, so the reference stays valid. Both 4 and 2.25 are exact as
// floats, so the steps land on 40 itself and the list has 17 values for 13 pick-ups. A step such
// as 0.1 would gather rounding error and could lose the last one.
const std::vector<float>& BonusDepths() {
  static const std::vector<float> depths = [] {
    std::vector<float> d;
    for (float z = 4; z <= 40; z += 2.25f) d.push_back(std::round(z * 100) / 100);
    return d;
  }();
  return depths;
}

ordered_json BonusStageJson() {
  ordered_json sun = {{"name", "Sun"},
                      {"transform", {{"rotation", V(48, -30, 0)}}},
                      {"components", ordered_json::array({{{"type", "DirectionalLight"},
                                                           {"color", {1, 0.97, 0.9}},
                                                           {"intensity", 1.05},
                                                           {"ambientColor", {0.5, 0.52, 0.6}}}})}};
  return {{"root",
           {{"id", "stage"},
            {"name", "BonusStage"},
            {"children", ordered_json::array({Lane(), PickUps(), Crates(), Scenery(), std::move(sun)})}}}};
}

bool WriteBonusStage(const std::string& outDir) {
  return WriteFile(std::filesystem::path(outDir) / kBonusStagePrefab, BonusStageJson().dump(1) + "\n");
}

}  // namespace contentgen
