// The content check: every authored record loads, and the records and levels keep the rules
// the game relies on. Failures name the file and the field.
#include "fixtures/engine_fixture.h"

#include "contentgen/humanoid.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "engine/serial/codec.h"
#include "engine/store/atomic_file.h"
#include "game/data/data_manager.h"
#include "game/data/level_config.h"
#include "game/data/map_config.h"
#include "game/data/skin_config.h"
#include "game/core/tag.h"
#include "game/data/weapon_config.h"
#include "engine/physics/collider.h"
#include "game/gameflow/map_controller.h"
#include "game/gameflow/path_controller.h"
#include "game/gameflow/stage_marks.h"
#include "game/gameflow/trap.h"
#include "game/gameflow/trap_controller.h"
#include "game/fighters/character_weapon.h"
#include "game/fighters/coin_bonus.h"
#include "game/fighters/launcher.h"
#include "game/fighters/skin_controller.h"
#include "game/fighters/weapon_bonus.h"
#include "game/gameflow/random_position_bonus_object.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <set>

namespace {

using namespace game;
namespace fs = std::filesystem;

// Problems found, one line each: "<file>: field '<field>': <what>".
class Problems {
 public:
  // Collects one line; it is recorded when the statement that wrote it ends.
  class Line {
   public:
    // Keeps a reference to the caller's list, so the Problems object has to outlive the line being
    // written.
    Line(std::vector<std::string>& out, const std::string& head) : _out(out) { _text << head; }
    // Recording in the destructor lets p.Add(file, field) << a << b become one entry when the full
    // expression ends. A Line kept in a named variable would be recorded only at the end of its
    // scope.
    ~Line() { _out.push_back(_text.str()); }
    // A copy would record the same problem a second time when it is destroyed. Add can still
    // return a Line by value, because the returned temporary is built in place.
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    template <class T>
    Line& operator<<(const T& v) {
      _text << v;
      return *this;
    }

   private:
    std::vector<std::string>& _out;
    std::ostringstream _text;
  };

