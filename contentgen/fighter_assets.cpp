/*
 * Builds the fighter prefabs, skin meshes, handle art and animation files as JSON and PNG under
 * one output folder. WriteFighterAssets drives it: for each skin it writes the mesh from
 * SkinMeshJson and a prefab from SkinPrefabJson, then one fighter prefab that instances all the
 * skins. The parts refer to each other by string ids and content paths, so a renamed id has to
 * change wherever it is named. Bone order is shared too: weights, bind poses and the id lists from
 * BoneIds all follow rig.bones. Cube i likewise stands for vertex i of the mesh.
 */
#include "contentgen/fighter_assets.h"

#include "contentgen/anims.h"
#include "contentgen/export.h"
#include "contentgen/image.h"
#include "contentgen/ragdoll_assets.h"
#include "contentgen/weapon_assets.h"
#include "contentgen/voxel_blocks.h"
#include "engine/anim/skinned_mesh.h"
#include "engine/core/log.h"
#include "game/fighters/fighter_layers.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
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
// Written x, y, z, w, although the glm constructor takes w first.
ordered_json QuatJson(vd::Quat q) { return ordered_json::array({Num(q.x), Num(q.y), Num(q.z), Num(q.w)}); }

// Rounds each channel to the nearest byte and drops alpha: 0.5 gives 127.5 + 0.5 = 128, written as
// 80. Channels outside 0..1 are clamped, so the text stays at six digits.
std::string Hex(vd::Color c) {
  auto byte = [](float v) { return std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255); };
  return fmt::format("#{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
}

// Builds bone b and, by recursion, everything below it. The bone's name serves as its object id,
// which is what BoneIds and the handles' _ik fields refer to. Child bones come first in rig order,
// then markers and the weapon anchor.
ordered_json BoneObject(const Rig& rig, int b) {
  const BoneInfo& bone = rig.bones[b];
  ordered_json o = {{"id", bone.name},
                    {"name", bone.name},
                    {"transform", {{"position", Vec(bone.localPosition)}, {"rotation", QuatJson(bone.localRotation)}}},
                    {"components", ordered_json::array({{{"type", "CharacterIK"}}})}};
  AddRagdollParts(rig, b, o);
  ordered_json children = ordered_json::array();
  for (size_t c = 0; c < rig.bones.size(); ++c) {
    // Scans the whole list for bones whose parent is b; since each bone has one parent, it is
    // emitted once. The quadratic cost is negligible for a skeleton of this size.
    if (rig.bones[c].parent == b) children.push_back(BoneObject(rig, static_cast<int>(c)));
  }
  // Points the head, pelvis and weapon handles rest on; they turn with their bones.
  auto marker = [&](const char* id, const char* name, vd::Vec3 at) {
    children.push_back({{"id", id}, {"name", name}, {"transform", {{"position", Vec(at)}}}});
  };
  // Marker offsets are in the bone's own space, where +y runs along the bone: the head joint at
  // height 1.3 puts its marker at 1.9, and a hand's marker lies 0.5 beyond the wrist. HandleSet
  // repeats these offsets to place its handles, so change both together.
  if (b == Index(Bone::Head)) marker("markHead", "HeadMarker", {0, 0.6f, 0});
  if (b == Index(Bone::Spine)) marker("markPelvis", "PelvisMarker", {0, 0.3f, 0});
  if (b == Index(Bone::LeftHand)) marker("markWeaponL", "WeaponMarkerL", {0, 0.5f, 0});
  if (b == Index(Bone::RightHand)) marker("markWeaponR", "WeaponMarkerR", {0, 0.5f, 0});
  for (Bone hand : {Bone::LeftHand, Bone::RightHand}) {
    if (b != Index(hand)) continue;
    // The grip in the hand's own space.
    const vd::Vec3 grip = vd::Vec3(rig.bones[b].bindPose * vd::Vec4(GripPoint(rig, hand), 1));
    // The bind pose takes the skin-space grip into the hand's space, giving about (0, 0.15, 0):
    // one and a half cubes along the hand. Rounding to four decimals removes the noise of the
    // matrix product.
    const bool left = hand == Bone::LeftHand;
    children.push_back({{"id", left ? "anchorL" : "anchorR"},
                        {"name", left ? "WeaponLeft" : "WeaponRight"},
                        {"transform", {{"position", Vec(glm::round(grip * 1e4f) / 1e4f)}}},
                        {"children", ordered_json::array({WeaponHandJson(left)})}});
  }
  // Bones with nothing below them, here the feet, get no "children" key at all.
  if (!children.empty()) o["children"] = std::move(children);
  return o;
}

