#include "contentgen/fighter_assets.h"

#include "contentgen/anims.h"
#include "engine/anim/skinned_mesh.h"
#include "engine/core/log.h"
#include "game/fighters/fighter_layers.h"

#include <fmt/format.h>

#include <charconv>
#include <filesystem>
#include <fstream>

namespace contentgen {
namespace {

using nlohmann::ordered_json;
namespace fs = std::filesystem;

double Num(float f) {
  const std::string text = fmt::format("{}", f + 0.0f);
  double d = 0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

ordered_json Vec(vd::Vec3 v) { return ordered_json::array({Num(v.x), Num(v.y), Num(v.z)}); }
ordered_json QuatJson(vd::Quat q) { return ordered_json::array({Num(q.x), Num(q.y), Num(q.z), Num(q.w)}); }

std::string Hex(vd::Color c) {
  auto byte = [](float v) { return std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255); };
  return fmt::format("#{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  f.close();
  if (!f) {
    vd::Log::Error("contentgen: could not write \"{}\"", path.string());
    return false;
  }
  return true;
}

ordered_json BoneObject(const Rig& rig, int b) {
  const BoneInfo& bone = rig.bones[b];
  ordered_json o = {{"id", bone.name},
                    {"name", bone.name},
                    {"transform", {{"position", Vec(bone.localPosition)}, {"rotation", QuatJson(bone.localRotation)}}},
                    {"components", ordered_json::array({{{"type", "CharacterIK"}}})}};
  ordered_json children = ordered_json::array();
  for (size_t c = 0; c < rig.bones.size(); ++c) {
    if (rig.bones[c].parent == b) children.push_back(BoneObject(rig, static_cast<int>(c)));
  }
  for (Bone hand : {Bone::LeftHand, Bone::RightHand}) {
    if (b != Index(hand)) continue;
    // The grip in the hand's own space.
    const vd::Vec3 grip = vd::Vec3(rig.bones[b].bindPose * vd::Vec4(GripPoint(rig, hand), 1));
    const bool left = hand == Bone::LeftHand;
    children.push_back({{"id", left ? "anchorL" : "anchorR"},
                        {"name", left ? "WeaponLeft" : "WeaponRight"},
                        {"transform", {{"position", Vec(glm::round(grip * 1e4f) / 1e4f)}}}});
  }
  if (!children.empty()) o["children"] = std::move(children);
  return o;
}

ordered_json BoneIds(const Rig& rig) {
  ordered_json ids = ordered_json::array();
  for (const BoneInfo& b : rig.bones) ids.push_back(b.name);
  return ids;
}

}  // namespace

std::string SkinMeshPath(const SkinBody& body) { return "assets/meshes/" + body.name + ".json"; }
std::string SkinPrefabPath(const SkinBody& body) { return "prefabs/FighterSkins/" + body.name + ".json"; }

nlohmann::json SkinMeshJson(const Rig& rig, const SkinBody& body) {
  std::vector<vd::BoneWeight> weights;
  weights.reserve(body.weights.size());
  for (const BoneWeights& w : body.weights) {
    vd::BoneWeight bw;
    for (int k = 0; k < 4; ++k) {
      bw.index[static_cast<size_t>(k)] = w.index[static_cast<size_t>(k)];
      bw.weight[static_cast<size_t>(k)] = w.weight[static_cast<size_t>(k)];
    }
    weights.push_back(bw);
  }
  std::vector<vd::Mat4> bindPoses;
  for (const BoneInfo& b : rig.bones) bindPoses.push_back(b.bindPose);
  vd::SkinnedMesh mesh;
  mesh.SetName(body.name);
  mesh.SetData(body.positions, std::move(weights), std::move(bindPoses), body.uvs);
  return mesh.ToJson(true);
}

ordered_json SkinPrefabJson(const Rig& rig, const SkinBody& body) {
  ordered_json cubes = ordered_json::array(), voxelIds = ordered_json::array();
  for (size_t i = 0; i < body.positions.size(); ++i) {
    const std::string id = fmt::format("v{}", i);
    voxelIds.push_back(id);
    cubes.push_back({{"id", id},
                     {"name", "Voxel"},
                     {"tag", "Voxel"},
                     {"layer", game::layers::kVoxel},
                     {"transform", {{"position", Vec(body.positions[i])}, {"scale", {0.1, 0.1, 0.1}}}},
                     {"components",
                      {{{"type", "Voxel"}, {"_material", kVoxelMaterial}, {"MyColor", Hex(body.colors[i])}},
                       {{"type", "MeshRenderer"}, {"mesh", "Cube"}},
                       // A little smaller than the cube, so that loose cubes do not start out pressed together.
                       {{"type", "BoxCollider"}, {"size", {0.9, 0.9, 0.9}}},
                       {{"type", "RigidBody"}, {"mass", 0.05}, {"isKinematic", true}}}}});
  }
  ordered_json skeleton = {{"id", "skeleton"},
                           {"name", rig.rootName},
                           {"components", {{{"type", "CharacterRig"}, {"_characterIKs", BoneIds(rig)}}}},
                           {"children", ordered_json::array()}};
  for (size_t b = 0; b < rig.bones.size(); ++b) {
    if (rig.bones[b].parent == kRigRoot) skeleton["children"].push_back(BoneObject(rig, static_cast<int>(b)));
  }
  const std::string hips = rig.bones[Index(Bone::Hips)].name;
  ordered_json bodyObject = {
      {"id", "body"},
      {"name", "Body"},
      {"components",
       {{{"type", "SkinnedMeshRenderer"}, {"mesh", SkinMeshPath(body)}, {"bones", BoneIds(rig)}, {"rootBone", hips}},
        {{"type", "CharacterVoxel"},
         {"_fakeBones", BoneIds(rig)},
         {"_texture2D", "humanoid/skins/" + body.name + ".png"},
         {"_voxels", std::move(voxelIds)},
         {"_weaponLeft", "anchorL"},
         {"_weaponRight", "anchorR"}}}},
      {"children", std::move(cubes)}};
  ordered_json skin = {
      {"id", "skin"},
      {"name", "Skin_" + body.name},
      {"active", false},
      {"components",
       {{{"type", "CharacterSkin"}, {"_renders", ordered_json::array()}, {"_rootBone", hips}, {"_hitBone", hips}},
        {{"type", "Animator"}, {"controller", "assets/anims/Fighter.json"}}}},
      {"children", ordered_json::array({std::move(skeleton), std::move(bodyObject)})}};
  return {{"root", {{"id", "wrap"}, {"name", "Wrap_" + body.name}, {"children", ordered_json::array({std::move(skin)})}}}};
}

ordered_json FighterPrefabJson(const std::vector<SkinBody>& bodies, game::TypeSkin defaultSkin) {
  ordered_json keys = ordered_json::array(), values = ordered_json::array(), skins = ordered_json::array();
  for (const SkinBody& b : bodies) {
    keys.push_back(b.name);
    values.push_back(b.name + "/skin");
    ordered_json instance = {{"id", b.name}, {"prefab", SkinPrefabPath(b)}};
    if (b.type == defaultSkin) instance["overrides"] = {{"skin", {{"active", true}}}};
    skins.push_back(std::move(instance));
  }
  ordered_json label = {{"id", "name"},
                        {"name", "NameLabel"},
                        {"transform", {{"position", {0, 2.5, 0}}}},
                        {"components",
                         {{{"type", "TextLabel"}, {"text", ""}, {"fontSize", 0.28}, {"size", {3, 0.5}},
                           {"color", {1, 1, 1, 1}}}}}};
  ordered_json effect = {
      {"id", "deathEffect"},
      {"name", "DeathEffect"},
      {"active", false},
      {"transform", {{"position", {0, 1, 0}}}},
      {"components",
       {{{"type", "ParticleSystem"}, {"duration", 1}, {"looping", false}, {"playOnEnable", true},
         {"startLifetime", {0.5, 1.0}}, {"startSpeed", {1.5, 4}}, {"startSize", {0.06, 0.14}},
         {"startColor", {1, 0.85, 0.3, 1}}, {"colorOverLife", {{1, 1, 1, 1}, {1, 1, 1, 0}}},
         {"sizeOverLife", {1, 0.3}}, {"gravity", 1}, {"bursts", {{{"time", 0}, {"count", 40}}}},
         {"shape", "Sphere"}, {"shapeRadius", 0.3}}}}};
  return {{"root",
           {{"id", "fighter"},
            {"name", "Fighter"},
            {"components",
             {{{"type", "SkinController"}, {"_skinDict", {{"keyData", keys}, {"valueData", values}}}, {"_tmpName", "name"}},
              {{"type", "CharacterRef"}, {"_effDie", "deathEffect"}}}},
            {"children", ordered_json::array({std::move(label), std::move(effect),
                                               {{"id", "skins"}, {"name", "Skins"}, {"children", std::move(skins)}}})}}}};
}

bool WriteFighterAssets(const std::string& outDir, const Rig& rig, const std::vector<SkinBody>& bodies) {
  const fs::path out(outDir);
  bool ok = WriteFile(out / kVoxelMaterial,
                      ordered_json({{"type", "Material"}, {"shader", "Lit"}, {"_BaseColor", {1, 1, 1, 1}}}).dump(1) + "\n");
  for (const ClipDef& clip : FighterClips(rig)) {
    ok &= WriteFile(out / "assets/anims" / (clip.name + ".json"), ClipToJson(rig, clip).dump() + "\n");
  }
  ok &= WriteFile(out / "assets/anims/Fighter.json", FighterControllerJson().dump(1) + "\n");
  for (const SkinBody& body : bodies) {
    ok &= WriteFile(out / SkinMeshPath(body), SkinMeshJson(rig, body).dump() + "\n");
    ok &= WriteFile(out / SkinPrefabPath(body), SkinPrefabJson(rig, body).dump() + "\n");
  }
  ok &= WriteFile(out / kFighterPrefab, FighterPrefabJson(bodies, game::TypeSkin::Blue).dump(1) + "\n");
  return ok;
}

}  // namespace contentgen