  // Add("a.json", "Icon") << "no icon" records "a.json: field 'Icon': no icon". The broken-content
  // tests compare against this exact form, so changing the punctuation breaks them.
  Line Add(const std::string& file, const std::string& field) {
    return Line(_lines, file + ": field '" + field + "': ");
  }
  const std::vector<std::string>& Lines() const { return _lines; }
  // Matches part of a line, so an expected text may stop early when the rest, such as a loader's
  // own wording, does not matter.
  bool Mentions(const std::string& fragment) const {
    for (auto& l : _lines) {
      if (l.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::vector<std::string> _lines;
};

// Returns paths relative to root with forward slashes, such as "assets/weapons/Sword.json", the
// form in which assets are named. They are sorted because directory iteration has no fixed order
// and reports should not change between runs.
std::vector<std::string> FilesUnder(const fs::path& root, const std::string& folder) {
  std::vector<std::string> out;
  // The iterator below throws on a folder that does not exist; an empty list lets the callers go
  // on to report the absent records instead.
  if (!fs::is_directory(root / folder)) return out;
  for (auto& e : fs::recursive_directory_iterator(root / folder)) {
    if (e.is_regular_file() && e.path().extension() == ".json") {
      out.push_back(fs::relative(e.path(), root).generic_string());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A file that does not load and a file of another record type each add a problem and give null, so
// callers only need to skip null and have nothing more to report.
template <class T>
T* LoadRecord(vd::Engine& engine, const std::string& path, Problems& p) {
  std::string error;
  auto a = engine.Assets().Acquire(path, error);
  if (!a) {
    p.Add(path, "type") << "does not load: " << error;
    return nullptr;
  }
  T* t = dynamic_cast<T*>(a.get());
  if (!t) p.Add(path, "type") << "is a " << a->TypeName() << ", not the record expected here";
  return t;
}

void CheckEveryAssetLoads(vd::Engine& engine, const fs::path& root, Problems& p) {
  // With the base type the cast accepts whatever record loads, so this covers loading alone,
  // including folders that have no check of their own. A weapon that fails here is reported again
  // by CheckWeapons.
  for (auto& path : FilesUnder(root, "assets")) LoadRecord<vd::Asset>(engine, path, p);
}

void CheckWeapons(vd::Engine& engine, const fs::path& root, Problems& p) {
  const std::string folder = "assets/weapons";
  // Maps each type to the file that gave it, which serves twice: to name the other file when a
  // type appears again, and to find types without a record after the loop.
  std::map<TypeWeapon, std::string> byType;
  int defaults = 0, vips = 0, normals = 0, cheapNormals = 0;
  for (auto& path : FilesUnder(root, folder)) {
    auto* w = LoadRecord<WeaponInfoSO>(engine, path, p);
    if (!w) continue;
    std::string name = vd::EnumName(w->TypeWeapon);
    if (!vd::EnumIsDefined<TypeWeapon>(static_cast<int>(w->TypeWeapon))) p.Add(path, "TypeWeapon") << "unknown value";
    // Has to run before the assignment below, or each record would be found as its own duplicate.
    if (byType.count(w->TypeWeapon)) p.Add(path, "TypeWeapon") << name << " is also " << byType[w->TypeWeapon];
    byType[w->TypeWeapon] = path;
    // The file name carries the type: CheckSkins builds a weapon's path from its enum name, so a
    // record stored under another name would not be found there.
    if (fs::path(path).stem() != name) p.Add(path, "TypeWeapon") << "the file is not named " << name;
    if (w->Name != name) p.Add(path, "Name") << "'" << w->Name << "' is not '" << name << "'";
    // The flags add as 0 or 1, so the counters are totals for the rules on the whole folder, which
    // are checked after the loop.
    defaults += w->IsDefault;
    vips += w->IsVip;
    normals += !w->IsVip;
    cheapNormals +=
        !w->IsVip && (w->TypeWeaponTier == TypeWeaponTier::Green || w->TypeWeaponTier == TypeWeaponTier::Blue);
    if (w->IsDefault && w->IsVip) p.Add(path, "IsVip") << "a default weapon is not a VIP one";
    // Sets are recognised by name, so Axe_Shield falls under the rule because its enum name
    // contains "Shield".
    if (name.find("Shield") != std::string::npos &&
        (w->IsBreakOtherWeapon || w->IsBreakShield || w->IsFullyTriggerShield)) {
      p.Add(path, "IsBreakShield") << "a set with a shield breaks nothing";
    }
    if (!w->IsControlLeftHand && !w->IsControlRightHand) p.Add(path, "IsControlRightHand") << "no hand holds it";
    if (w->TypeWeapon == TypeWeapon::Sword && !w->IsDefault) p.Add(path, "IsDefault") << "Sword is the default weapon";
    if (!w->Icon) p.Add(path, "Icon") << "no icon";
    if (!w->SprBG) p.Add(path, "SprBG") << "no shop card";
  }
  // A file that failed to load was skipped above and never entered the map, so its type is
  // reported here too.
  for (TypeWeapon t : vd::EnumValues<TypeWeapon>()) {
    if (!byType.count(t)) p.Add(folder, "TypeWeapon") << "no record for " << vd::EnumName(t);
  }
  if (defaults < 1) p.Add(folder, "IsDefault") << "no default weapon";
  if (vips < 1) p.Add(folder, "IsVip") << "no VIP weapon";
  // The pick for play offers locked weapons only in Green and Blue. With two normal ones there is
  // an alternative to the weapon being avoided even when nothing else is owned.
  if (cheapNormals < 2) p.Add(folder, "TypeWeaponTier") << "fewer than two normal Green or Blue weapons";
  if (normals < cheapNormals) p.Add(folder, "IsVip") << "miscounted";
}

void CheckSkins(vd::Engine& engine, const fs::path& root, Problems& p) {
  const std::string folder = "assets/skins";
  std::map<TypeSkin, std::string> byType;
  for (auto& path : FilesUnder(root, folder)) {
    auto* s = LoadRecord<SkinInfoSO>(engine, path, p);
    if (!s) continue;
    std::string name = vd::EnumName(s->TypeSkin);
    if (byType.count(s->TypeSkin)) p.Add(path, "TypeSkin") << name << " is also " << byType[s->TypeSkin];
    byType[s->TypeSkin] = path;
    if (fs::path(path).stem() != name) p.Add(path, "TypeSkin") << "the file is not named " << name;
    if (s->TypeSkin == TypeSkin::Blue && !s->IsDefault) p.Add(path, "IsDefault") << "Blue is the default skin";
    if (!s->Icon) p.Add(path, "Icon") << "no icon";
    if (!s->SprBG) p.Add(path, "SprBG") << "no shop card";
    // Only the path has to resolve: Jedi becomes "assets/weapons/Jedi.json". Whether that record
    // is itself in order is left to CheckWeapons.
    if (s->IsUnlockWeaponWithSkin &&
        !engine.Assets().Resolve("assets/weapons/" + vd::EnumName(s->TypeWeaponUnlockWithSkin) + ".json")) {
      p.Add(path, "TypeWeaponUnlockWithSkin") << vd::EnumName(s->TypeWeaponUnlockWithSkin) << " has no record";
    }
  }
  for (TypeSkin t : vd::EnumValues<TypeSkin>()) {
    if (!byType.count(t)) p.Add(folder, "TypeSkin") << "no record for " << vd::EnumName(t);
  }
}

// A stored pose is recorded from the fighters' rig: one entry per bone, with an icon.
void CheckPose(const CharacterPoseInfoSO& pose, const std::string& path, Problems& p) {
  // Called for the files in the pose folder and for the poses that waves refer to, so a pose kept
  // elsewhere is covered as soon as a level uses it.
  if (pose.IsPending) p.Add(path, "IsPending") << "a pose that was never recorded";
  if (pose.PosRotInfos.size() != static_cast<size_t>(contentgen::kBoneCount)) {
    p.Add(path, "PosRotInfos") << pose.PosRotInfos.size() << " entries, not one per rig bone ("
                               << contentgen::kBoneCount << ")";
  }
  for (size_t i = 0; i < pose.PosRotInfos.size(); ++i) {
    const vd::Quat& q = pose.PosRotInfos[i].Rot;
    // A rotation is a quaternion of length 1, here within 0.001. One with four zeros has length 0,
    // is off by 1 and is reported.
    if (std::abs(glm::length(q) - 1.0f) > 1e-3f)
      p.Add(path, "PosRotInfos[" + std::to_string(i) + "]") << "not a rotation";
  }
  if (!pose.SprIcon) p.Add(path, "SprIcon") << "no icon";
}

void CheckPoses(vd::Engine& engine, const fs::path& root, Problems& p) {
  for (auto& path : FilesUnder(root, "assets/poses")) {
    if (auto* pose = LoadRecord<CharacterPoseInfoSO>(engine, path, p)) CheckPose(*pose, path, p);
  }
}

// The scene of the managers that last the run, loaded as the game loads it.
void CheckPersistentManagers(fixtures::EngineFixture& f, Problems& p) {
  const std::string scene = "scenes/PersistentManagers.json";
  // Must exist before the load, since a failed load returns only null and the reasons are in the
  // captured error lines.
  vd::LogCapture log;
  if (!f.LoadScene("PersistentManagers")) {
    for (auto& l : log.Lines()) {
      if (l.level == vd::LogLevel::Error) p.Add(scene, "?") << l.text;
    }
    return;
  }
  if (!DataManager::I()) p.Add(scene, "objects") << "no DataManager";
  LevelConfig* levels = LevelConfig::I();
  SkinConfig* skins = SkinConfig::I();
  WeaponConfig* weapons = WeaponConfig::I();
  MapConfig* maps = MapConfig::I();
  // The four catalogs are used without further null checks below, so the check ends here if one is
  // absent.
  if (!levels || !skins || !weapons || !maps) {
    p.Add(scene, "objects") << "a catalog is missing";
    return;
  }
  // The flag ties a manager to its scene. The catalogs are read while stages load and unload, so
  // it has to be off for all four.
  for (bool destroyed :
       {levels->m_IsNeedDestroy, skins->m_IsNeedDestroy, weapons->m_IsNeedDestroy, maps->m_IsNeedDestroy}) {
    if (destroyed) p.Add(scene, "m_IsNeedDestroy") << "the catalogs last the run";
  }

  std::set<TypeWeapon> weaponTypes;
  for (auto& w : weapons->WeaponInfoSOs()) {
    if (!w) {
      p.Add(scene, "_weaponInfoSOs") << "an empty entry";
    } else if (!weaponTypes.insert(w->TypeWeapon).second) {
      p.Add(scene, "_weaponInfoSOs") << w->Path() << " twice";
    }
  }
  // Counts distinct types, so 32 entries with one weapon repeated give 31 here as well as the
  // "twice" line above.
  if (weaponTypes.size() != 32) p.Add(scene, "_weaponInfoSOs") << "lists " << weaponTypes.size() << " of 32 weapons";
  std::set<TypeSkin> skinTypes;
  for (auto& s : skins->SkinInfoSOs()) {
    if (!s) {
      p.Add(scene, "_skinInfoSOs") << "an empty entry";
    } else if (!skinTypes.insert(s->TypeSkin).second) {
      p.Add(scene, "_skinInfoSOs") << s->Path() << " twice";
    }
  }
  if (skinTypes.size() != 14) p.Add(scene, "_skinInfoSOs") << "lists " << skinTypes.size() << " of 14 skins";

  for (TypeMap m : vd::EnumValues<TypeMap>()) {
    // Find gives null for a map without a key, while IsSet catches a key whose scene was left
    // empty. Both leave the map without a stage and share one message.
    const SceneReference* r = maps->Scenes().Find(m);
    if (!r || !r->IsSet()) p.Add(scene, "_dict") << vd::EnumName(m) << " has no stage scene";
    if (!maps->Icons().ContainsKey(m)) {
      p.Add(scene, "_dictIconMap") << vd::EnumName(m) << " has no entry";
    } else if (!*maps->Icons().Find(m)) {
      p.Add(scene, "_dictIconMap") << vd::EnumName(m) << " has no icon";
    }
  }

  const auto& list = levels->LevelInfoSOs();
  // Play past the end repeats the entries from index 10 on, so a list of exactly 10 would leave
  // nothing to repeat.
  if (list.size() <= 10) p.Add(scene, "_levelInfoSOs") << "needs more than 10 entries for the repeat";
  int normalCount = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = "_levelInfoSOs[" + std::to_string(i) + "]";
    LevelInfoSO* entry = list[i].Get();
    if (!entry) {
      p.Add(scene, where) << "empty";
      continue;
    }
    auto* normal = dynamic_cast<LevelInfoNormalSO*>(entry);
    auto* bonus = dynamic_cast<LevelInfoBonusSO*>(entry);
    if (!normal && !bonus) p.Add(entry->Path(), "type") << "neither a normal nor a bonus level";
    // Every fifth entry is a bonus level: indices 4, 9, 14 and so on. At index 1 a bonus level is
    // reported as "should be normal".
    const bool bonusPosition = i % 5 == 4;
    if (bonusPosition != (bonus != nullptr)) {
      p.Add(scene, where) << entry->Path() << (bonusPosition ? " should be a bonus level" : " should be normal");
    }
    // Only normal levels have waves, so a bonus level is finished after the position check.
    if (!normal) continue;
    ++normalCount;
    const size_t waves = normal->WaveInfoSOs.size();
    if (waves < 1 || waves > 6) p.Add(normal->Path(), "WaveInfoSOs") << waves << " waves, not 1 to 6";
    for (size_t w = 0; w < waves; ++w) {
      WaveInfoSO* wave = normal->WaveInfoSOs[w].Get();
      if (!wave) {
        p.Add(normal->Path(), "WaveInfoSOs[" + std::to_string(w) + "]") << "empty";
        continue;
      }
      // Looks in the loaded catalog and not in the asset folder: a weapon whose file exists but
      // which the catalog does not list is still a problem for this wave.
      if (!weapons->Get(wave->TypeWeapon)) p.Add(wave->Path(), "TypeWeapon") << "no weapon record";
      if (!skins->Get(wave->TypeSkin)) p.Add(wave->Path(), "TypeSkin") << "no skin record";
      CharacterPoseInfoSO* pose = wave->EnemyPose.Get();
      if (!pose) {
        p.Add(wave->Path(), "EnemyPose") << "no pose";
      } else {
        // Reported under the pose's own path, so the message points at the file to edit and not at
        // the wave that uses it.
        CheckPose(*pose, pose->Path(), p);
      }
    }
  }
  if (normalCount < 30) p.Add(scene, "_levelInfoSOs") << normalCount << " normal levels, not at least 30";
  // Past the end the entries from 10 on repeat: whole blocks of five keep the bonus levels
  // where the level board marks them.
  if (list.size() > 10 && (list.size() - 10) % 5 != 0) {
    p.Add(scene, "_levelInfoSOs") << list.size() << " entries: the repeated part is not whole blocks of five";
  }

  // The shipped play list is the one the builder makes from the normal levels.
  std::vector<std::string> shipped;
  // The paths are copied out before the builder runs, because GenFinalLevelConfig replaces the
  // list they are read from. After this step the catalog holds the built list, so checks of the
  // shipped one belong above.
  for (auto& e : list) shipped.push_back(e ? e->Path() : "<none>");
  levels->GenFinalLevelConfig();
  std::vector<std::string> built;
  for (auto& e : levels->LevelInfoSOs()) built.push_back(e ? e->Path() : "<none>");
  if (built != shipped) {
    p.Add(scene, "_levelInfoSOs") << "the builder makes " << built.size() << " entries of _levelNormals, not the "
                                  << shipped.size() << " shipped";
  }
}

// The build list's scene names, or none when it cannot be read (CheckBuildList says why).
std::vector<std::string> BuildList(const fs::path& root) {
  auto text = vd::ReadWholeFile(root / "build.json");
  if (!text) return {};
  try {
    // at throws when the key is absent and get when the value is not a list of strings. Either way
    // the list comes back empty, and each stage is then reported as not in the build list.
    return nlohmann::json::parse(*text).at("scenes").get<std::vector<std::string>>();
  } catch (const std::exception&) {
    return {};
  }
}

// A fighter's body standing at a mark: a box around its root.
bool TouchesBody(vd::Vec3 lo, vd::Vec3 hi, vd::Vec3 mark) {
  // The box is 0.9 wide in x, 2.2 high from the mark up and 2 deep in z. The comparison is strict
  // on all three axes, so boxes that only share a face do not count as touching.
  const vd::Vec3 bodyLo = mark + vd::Vec3(-0.45f, 0, -1.0f), bodyHi = mark + vd::Vec3(0.45f, 2.2f, 1.0f);
  return glm::all(glm::lessThan(lo, bodyHi)) && glm::all(glm::lessThan(bodyLo, hi));
}

void CheckTrap(vd::SceneObject* trap, const std::string& file, const std::string& field, Problems& p) {
  if (!trap) {
    p.Add(file, field) << "no trap";
    return;
  }
  // Reads the object's own switch, since a trap is expected to start off in the scene file and be
  // turned on during play.
  if (trap->ActiveSelf()) p.Add(file, field) << "the trap is active as authored";
  if (trap->Tag() != "Trap") p.Add(file, field) << "the trap is not tagged Trap";
  if (!trap->GetComponent<Trap>()) p.Add(file, field) << "the trap has no Trap component";
  auto* box = trap->GetComponent<vd::BoxCollider>();
  if (!box || !box->IsTrigger()) {
    p.Add(file, field) << "the trap has no trigger box collider";
    // Without the box there is no volume to hold against the marks, so the rest is skipped.
    return;
  }
  // The trigger's world box, from its eight corners.
  vd::Vec3 lo(1e9f), hi(-1e9f);
  // The three low bits of c pick the sign on each axis: c = 5 gives (0.5, -0.5, 0.5). Taking each
  // corner through the transform includes rotation and scale, and the smallest and largest results
  // give an upright box around the turned one. The limits start reversed so that the first corner
  // sets both.
  for (int c = 0; c < 8; ++c) {
    const vd::Vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f);
    const vd::Vec3 w = trap->GetTransform().TransformPoint(box->Center() + corner * box->Size());
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  const std::pair<const char*, vd::Vec3> marks[] = {
      {"home", marks::Player(marks::kHomeX)},
      {"jump-path home", marks::Player(marks::kHomeX, marks::kJumpHomeY)},
      {"start", marks::Player(marks::kStartX)},
      {"win", marks::kWin},
  };
  for (auto& [name, at] : marks) {
    // Each mark is also tried with x negated, so a trap is caught on either side of the stage.
    // Height and depth stay the same.
    for (vd::Vec3 mark : {at, vd::Vec3(-at.x, at.y, at.z)}) {
      if (TouchesBody(lo, hi, mark)) p.Add(file, field) << "the trap touches a fighter at its " << name << " mark";
    }
  }
}

// Every map record's stage scene: in the build list, loads, and carries the stage's three
// managers (destroyed with it), two paths and two traps that keep the rules.
void CheckStageScenes(fixtures::EngineFixture& f, const fs::path& root, Problems& p) {
  // Needs the managers' scene to be loaded already. Without a map catalog there are no stages to
  // go through, and CheckPersistentManagers has reported that.
  MapConfig* maps = MapConfig::I();
  if (!maps) return;
  const auto build = BuildList(root);
  for (TypeMap m : vd::EnumValues<TypeMap>()) {
    const SceneReference* ref = maps->Scenes().Find(m);
    if (!ref || !ref->IsSet()) continue;  // reported with the catalog
    const std::string name = ref->sceneName, file = "scenes/" + name + ".json";
    if (std::find(build.begin(), build.end(), name) == build.end()) {
      p.Add("build.json", "scenes") << name << " (the stage of " << vd::EnumName(m) << ") is not in the build list";
    }
    // Made anew for each stage, so the errors listed below belong to this load and not to an
    // earlier one.
    vd::LogCapture log;
    vd::Scene* stage = f.LoadScene(name);
    if (!stage) {
      p.Add(file, "?") << "does not load";
      for (auto& l : log.Lines()) {
        if (l.level == vd::LogLevel::Error) p.Add(file, "?") << l.text;
      }
      continue;
    }
    MapController* map = MapController::I();
    PathController* paths = PathController::I();
    TrapController* traps = TrapController::I();
    if (!map || !paths || !traps) {
      p.Add(file, "objects") << "needs a MapController, a PathController and a TrapController";
    } else {
      // The opposite of the rule for the catalogs: a stage manager that outlived its scene would
      // hold the slot when the next stage brings its own.
      for (bool destroyed : {map->m_IsNeedDestroy, paths->m_IsNeedDestroy, traps->m_IsNeedDestroy}) {
        if (!destroyed) p.Add(file, "m_IsNeedDestroy") << "a stage's managers go with the stage";
      }
      if (!map->Cliffs()) p.Add(file, "_cliffs") << "no jump-path cliffs";
      if (m == TypeMap::Forest_Winter && map->CliffWinters().empty())
        p.Add(file, "_goCliffWinters") << "no winter cliffs";
      for (MyPath* path : {paths->PathPlayer(), paths->PathEnemy()}) {
        if (!path || path->Points().empty()) {
          p.Add(file, "_pathPlayer") << "a run path without points";
          continue;
        }
        for (auto& point : path->Points()) {
          if (!point) p.Add(file, "_transforms") << "an empty path point";
        }
      }
      CheckTrap(traps->TrapUp(), file, "_trapUp", p);
      CheckTrap(traps->TrapDown(), file, "_trapDown", p);
    }
    // One stage at a time, as the game loads them: its managers are the scene's only ones.
    auto unload = f.GetEngine().Scenes().UnloadAsync(stage);
    // Unloading takes time, so frames run until it is done. Otherwise the next turn's lookups
    // could still find this stage's managers and check them against the wrong file.
    f.Runner().RunUntil([&] { return unload->IsDone(); }, 10);
  }
}

// Every weapon set in every skin of the generated fighter: its objects authored switched off,
// with both models and the break effect, on a kinematic body tagged as the contact rule reads
// it, and a bullet for every bow and gun.
void CheckWeaponModels(vd::Engine& engine, Problems& p) {
  const std::string prefab = "prefabs/Fighter.json";
  auto* fighter = engine.Assets().Load<vd::Prefab>(prefab);
  if (!fighter) {
    p.Add(prefab, "root") << "does not load";
    return;
  }
  // The checks need live components, so a fighter is created in the engine. Each way out below
  // destroys it again, so it does not remain for later checks.
  vd::SceneObject* root = vd::Instantiate(*fighter);
  auto* skins = root->GetComponent<SkinController>();
  if (!skins || skins->Skins().size() != 14) {
    p.Add(prefab, "_skinDict") << "not one skin per TypeSkin";
    vd::DestroyImmediately(root);
    return;
  }
  for (auto& [type, skin] : skins->Skins()) {
    const std::string where = prefab + " skin " + vd::EnumName(type);
    // Before the skin is switched on, as authored.
    auto* hands = skin ? skin->GetObject().GetComponent<CharacterWeapon>() : nullptr;
    // A skin that is null gives null hands and is reported here too, so the loop below can rely on
    // having exactly two entries.
    if (!hands || hands->Contains().size() != 2) {
      p.Add(where, "CharacterWeapon") << "not two hands";
      continue;
    }
    for (TypeWeapon t : vd::EnumValues<TypeWeapon>()) {
      // Counted over both hands, because a one-handed weapon is listed in one hand only. A hand
      // without the type is fine; no object in either hand is the problem.
      int objects = 0;
      for (auto& hand : hands->Contains()) {
        const WeaponList* list = hand ? hand->Weapons().Find(t) : nullptr;
        if (!list) continue;
        for (auto& w : list->Weapons) {
          const std::string field = "_weaponDict[" + vd::EnumName(t) + "]";
          if (!w) {
            p.Add(where, field) << "an empty entry";
            continue;
          }
          ++objects;
          vd::SceneObject& o = w->GetObject();
          if (o.ActiveSelf()) p.Add(where, field) << o.Name() << " is not authored switched off";
          if (!w->MainRender() || !w->BreakRender() || !w->BreakEffect())
            p.Add(where, field) << o.Name() << " lacks a model or its break effect";
          // The component's class decides which tag is right: a Shield, or a class derived from
          // it, needs the shield tag and anything else the weapon tag.
          const bool shield = dynamic_cast<Shield*>(w.Get()) != nullptr;
          if (!o.CompareTag(shield ? Tag::Shield : Tag::Weapon))
            p.Add(where, field) << o.Name() << " is tagged " << o.Tag();
          auto* body = o.GetComponent<vd::RigidBody>();
          if (!body || !body->IsKinematic()) p.Add(where, field) << o.Name() << " has no kinematic body";
          bool trigger = false;
          // The weapons are expected to be switched off, so the search has to take in inactive
          // objects. One trigger among the colliders is enough; others may be solid.
          for (auto* c : o.GetComponentsInChildren<vd::Collider>(true)) trigger |= c->IsTrigger();
          if (!trigger) p.Add(where, field) << o.Name() << " has no trigger";
          Bullet* bullet = nullptr;
          if (auto* bow = dynamic_cast<Bow*>(w.Get())) bullet = bow->GetBullet();
          if (auto* gun = dynamic_cast<Gun*>(w.Get())) bullet = gun->GetBullet();
          // For a weapon that is neither bow nor gun the bullet stays null, which is correct, so
          // an absent bullet counts only when this is set.
          const bool launcher = dynamic_cast<Bow*>(w.Get()) || dynamic_cast<Gun*>(w.Get());
          if (launcher && (!bullet || !bullet->MainRender()))
            p.Add(where, field) << o.Name() << " has nothing to shoot";
        }
      }
      if (objects == 0) p.Add(where, "_weaponDict") << vd::EnumName(t) << " has no model in any hand";
    }
  }
  vd::DestroyImmediately(root);
}

// The stands of weapon models, and the bonus stage: enough depth values for its pick-ups,
// coins of 50 and a multiplier coin.
void CheckBonusContent(vd::Engine& engine, Problems& p) {
  for (const char* path : {"prefabs/WeaponPreview.json", "prefabs/WeaponPickup.json"}) {
    auto* prefab = engine.Assets().Load<vd::Prefab>(path);
    // A prefab that does not load, one without the component, and a null instance all end in a
    // null stand, so a single "missing" line covers them.
    vd::SceneObject* o = prefab ? vd::Instantiate(*prefab) : nullptr;
    auto* stand = o ? o->GetComponent<WeaponBonus>() : nullptr;
    if (!stand) {
      p.Add(path, "WeaponBonus") << "missing";
    } else {
      for (TypeWeapon t : vd::EnumValues<TypeWeapon>()) {
        const WeaponList* list = stand->Models().Find(t);
        if (!list || list->Weapons.empty()) p.Add(path, "_weaponDict") << vd::EnumName(t) << " has no model";
      }
    }
    if (o) vd::DestroyImmediately(o);
  }
  const std::string path = "prefabs/BonusStage.json";
  auto* prefab = engine.Assets().Load<vd::Prefab>(path);
  vd::SceneObject* stage = prefab ? vd::Instantiate(*prefab) : nullptr;
  if (!stage) {
    p.Add(path, "root") << "does not load";
    return;
  }
  auto scatters = stage->GetComponentsInChildren<RandomPositionBonusObject>(true);
  if (scatters.empty()) p.Add(path, "RandomPositionBonusObject") << "missing";
  for (auto* s : scatters) {
    // Five pick-ups need at least five depth values. More values than pick-ups is allowed, as the
    // surplus only widens the choice.
    if (s->Positions().size() < s->Transforms().size()) {
      p.Add(path, "_positions") << s->Positions().size() << " depth values for " << s->Transforms().size()
                                << " pick-ups";
    }
  }
  int coins = 0, multipliers = 0;
  for (auto* c : stage->GetComponentsInChildren<CoinBonus>(true)) {
    // A value equal to kCoin is an ordinary coin and a larger one a multiplier coin; a smaller
    // value counts as neither. The stage needs at least one of each.
    coins += c->Coin() == CoinBonus::kCoin;
    multipliers += c->Coin() > CoinBonus::kCoin;
  }
  if (coins < 1 || multipliers < 1) p.Add(path, "_coin") << "needs coins of 50 and a multiplier coin";
  if (stage->GetComponentsInChildren<WeaponBonus>(true).empty()) p.Add(path, "WeaponBonus") << "no weapon pick-up";
  vd::DestroyImmediately(stage);
}

// The build list, with every scene it names found in the content folders of `engine`.
void CheckBuildList(vd::Engine& engine, const fs::path& root, Problems& p) {
  auto text = vd::ReadWholeFile(root / "build.json");
  if (!text) {
    p.Add("build.json", "scenes") << "missing";
    return;
  }
  std::vector<std::string> scenes;
  try {
    // Parses the list again instead of using BuildList, because that function hides the reason for
    // a failure and here the exception's text is the report.
    scenes = nlohmann::json::parse(*text).at("scenes").get<std::vector<std::string>>();
  } catch (const std::exception& e) {
    p.Add("build.json", "scenes") << e.what();
    return;
  }
  // The empty test comes first, so scenes[0] is read only when there is an entry.
  if (scenes.empty() || scenes[0] != "Initialization") p.Add("build.json", "scenes") << "Initialization is not first";
  if (std::find(scenes.begin(), scenes.end(), "PersistentManagers") == scenes.end()) {
    p.Add("build.json", "scenes") << "PersistentManagers is missing";
  }
  // Asks the engine which scenes it can find rather than looking in root, so the answer covers the
  // content folders it was started with.
  const auto available = engine.Scenes().AvailableScenes();
  for (auto& s : scenes) {
    if (std::find(available.begin(), available.end(), s) == available.end()) {
      p.Add("build.json", "scenes") << "no scene file for " << s;
    }
  }
}

std::string Joined(const Problems& p) {
  std::string out;
  for (auto& l : p.Lines()) out += "\n  " + l;
  return out;
}

// The project's content.
TEST(ContentCheck, ProjectContentKeepsTheRules) {
  fixtures::EngineFixture f;
  const fs::path root = vd::EngineConfig::DefaultContentDirs()[0];
  // One list gathers the results of all checks, so a failing run shows every problem found and not
  // just the first.
  Problems p;
  CheckEveryAssetLoads(f.GetEngine(), root, p);
  CheckWeapons(f.GetEngine(), root, p);
  CheckSkins(f.GetEngine(), root, p);
  CheckPoses(f.GetEngine(), root, p);
  // Has to come before CheckStageScenes, which takes the stages from the map catalog that this
  // call loads and leaves alive.
  CheckPersistentManagers(f, p);
  CheckStageScenes(f, root, p);
  CheckBuildList(f.GetEngine(), root, p);
  CheckWeaponModels(f.GetEngine(), p);
  CheckBonusContent(f.GetEngine(), p);
  EXPECT_TRUE(p.Lines().empty()) << Joined(p);
}

// The check itself: broken content is reported with the file and the field.
TEST(ContentCheck, BrokenContentIsReportedByFileAndField) {
  fixtures::TempDir broken("broken");
  // Wrong in three ways: the name is in lower case, the record is not marked as default, and it
  // has neither icon nor shop card.
  broken.Write("assets/weapons/Sword.json", R"({"type": "WeaponInfoSO", "Name": "sword", "TypeWeapon": "Sword",
    "IsControlRightHand": true})");
  // Being Purple it does not count as a cheap normal weapon. With Bow failing to load, Sword is
  // the only candidate left, which brings out the "fewer than two" line.
  broken.Write("assets/weapons/Axe_Shield.json", R"({"type": "WeaponInfoSO", "Name": "Axe_Shield",
    "TypeWeapon": "Axe_Shield", "TypeWeaponTier": "Purple", "IsBreakShield": true, "IsControlRightHand": true, "IsDefault": true})");
  // The unknown field makes the loader refuse the whole record, so Bow is reported by its loading
  // error and not by the weapon rules.
  broken.Write("assets/weapons/Bow.json", R"({"type": "WeaponInfoSO", "Name": "Bow", "TypeWeapon": "Bow",
    "IsControlLeftHand": true, "Colour": "red"})");
  broken.Write("assets/skins/Blue.json", R"({"type": "SkinInfoSO", "TypeSkin": "Blue",
    "IsUnlockWeaponWithSkin": true, "TypeWeaponUnlockWithSkin": "Jedi"})");
  broken.Write("assets/waves/W.json", R"({"type": "WaveInfoSO", "EnemyPose": "assets/poses/Missing.json"})");
  broken.Write("build.json", R"({"scenes": ["PersistentManagers"]})");
  broken.Write("assets/poses/Short.json", R"({"type": "CharacterPoseInfoSO", "IsPending": true,
    "PosRotInfos": [{"Pos": [0, 1, 0], "Rot": [0, 0, 0, 1]}]})");