// The handle set of one skin, switched off; the player's fighter switches it on for posing.
// Tuned for a fighter facing +x (the player): both elbows bend down, both knees forward.
ordered_json HandleSet(const Rig& rig) {
  // Idle first, held second; every handle receives the pair in this order as _sprRenders, while
  // its Marker child starts with the idle sprite.
  const ordered_json sprites = {kHandleIdleSprite, kHandleHeldSprite};
  auto handle = [&](const char* id, const char* name, vd::Vec3 at, ordered_json component) {
    component["_sprRenders"] = sprites;
    return ordered_json{
        {"id", id},
        {"name", name},
        {"layer", game::layers::kHandle},
        {"transform", {{"position", Vec(at)}}},
        {"components", ordered_json::array({{{"type", "SphereCollider"}, {"radius", 0.12}}, std::move(component)})},
        {"children", ordered_json::array({{{"name", "Marker"},
                                           {"components", ordered_json::array({{{"type", "SpriteRenderer"},
                                                                                {"sprite", kHandleIdleSprite},
                                                                                {"sortingOrder", 10},
                                                                                {"onTop", true},
                                                                                {"faceCamera", true}}})}}})}};
  };
  auto name = [&](Bone b) { return rig.bones[Index(b)].name; };
  // Finds the middle and root joints by stepping back one and two places in the rig order:
  // LeftHand gives LeftLowerArm and LeftUpperArm. This holds only while the three bones of each
  // limb stay consecutive, root first.
  auto limb = [&](const char* type, Bone end, int elbow) {
    return ordered_json{{"type", type},
                        {"_ik", name(end)},
                        {"_parentIK", name(Bone(Index(end) - 1))},
                        {"_upParentIK", name(Bone(Index(end) - 2))},
                        {"_idIntersecUse", elbow}};
  };
  // Adds the ids of the six limb and weapon handles to a component, used for the pelvis and hip.
  // They must match the ids passed to handle() below.
  auto held = [](ordered_json c) {
    c["_legLeft"] = "hLegL";
    c["_legRight"] = "hLegR";
    c["_handLeft"] = "hHandL";
    c["_handRight"] = "hHandR";
    c["_weaponLeft"] = "hWeaponL";
    c["_weaponRight"] = "hWeaponR";
    return c;
  };
  // The set is turned back by the player's quarter turn, so that in the duel its markers face
  // the camera; positions below it are in its own space.
  const vd::Quat toSet = glm::inverse(vd::math::FromEuler({0, -90, 0}));
  // Takes a point from a bone's space through the bind pose into skin space, then into the space
  // of the turned set. The turn is about y, so heights are unchanged. Once the set's own rotation
  // is applied, each handle lies on its joint or marker in the bind pose.
  auto at = [&](Bone b, vd::Vec3 local = vd::Vec3(0)) {
    const vd::Vec3 skin = vd::Vec3(rig.bones[Index(b)].world * vd::Vec4(local, 1));
    return glm::round(toSet * skin * 1e4f) / 1e4f;
  };
  ordered_json weaponL =
      handle("hWeaponL", "WeaponL", at(Bone::LeftHand, {0, 0.5f, 0}),
             {{"type", "DummyPointWeapon"}, {"_ik", "markWeaponL"}, {"_parentIK", name(Bone::LeftHand)}});
  ordered_json weaponR =
      handle("hWeaponR", "WeaponR", at(Bone::RightHand, {0, 0.5f, 0}),
             {{"type", "DummyPointWeapon"}, {"_ik", "markWeaponR"}, {"_parentIK", name(Bone::RightHand)}});
  // The weapon handles are built ahead of the list so that this key can be added to them; the
  // other handles have no "active" key.
  weaponL["active"] = false;
  weaponR["active"] = false;
  // In the duel's plane (x forward, y up) the first intersection lies right of the line from
  // the handle to the root joint: above it for a hand in front of the shoulder, in front of it
  // for a foot below the hip. So the arms take the second (elbows down), the legs the first.
  ordered_json children = ordered_json::array({
      handle("hHandL", "HandL", at(Bone::LeftHand), limb("DummyPointHand", Bone::LeftHand, 1)),
      handle("hHandR", "HandR", at(Bone::RightHand), limb("DummyPointHand", Bone::RightHand, 1)),
      handle("hLegL", "LegL", at(Bone::LeftFoot), limb("DummyPointLeg", Bone::LeftFoot, 0)),
      handle("hLegR", "LegR", at(Bone::RightFoot), limb("DummyPointLeg", Bone::RightFoot, 0)),
      handle("hHead", "Head", at(Bone::Head, {0, 0.6f, 0}),
             {{"type", "DummyPointHead"},
              {"_ik", "markHead"},
              {"_upParentIK", name(Bone::Head)},
              {"_upUpParentIK", name(Bone::Neck)}}),
      handle("hPelvic", "Pelvic", at(Bone::Spine, {0, 0.3f, 0}),
             held({{"type", "DummyPointPelvic"},
                   {"_ik", "markPelvis"},
                   {"_upParentIK", name(Bone::Spine)},
                   {"_upUpParentIK", name(Bone::Hips)}})),
      handle("hHip", "Hip", at(Bone::Hips),
             held({{"type", "DummyPointHip"},
                   {"_ik", name(Bone::Hips)},
                   {"_clampX", {-0.3, 0.3}},
                   {"_clampY", {-0.4, 0.1}}})),
      std::move(weaponL),
      std::move(weaponR),
  });
  // The rotation here is three Euler angles in degrees, unlike the bones' four-number quaternions.
  // It must stay equal to the angles inverted in toSet, or the handles leave their joints. The
  // layer field is a bit mask, hence the shift.
  return {{"id", "handles"},
          {"name", "Handles"},
          {"active", false},
          {"transform", {{"rotation", {0, -90, 0}}}},
          {"components", ordered_json::array({{{"type", "CharacterDummyPoint"},
                                               {"_dummyPointLayer", 1u << game::layers::kHandle},
                                               {"_goDummyWeaponRight", "hWeaponR"},
                                               {"_goDummyWeaponLeft", "hWeaponL"},
                                               {"_dummyPointHip", "hHip"}}})},
          {"children", std::move(children)}};
}

