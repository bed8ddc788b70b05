/*
 * Writes the generated rig and its skins to disk. WriteHumanoidContent leads: it puts the rig, a
 * JSON file and a texture per skin, and a contact sheet for viewing into one folder. The ToJson
 * functions only build values, and WriteFile, which the bonus stage uses too, does the text
 * output. Rig and skin files both list the bones in the order of rig.bones, so they have to be
 * written from the same rig. A failed file makes the result false but does not stop the files
 * after it.
 */
#include "contentgen/export.h"

#include "contentgen/bake.h"
#include "contentgen/raster.h"
#include "engine/core/log.h"

#include <fmt/format.h>

#include <charconv>
#include <filesystem>
#include <fstream>

namespace contentgen {
namespace {

using nlohmann::ordered_json;

// The shortest text that reads back as the same float, held as the double it spells, so the
// JSON shows 0.35 rather than 0.3499999940395355.
double Num(float f) {
  const std::string text = fmt::format("{}", f + 0.0f);  // + 0 turns -0 into 0
  double d = 0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

ordered_json Vec(vd::Vec3 v) { return ordered_json::array({Num(v.x), Num(v.y), Num(v.z)}); }
ordered_json Vec(vd::Vec2 v) { return ordered_json::array({Num(v.x), Num(v.y)}); }

// The first index of `m` is the outer one: m[c][r] lands at c * 4 + r, so m[3][0] is element 12,
// counting from 0.
ordered_json Mat(const vd::Mat4& m) {
  ordered_json out = ordered_json::array();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out.push_back(Num(m[c][r]));
  return out;
}

}  // namespace

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  // This error is not looked at: if the folder is missing, the stream fails to open and the check
  // below catches it.
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, still sets the
  // state tested next.
  f.close();
  if (!f) {
    vd::Log::Error("contentgen: could not write \"{}\"", path.string());
    return false;
  }
  return true;
}

ordered_json RigToJson(const Rig& rig) {
  ordered_json bones = ordered_json::array();
  for (const BoneInfo& b : rig.bones) {
    const vd::Quat q = b.localRotation;
    // kRigRoot stands for the root, which has no entry in rig.bones, so the test has to come
    // before the lookup. `parentIndex` passes the value on as it is.
    bones.push_back({{"name", b.name},
                     {"parent", b.parent == kRigRoot ? rig.rootName : rig.bones[b.parent].name},
                     {"parentIndex", b.parent},
                     {"localPosition", Vec(b.localPosition)},
                     {"localRotation", ordered_json::array({Num(q.x), Num(q.y), Num(q.z), Num(q.w)})},
                     {"bindPose", Mat(b.bindPose)},
                     {"tail", Vec(b.tail)}});
  }
  return {{"root", rig.rootName}, {"bones", std::move(bones)}};
}

ordered_json SkinToJson(const Rig& rig, const SkinBody& body) {
  ordered_json names = ordered_json::array();
  for (const BoneInfo& b : rig.bones) names.push_back(b.name);
  ordered_json positions = ordered_json::array(), uvs = ordered_json::array(), indices = ordered_json::array(),
               weights = ordered_json::array(), colors = ordered_json::array();
  // uvs, weights and colors are read at the index of positions without a check, so they need at
  // least as many entries.
  for (size_t i = 0; i < body.positions.size(); ++i) {
    positions.push_back(Vec(body.positions[i]));
    uvs.push_back(Vec(body.uvs[i]));
    const BoneWeights& w = body.weights[i];
    indices.push_back(w.index);
    weights.push_back({Num(w.weight[0]), Num(w.weight[1]), Num(w.weight[2]), Num(w.weight[3])});
    const vd::Color& c = body.colors[i];
    colors.push_back({Num(c.r), Num(c.g), Num(c.b), Num(c.a)});
  }
  // `bakeShift` is ToReferenceSpace applied to the origin, (0, -0.89, 0.02), so it follows that
  // function if the offset changes.
  return {{"skin", body.name},
          {"cubeSize", Num(kCubeSize)},
          {"texture", body.name + ".png"},
          {"bones", std::move(names)},
          {"leftHandVertex", kLeftHandVertex},
          {"rightHandVertex", kRightHandVertex},
          {"bakeShift", Vec(ToReferenceSpace(vd::Vec3(0)))},
          {"positions", std::move(positions)},
          {"uvs", std::move(uvs)},
          {"boneIndices", std::move(indices)},
          {"boneWeights", std::move(weights)},
          {"colors", std::move(colors)}};
}

Image RenderContactSheet(const std::vector<SkinBody>& bodies) {
  constexpr int kTileW = 300, kTileH = 360, kColumns = 7, kLabelScale = 3;
  // Rounds up: 8 bodies give (8 + 6) / 7 = 2 rows. No bodies give 0, which the max below raises to
  // one empty row.
  const int rows = static_cast<int>((bodies.size() + kColumns - 1) / kColumns);
  Image sheet(kTileW * kColumns, kTileH * std::max(rows, 1), Rgba{40, 44, 52, 255});
  for (size_t i = 0; i < bodies.size(); ++i) {
    const int tx = static_cast<int>(i % kColumns) * kTileW, ty = static_cast<int>(i / kColumns) * kTileH;
    Image tile(kTileW - 4, kTileH - 4, (i + i / kColumns) % 2 ? Rgba{205, 212, 222, 255} : Rgba{220, 226, 234, 255});
    CubeView view;
    view.yaw = -28;
    view.pitch = 16;
    view.pixelsPerUnit = 118;
    view.originPixel = {tile.width * 0.5f, tile.height - 46.0f};
    // A soft floor shadow so the figures stand somewhere.
    for (int y = -6; y <= 6; ++y)
      for (int x = -90; x <= 90; ++x)
        if (x * x / 8100.0f + y * y / 36.0f <= 1.0f) {
          // The ellipse reaches 90 by 6 pixels from (148, 310), which stays inside the 296 by 356
          // tile. It comes before the cubes so that they cover it.
          Rgba& p = tile.At(static_cast<int>(view.originPixel.x) + x, static_cast<int>(view.originPixel.y) + y);
          p = {static_cast<uint8_t>(p.r * 0.8f), static_cast<uint8_t>(p.g * 0.8f), static_cast<uint8_t>(p.b * 0.8f),
               255};
        }
    DrawCubes(tile, bodies[i].positions, bodies[i].colors, kCubeSize, view);
    const std::string label = fmt::format("{} {}", bodies[i].name, bodies[i].positions.size());
    DrawLabel(tile, label, (tile.width - LabelWidth(label, kLabelScale)) / 2, tile.height - 26, kLabelScale,
              Rgba{30, 30, 36, 255});
    Blit(sheet, tile, tx + 2, ty + 2);
  }
  return sheet;
}

bool WriteHumanoidContent(const std::string& outDir, const Rig& rig, const std::vector<SkinBody>& bodies) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(outDir) / "humanoid";
  const fs::path skins = root / "skins";
  std::error_code ec;
  fs::create_directories(skins, ec);
  if (ec) {
    vd::Log::Error("contentgen: could not create \"{}\": {}", skins.string(), ec.message());
    return false;
  }
  bool ok = WriteFile(root / "rig.json", RigToJson(rig).dump(1) + "\n");
  for (const SkinBody& body : bodies) {
    // With &= the right side runs even after a failure, where && would skip the remaining files.
    ok &= WriteFile(skins / (body.name + ".json"), SkinToJson(rig, body).dump() + "\n");
    ok &= WritePng(body.texture, (skins / (body.name + ".png")).string());
  }
  ok &= WritePng(RenderContactSheet(bodies), (root / "contact_sheet.png").string());
  return ok;
}

}  // namespace contentgen
