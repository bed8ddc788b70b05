/*
 * Draws posed voxel bodies into PNG files, either one icon per recorded pose file or one sheet of
 * all enemy stances. Both paths end in RenderPoseIcon, which poses the cubes, tones them by limb,
 * fits the camera and adds a rim; they differ in where the pose comes from, ReadPoseFile or Solve.
 * Transparent pixels carry meaning throughout: the rim and the sheet both tell figure from
 * background by alpha.
 */
#include "contentgen/pose_assets.h"

#include "contentgen/raster.h"
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace contentgen {
namespace {

namespace fs = std::filesystem;
using vd::Vec3;

// Falls back to the first body when the type is absent, so null means an empty list. The pointer
// refers into the caller's vector and lasts only as long as its elements stay in place.
const SkinBody* FindBody(const std::vector<SkinBody>& bodies, game::TypeSkin type) {
  for (const SkinBody& b : bodies)
    if (b.type == type) return &b;
  return bodies.empty() ? nullptr : &bodies.front();
}

// Fits the cubes into a square image seen from `view` (its yaw and pitch), with a margin.
void Fit(CubeView& view, const std::vector<Vec3>& cubes, int width, int height, float margin) {
  // Only yaw and pitch of the view are read; scale and origin are overwritten. The cube centres
  // are projected onto the camera's right and up axes, and the bounds of those points give both
  // results.
  const float yaw = view.yaw * vd::math::kDeg2Rad, pitch = view.pitch * vd::math::kDeg2Rad;
  const Vec3 toCamera(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  const Vec3 forward = -toCamera;
  const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), forward));
  const Vec3 up = glm::cross(forward, right);
  vd::Vec2 lo(1e9f), hi(-1e9f);
  for (const Vec3& c : cubes) {
    const vd::Vec2 p(glm::dot(c, right), glm::dot(c, up));
    // The centres are padded by 0.08, more than half a cube's side (0.05), because a turned cube
    // reaches further than its half side.
    lo = glm::min(lo, p - 0.08f);
    hi = glm::max(hi, p + 0.08f);
  }
  // The floor of 0.5 keeps the divisions below finite; with no cubes the extent is negative and
  // becomes 0.5, and the middle is 0.
  const vd::Vec2 size = glm::max(hi - lo, vd::Vec2(0.5f));
  view.pixelsPerUnit = std::min((width - 2 * margin) / size.x, (height - 2 * margin) / size.y);
  const vd::Vec2 mid = (lo + hi) * 0.5f;
  // The signs differ because pixel rows count downward while the projected up axis grows upward.
  view.originPixel = {width * 0.5f - mid.x * view.pixelsPerUnit, height * 0.5f + mid.y * view.pixelsPerUnit};
}

// Tells a pose still waiting to be recorded from a broken one, as ReadPoseFile returns none for
// both. Text that does not parse gives a discarded value, which is not an object, so the answer is
// false.
bool IsPendingPose(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto j = nlohmann::json::parse(text.str(), nullptr, false);
  return j.is_object() && j.value("IsPending", false) && j.value("PosRotInfos", nlohmann::json::array()).empty();
}

}  // namespace

std::string PoseIconPath(const std::string& poseName) { return "sprites/poses/" + poseName + ".png"; }

Image RenderPoseIcon(const Rig& rig, const SkinBody& body, const RigPose& pose, int size) {
  Image icon(size, size, Rgba{0, 0, 0, 0});
  const auto cubes = PoseBody(rig, body, pose);
  // A neutral figure, not any fighter's colours (the card is the enemy's pose, the player's
  // skin is blue): light grey, the limbs toned by side so that a small picture tells them
  // apart from each other and from the body, the far (left) ones darker, the near (right)
  // ones lighter.
  const vd::Color figure = ToColor(FromHex(kPoseIconGrey));
  std::vector<vd::Color> colors(body.colors.size(), figure);
  // Cubes without a weight entry keep the plain grey.
  for (size_t i = 0; i < colors.size() && i < body.weights.size(); ++i) {
    const int bone = body.weights[i].Dominant();
    vd::Color& c = colors[i];
    // These range tests rely on each limb's three bones being consecutive in Bone, for instance
    // LeftUpperArm to LeftHand being 5 to 7. Hips to Head match no range and stay untoned.
    if (bone >= Index(Bone::LeftUpperArm) && bone <= Index(Bone::LeftHand)) c = vd::Lerp(c, vd::Color::Black(), 0.3f);
    if (bone >= Index(Bone::LeftUpperLeg) && bone <= Index(Bone::LeftFoot)) c = vd::Lerp(c, vd::Color::Black(), 0.3f);
    if (bone >= Index(Bone::RightUpperArm) && bone <= Index(Bone::RightHand)) c = vd::Lerp(c, vd::Color::White(), 0.5f);
    if (bone >= Index(Bone::RightUpperLeg) && bone <= Index(Bone::RightFoot)) c = vd::Lerp(c, vd::Color::White(), 0.5f);
    c.a = 1;
  }
  CubeView view;
  // The enemy faces -x in the duel: the camera sees its left side; a turn toward its front
  // keeps the arms clear of the body.
  view.yaw = -42;
  view.pitch = 12;
  // At 128 pixels the rim is 2 wide; below 64 the division gives 0, so 1 is the least. Fit gets it
  // on top of the 5% margin, leaving the rim room inside the image.
  const int outline = std::max(1, size / 64);
  Fit(view, cubes, size, size, size * 0.05f + outline);
  DrawCubes(icon, cubes, colors, kCubeSize, view);
  // A dark rim around the figure, so that a light figure reads on a light card too.
  const Image figureOnly = icon;
  const Rgba rim = FromHex(kPoseIconRim);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The tests read the copy taken before any rim was drawn; reading icon would let fresh rim
      // pixels count as figure and spread across the background.
      if (figureOnly.At(x, y).a) continue;
      bool near = false;
      for (int dy = -outline; dy <= outline && !near; ++dy)
        for (int dx = -outline; dx <= outline && !near; ++dx) {
          // Neighbours outside the image are skipped before At, which does no bounds check.
          const int nx = x + dx, ny = y + dy;
          near = nx >= 0 && ny >= 0 && nx < size && ny < size && figureOnly.At(nx, ny).a;
        }
      if (near) icon.At(x, y) = rim;
    }
  return icon;
}