// Lists the bone ids in rig order. The skinned mesh's weights index into this order, so the list
// must not be sorted or filtered.
ordered_json BoneIds(const Rig& rig) {
  ordered_json ids = ordered_json::array();
  for (const BoneInfo& b : rig.bones) ids.push_back(b.name);
  return ids;
}

}  // namespace

// The writer and the prefabs that reference these files both use these two functions, so the path
// on disk and the path in the JSON cannot drift apart. Both are relative to the output folder.
std::string SkinMeshPath(const SkinBody& body) { return "assets/meshes/" + body.name + ".json"; }
std::string SkinPrefabPath(const SkinBody& body) { return "prefabs/FighterSkins/" + body.name + ".json"; }

// Copies the weights slot by slot, since the generator and the engine use different structs, and
// collects the bind poses in rig order. A weight index of 1 thus means the Spine in the mesh as
// well as in the renderer's bone list.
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

// Assembles one skin: a cube for each vertex, the skeleton, the body that ties the two together,
// and the handles. The body needs one colour per position, as both are read with the same index.
ordered_json SkinPrefabJson(const Rig& rig, const SkinBody& body) {
  const auto blocks = GroupRigidBlocks(body);
  ordered_json cubes = ordered_json::array(), voxelIds = ordered_json::array();
  for (size_t i = 0; i < body.positions.size(); ++i) {
    const std::string id = fmt::format("v{}", i);
    voxelIds.push_back(id);
    // The cube's id carries its vertex number, so v12 sits at positions[12]. At scale 0.1 the 0.9
    // collider measures 0.09 across. The bodies start out kinematic.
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
  ordered_json skeleton = {
      {"id", "skeleton"},
      {"name", rig.rootName},
      {"components", {{{"type", "CharacterRig"}, {"_characterIKs", BoneIds(rig)}}, RagdollControllerJson(rig)}},
      {"children", ordered_json::array()}};
  // Only bones directly under the rig root start here; BoneObject brings in the rest.
  for (size_t b = 0; b < rig.bones.size(); ++b) {
    if (rig.bones[b].parent == kRigRoot) skeleton["children"].push_back(BoneObject(rig, static_cast<int>(b)));
  }
  const std::string hips = rig.bones[Index(Bone::Hips)].name;
  // The texture named here is not written by WriteFighterAssets; it belongs to the files of
  // WriteHumanoidContent. The same grouping feeds both the _blocks ids and the nesting of the
  // cubes, so the two agree. voxelIds and cubes are moved from and are empty of use afterwards.
  ordered_json bodyObject = {
      {"id", "body"},
      {"name", "Body"},
      {"components",
       {{{"type", "SkinnedMeshRenderer"}, {"mesh", SkinMeshPath(body)}, {"bones", BoneIds(rig)}, {"rootBone", hips}},
        {{"type", "CharacterVoxel"},
         {"_fakeBones", BoneIds(rig)},
         {"_texture2D", "humanoid/skins/" + body.name + ".png"},
         {"_voxels", std::move(voxelIds)},
         {"_blocks", BlockIds(blocks)},
         {"_weaponLeft", "anchorL"},
         {"_weaponRight", "anchorR"}}}},
      {"children", BlockedCubes(blocks, std::move(cubes), game::layers::kVoxel, 0.05)}};
  // The id "skin" is what the fighter prefab addresses, both in its "<Skin>/skin" references and
  // in the override that switches the default skin on.
  ordered_json skin = {
      {"id", "skin"},
      {"name", "Skin_" + body.name},
      {"active", false},
      {"components",
       {{{"type", "CharacterSkin"}, {"_renders", ordered_json::array()}, {"_rootBone", hips}, {"_hitBone", hips}},
        {{"type", "Animator"}, {"controller", "assets/anims/Fighter.json"}},
        CharacterWeaponJson()}},
      {"children", ordered_json::array({std::move(skeleton), std::move(bodyObject), HandleSet(rig)})}};
  return {
      {"root", {{"id", "wrap"}, {"name", "Wrap_" + body.name}, {"children", ordered_json::array({std::move(skin)})}}}};
}

// Keys and values are parallel arrays: entry i maps a skin name to its object, such as "Blue" to
// "Blue/skin". If no body has the default type, no override is written and every skin stays
// inactive.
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
                         {{{"type", "TextLabel"},
                           {"text", ""},
                           {"fontSize", 0.28},
                           {"size", {3, 0.5}},
                           {"color", {1, 1, 1, 1}},
                           {"font", "fonts/DejaVuSans-Bold.ttf"}}}}};
  // Starts inactive with playOnEnable set, so it is activation that plays it: a single burst of 40
  // at time 0, without looping. CharacterRef finds it by its id, as SkinController finds the label
  // by "name".
  ordered_json effect = {{"id", "deathEffect"},
                         {"name", "DeathEffect"},
                         {"active", false},
                         {"transform", {{"position", {0, 1, 0}}}},
                         {"components",
                          {{{"type", "ParticleSystem"},
                            {"duration", 1},
                            {"looping", false},
                            {"playOnEnable", true},
                            {"startLifetime", {0.5, 1.0}},
                            {"startSpeed", {1.5, 4}},
                            {"startSize", {0.06, 0.14}},
                            {"startColor", {1, 0.85, 0.3, 1}},
                            {"colorOverLife", {{1, 1, 1, 1}, {1, 1, 1, 0}}},
                            {"sizeOverLife", {1, 0.3}},
                            {"gravity", 1},
                            {"bursts", {{{"time", 0}, {"count", 40}}}},
                            {"shape", "Sphere"},
                            {"shapeRadius", 0.3}}}}};
  return {
      {"root",
       {{"id", "fighter"},
        {"name", "Fighter"},
        {"components",
         {{{"type", "SkinController"}, {"_skinDict", {{"keyData", keys}, {"valueData", values}}}, {"_tmpName", "name"}},
          {{"type", "CharacterRef"}, {"_effDie", "deathEffect"}}}},
        {"children", ordered_json::array({std::move(label),
                                          std::move(effect),
                                          {{"id", "skins"}, {"name", "Skins"}, {"children", std::move(skins)}}})}}}};
}