  fixtures::EngineOptions o;
  o.extraContent = broken.Path();
  // Leaves the project's own content out. With it, the reference to Jedi would resolve and the
  // build list would find its scene, and those two problems would not appear.
  o.projectContent = false;
  fixtures::EngineFixture f(o);
  Problems p;
  CheckEveryAssetLoads(f.GetEngine(), broken.Path(), p);
  CheckWeapons(f.GetEngine(), broken.Path(), p);
  CheckSkins(f.GetEngine(), broken.Path(), p);
  CheckPoses(f.GetEngine(), broken.Path(), p);
  CheckBuildList(f.GetEngine(), broken.Path(), p);
  const char* expected[] = {
      "assets/poses/Short.json: field 'IsPending': a pose that was never recorded",
      "assets/poses/Short.json: field 'PosRotInfos': 1 entries, not one per rig bone (17)",
      "assets/poses/Short.json: field 'SprIcon': no icon",
      "assets/weapons/Sword.json: field 'Name': 'sword' is not 'Sword'",
      "assets/weapons/Sword.json: field 'IsDefault': Sword is the default weapon",
      "assets/weapons/Sword.json: field 'Icon': no icon",
      "assets/weapons/Sword.json: field 'SprBG': no shop card",
      "assets/weapons/Axe_Shield.json: field 'IsBreakShield': a set with a shield breaks nothing",
      "assets/weapons/Bow.json: field 'type': does not load: assets/weapons/Bow.json: field 'Colour'",
      "assets/weapons: field 'TypeWeapon': no record for Plasmagun",
      "assets/weapons: field 'IsVip': no VIP weapon",
      "assets/weapons: field 'TypeWeaponTier': fewer than two normal Green or Blue weapons",
      "assets/skins/Blue.json: field 'IsDefault': Blue is the default skin",
      "assets/skins/Blue.json: field 'TypeWeaponUnlockWithSkin': Jedi has no record",
      "assets/skins: field 'TypeSkin': no record for Viking",
      "assets/waves/W.json: field 'type': does not load: assets/waves/W.json: field 'EnemyPose': asset "
      "'assets/poses/Missing.json'",
      "build.json: field 'scenes': Initialization is not first",
      "build.json: field 'scenes': no scene file for PersistentManagers",
  };
  // A failure prints the whole report beside the expected text, so a changed wording can be told
  // from a problem that was not found.
  for (const char* e : expected) EXPECT_TRUE(p.Mentions(e)) << e << "\nreported:" << Joined(p);
}

TEST(ContentCheck, BrokenManagersSceneIsReported) {
  fixtures::TempDir broken("broken");
  // Listed second in the scene below, so this bonus level stands at index 1, where a normal one
  // belongs.
  broken.Write("assets/levels/B.json", R"({"type": "LevelInfoBonusSO"})");
  broken.Write("assets/levels/N.json", R"({"type": "LevelInfoNormalSO", "WaveInfoSOs": ["assets/levels/W.json"]})");
  // Names the same wave seven times, one more than a level may have. Together with N it makes the
  // two normal levels in the expected count.
  broken.Write("assets/levels/Long.json", R"({"type": "LevelInfoNormalSO", "WaveInfoSOs": ["assets/levels/W.json",
    "assets/levels/W.json", "assets/levels/W.json", "assets/levels/W.json", "assets/levels/W.json",
    "assets/levels/W.json", "assets/levels/W.json"]})");
  // Bow is a valid type, but the weapon catalog in this scene is empty, so the wave has no weapon
  // record.
  broken.Write("assets/levels/W.json", R"({"type": "WaveInfoSO", "EnemyPose": "assets/levels/P.json",
    "TypeWeapon": "Bow"})");
  broken.Write("assets/levels/P.json", R"({"type": "CharacterPoseInfoSO"})");
  // Gives a play list but no _levelNormals, so the builder makes 0 entries against the 3 listed.
  // Desert has a stage but no icon entry, and the map catalog alone is marked to go with its
  // scene.
  broken.Write("scenes/PersistentManagers.json", R"({"objects": [
    {"id": "l", "components": [{"type": "LevelConfig", "_levelInfoSOs": ["assets/levels/N.json",
      "assets/levels/B.json", "assets/levels/Long.json"]}]},
    {"id": "m", "components": [{"type": "MapConfig", "m_IsNeedDestroy": true,
      "_dict": {"keyData": ["Desert"], "valueData": ["Desert"]}}]},
    {"id": "s", "components": [{"type": "SkinConfig"}]},
    {"id": "w", "components": [{"type": "WeaponConfig"}]},
    {"id": "d", "components": [{"type": "DataManager"}]}]})");
  fixtures::EngineOptions o;
  o.extraContent = broken.Path();
  o.projectContent = false;
  fixtures::EngineFixture f(o);
  Problems p;
  CheckPersistentManagers(f, p);
  const char* expected[] = {
      "scenes/PersistentManagers.json: field 'm_IsNeedDestroy': the catalogs last the run",
      "scenes/PersistentManagers.json: field '_weaponInfoSOs': lists 0 of 32 weapons",
      "scenes/PersistentManagers.json: field '_dict': Forest_Summer has no stage scene",
      "scenes/PersistentManagers.json: field '_dictIconMap': Desert has no entry",
      "scenes/PersistentManagers.json: field '_levelInfoSOs': needs more than 10 entries",
      "scenes/PersistentManagers.json: field '_levelInfoSOs[1]': assets/levels/B.json should be normal",
      "assets/levels/Long.json: field 'WaveInfoSOs': 7 waves, not 1 to 6",
      "assets/levels/W.json: field 'TypeWeapon': no weapon record",
      "assets/levels/P.json: field 'PosRotInfos': 0 entries, not one per rig bone (17)",
      "assets/levels/P.json: field 'SprIcon': no icon",
      "scenes/PersistentManagers.json: field '_levelInfoSOs': 2 normal levels, not at least 30",
      "scenes/PersistentManagers.json: field '_levelInfoSOs': the builder makes 0 entries of _levelNormals, not the 3 "
      "shipped",
  };
  for (const char* e : expected) EXPECT_TRUE(p.Mentions(e)) << e << "\nreported:" << Joined(p);
}