std::optional<RigPose> ReadPoseFile(const Rig& rig, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("PosRotInfos") || !j["PosRotInfos"].is_array()) {
    vd::Log::Error("contentgen: \"{}\" is not a pose", file);
    return std::nullopt;
  }
  const auto& list = j["PosRotInfos"];
  if (list.empty() && j.value("IsPending", false)) return std::nullopt;  // not recorded yet
  // Entries are matched to bones by position alone, so the list must follow rig order and have
  // exactly one entry per bone.
  if (list.size() != rig.bones.size()) {
    vd::Log::Error("contentgen: pose \"{}\" has {} entries for the rig's {} bones", file, list.size(),
                   rig.bones.size());
    return std::nullopt;
  }
  RigPose pose = RestPose(rig);
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& e = list[i];
    try {
      const auto p = e.at("Pos").get<std::vector<float>>();
      const auto r = e.at("Rot").get<std::vector<float>>();
      // Thrown so that a wrong length ends in the same message as a missing key or a wrong type.
      if (p.size() != 3 || r.size() != 4) throw std::runtime_error("wrong sizes");
      pose.position[i] = {p[0], p[1], p[2]};
      // The file stores x, y, z, w, whereas the quaternion constructor takes w first.
      pose.rotation[i] = glm::normalize(vd::Quat(r[3], r[0], r[1], r[2]));
    } catch (const std::exception&) {
      vd::Log::Error("contentgen: pose \"{}\": entry {} needs \"Pos\" [x, y, z] and \"Rot\" [x, y, z, w]", file, i);
      return std::nullopt;
    }
  }
  return pose;
}

bool WritePoseIcons(const std::string& outDir, const std::string& contentDir, const Rig& rig,
                    const std::vector<SkinBody>& bodies) {
  const SkinBody* body = FindBody(bodies, kPoseIconSkin);
  const fs::path poses = fs::path(contentDir) / "assets/poses";
  // Having nothing to draw counts as success. The test for an empty contentDir matters because the
  // path would otherwise be a relative "assets/poses" in the working directory.
  if (!body || contentDir.empty() || !fs::is_directory(poses)) return true;
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(poses))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  bool ok = true;
  for (const fs::path& f : files) {
    auto pose = ReadPoseFile(rig, f.string());
    if (!pose) {
      // A pending pose gets no icon and leaves the result alone; another unreadable file makes it
      // false, but the loop goes on.
      ok &= IsPendingPose(f);
      continue;
    }
    const fs::path out = fs::path(outDir) / PoseIconPath(f.stem().string());
    std::error_code ec;
    // The error code is not checked here: if the folder could not be made, WritePng fails and
    // reports it.
    fs::create_directories(out.parent_path(), ec);
    ok &= WritePng(RenderPoseIcon(rig, *body, *pose), out.string());
  }
  return ok;
}

bool WriteStanceSheet(const std::string& outDir, const Rig& rig, const std::vector<SkinBody>& bodies) {
  const SkinBody* body = FindBody(bodies, kPoseIconSkin);
  if (!body) return true;
  const auto& stances = EnemyStances();
  constexpr int kTile = 220, kColumns = 5;
  // Rounds up, so 12 stances take (12 + 4) / 5 = 3 rows.
  const int rows = static_cast<int>((stances.size() + kColumns - 1) / kColumns);
  Image sheet(kTile * kColumns, kTile * std::max(rows, 1), Rgba{40, 44, 52, 255});
  for (size_t i = 0; i < stances.size(); ++i) {
    Image tile(kTile - 4, kTile - 4, Rgba{214, 220, 228, 255});
    // The icon is 186 wide in a 216 tile, so an offset of 15 centres it. It ends at row 187, above
    // the label that starts at 202.
    Image icon = RenderPoseIcon(rig, *body, Solve(rig, stances[i]), kTile - 34);
    for (int y = 0; y < icon.height; ++y)
      for (int x = 0; x < icon.width; ++x)
        if (icon.At(x, y).a) tile.At(x + 15, y + 2) = icon.At(x, y);
    DrawLabel(tile, stances[i].name, (tile.width - LabelWidth(stances[i].name, 2)) / 2, tile.height - 14, 2,
              Rgba{30, 30, 36, 255});
    // Stance 7 goes to column 2, row 1, at pixel (442, 222); the offset of 2 leaves a gap of 4
    // between tiles.
    Blit(sheet, tile, static_cast<int>(i % kColumns) * kTile + 2, static_cast<int>(i / kColumns) * kTile + 2);
  }
  const fs::path out = fs::path(outDir) / "humanoid/stances.png";
  std::error_code ec;
  fs::create_directories(out.parent_path(), ec);
  return WritePng(sheet, out.string());
}

}  // namespace contentgen