// A round marker: a ring with a dark outline, filled when held. Drawn a little smaller than
// the handle's touch sphere (radius 0.12), so that neighbouring rings keep apart.
constexpr int kHandleImageSize = 96;
// The outline's radius of 22.5 drawing units is 45 pixels, or 45 / 560 = 0.08 world units.
// Changing the image size without this value resizes the ring in the world.
constexpr float kHandlePixelsPerUnit = 560;  // 0.17 world units across

// Colours each pixel by its distance from the centre in 48-pixel units, later tests overriding
// earlier ones. Both forms have a dark rim from 20.5 to 22.5. Held is solid orange inside it; idle
// is a white band down to 14, a dark line down to 12, then a faint white middle. Pixels further
// out stay transparent: (0, 47) is at 23.75.
Image HandleImage(bool held) {
  constexpr int kSize = kHandleImageSize;
  constexpr float k = kSize / 48.0f;  // drawn at 48 pixels, scaled up
  Image img(kSize, kSize, Rgba{0, 0, 0, 0});
  const float c = (kSize - 1) * 0.5f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float r = std::hypot(x - c, y - c) / k;
      if (r > 22.5f) continue;
      Rgba p{30, 30, 36, 230};  // outline
      if (r < 20.5f) p = held ? Rgba{255, 170, 40, 255} : Rgba{255, 255, 255, 235};
      if (!held && r < 14.0f) p = r < 12.0f ? Rgba{255, 255, 255, 70} : Rgba{30, 30, 36, 200};
      img.At(x, y) = p;
    }
  return img;
}