TEST(ContentCheck, BrokenStageSceneIsReported) {
  fixtures::TempDir broken("broken");
  // Summer is used as a stage below but is neither in this list nor written as a file, so it draws
  // both the build-list problem and the failed load.
  broken.Write("build.json", R"({"scenes": ["Initialization", "PersistentManagers", "Desert"]})");
  broken.Write("scenes/PersistentManagers.json", R"({"objects": [
    {"id": "m", "components": [{"type": "MapConfig",
      "_dict": {"keyData": ["Forest_Summer", "Desert"], "valueData": ["Summer", "Desert"]},
      "_dictIconMap": {"keyData": ["Forest_Summer", "Desert"], "valueData": [null, null]}}]}]})");
  // The upper trap is on at load, untagged and over the start mark; the lower one has no
  // trigger; the managers would survive the stage.
  broken.Write("scenes/Desert.json", R"({"objects": [
    {"id": "map", "components": [{"type": "MapController", "_cliffs": "cliffs"}], "children": [{"id": "cliffs"}]},
    {"id": "paths", "components": [{"type": "PathController", "m_IsNeedDestroy": true, "_pathPlayer": "pp",
      "_pathEnemy": "pe"}], "children": [
      {"id": "pp", "components": [{"type": "MyPath", "_transforms": ["p1"]}], "children": [{"id": "p1"}]},
      {"id": "pe", "components": [{"type": "MyPath"}]}]},
    {"id": "traps", "components": [{"type": "TrapController", "m_IsNeedDestroy": true, "_trapUp": "up",
      "_trapDown": "down"}], "children": [
      {"id": "up", "transform": {"position": [-2.5, 1.6, 0]},
       "components": [{"type": "Trap"}, {"type": "BoxCollider", "isTrigger": true}]},
      {"id": "down", "tag": "Trap", "active": false, "components": [{"type": "Trap"}, {"type": "BoxCollider"}]}]}]})");
  fixtures::EngineOptions o;
  o.extraContent = broken.Path();
  o.projectContent = false;
  fixtures::EngineFixture f(o);
  Problems p;
  // Asserted because CheckStageScenes returns without a word when there is no map catalog, and the
  // failures below would then point at the wrong cause.
  ASSERT_TRUE(f.LoadScene("PersistentManagers"));
  CheckStageScenes(f, broken.Path(), p);
  const char* expected[] = {
      "build.json: field 'scenes': Summer (the stage of Forest_Summer) is not in the build list",
      "scenes/Summer.json: field '?': does not load",
      "scenes/Desert.json: field 'm_IsNeedDestroy': a stage's managers go with the stage",
      "scenes/Desert.json: field '_pathPlayer': a run path without points",
      "scenes/Desert.json: field '_trapUp': the trap is active as authored",
      "scenes/Desert.json: field '_trapUp': the trap is not tagged Trap",
      "scenes/Desert.json: field '_trapUp': the trap touches a fighter at its start mark",
      "scenes/Desert.json: field '_trapDown': the trap has no trigger box collider",
  };
  for (const char* e : expected) EXPECT_TRUE(p.Mentions(e)) << e << "\nreported:" << Joined(p);
  // The upper trap stands at x = -2.5 and reaches only the start mark. This fragment would match
  // both the home and the jump-path home message, so its absence shows that the marks are told
  // apart.
  EXPECT_FALSE(p.Mentions("home mark")) << Joined(p);
}

}  // namespace