// Returns false if anything fails. A failure in the handle art stops at once, while later writes
// are all attempted.
bool WriteFighterAssets(const std::string& outDir, const Rig& rig, const std::vector<SkinBody>& bodies) {
  const fs::path out(outDir);
  for (bool held : {false, true}) {
    const std::string png = held ? "sprites/handles/HandleHeld.png" : "sprites/handles/HandleIdle.png";
    std::error_code ec;
    // WriteFile makes its own folders, but the PNG is written first and needs this one. The
    // error_code form does not throw; success is judged by WritePng's result.
    fs::create_directories((out / png).parent_path(), ec);
    if (!WritePng(HandleImage(held), (out / png).string())) return false;
    const ordered_json sprite = {{"type", "Sprite"}, {"texture", png}, {"pixelsPerUnit", kHandlePixelsPerUnit}};
    if (!WriteFile(out / (held ? kHandleHeldSprite : kHandleIdleSprite), sprite.dump(1) + "\n")) return false;
  }
  bool ok =
      WriteFile(out / kVoxelMaterial,
                ordered_json({{"type", "Material"}, {"shader", "Lit"}, {"_BaseColor", {1, 1, 1, 1}}}).dump(1) + "\n");
  for (const ClipDef& clip : FighterClips(rig)) {
    // `&=` does not short-circuit, so one failed file does not keep the following ones from being
    // written; `ok = ok && ...` would.
    ok &= WriteFile(out / "assets/anims" / (clip.name + ".json"), ClipToJson(rig, clip).dump() + "\n");
  }
  // Shares its folder with the clips and is written after them, so a clip named "Fighter" would be
  // overwritten. The Animator in SkinPrefabJson spells out this same path.
  ok &= WriteFile(out / "assets/anims/Fighter.json", FighterControllerJson().dump(1) + "\n");
  for (const SkinBody& body : bodies) {
    ok &= WriteFile(out / SkinMeshPath(body), SkinMeshJson(rig, body).dump() + "\n");
    ok &= WriteFile(out / SkinPrefabPath(body), SkinPrefabJson(rig, body).dump() + "\n");
  }
  ok &= WriteFile(out / kFighterPrefab, FighterPrefabJson(bodies, game::TypeSkin::Blue).dump(1) + "\n");
  return ok;
}

}  // namespace contentgen
