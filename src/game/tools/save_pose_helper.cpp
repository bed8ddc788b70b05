/*
 * Moves a pose between the rig's transforms, a pose asset and a JSON file. Save and Load work
 * between rig and asset and pair them by index, so the order of the rig's list is part of a stored
 * pose. WriteFile and ReadFile work between asset and file and do not touch the rig: storing a new
 * pose takes Save and then WriteFile, showing a stored one takes ReadFile and then Load.
 */
#include "game/tools/save_pose_helper.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/object/transform.h"
#include "engine/serial/codec.h"
#include "engine/serial/json_read.h"
#include "engine/store/atomic_file.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace game {
namespace {

// The shortest text that reads back as the same float (0.35, not 0.3499999940395355).
double Num(float f) {
  const std::string text = fmt::format("{}", f + 0.0f);  // + 0 turns -0 into 0
  double d = 0;
  // A plain cast to double would keep the float's rounding error, and the JSON writer would print
  // it in full.
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

}  // namespace

void SavePoseHelper::Describe(vd::TypeBuilder<SavePoseHelper>& t) {
  t.Field("_rig", &SavePoseHelper::_rig);
  t.Field("_data", &SavePoseHelper::_data);
  t.Method("Save", &SavePoseHelper::Save);
  t.Method("Load", &SavePoseHelper::Load);
}
VD_REGISTER(SavePoseHelper)

void SavePoseHelper::Save() {
  CharacterRig* rig = _rig.Get();
  CharacterPoseInfoSO* data = _data.Get();
  if (!rig || !data) {
    vd::Log::Warning("SavePoseHelper '{}': needs a rig and a pose asset to save into", GetObject().Name());
    return;
  }
  const auto& iks = rig->CharacterIKs();
  // The pose is gathered in a local list first, so a missing rig entry found halfway returns with
  // the asset as it was.
  std::vector<PosRotInfo> infos(iks.size());
  for (size_t j = 0; j < iks.size(); ++j) {
    if (!iks[j]) {
      vd::Log::Warning("SavePoseHelper '{}': rig entry {} is missing; nothing is saved", GetObject().Name(), j);
      return;
    }
    const vd::Transform& t = iks[j]->GetTransform();
    infos[j].Pos = t.LocalPosition();
    infos[j].Rot = t.LocalRotation();
  }
  data->PosRotInfos = std::move(infos);
  data->IsPending = false;
  vd::Log::Info("Save successfully!");
}

void SavePoseHelper::Load() {
  CharacterRig* rig = _rig.Get();
  CharacterPoseInfoSO* data = _data.Get();
  if (!rig || !data) {
    vd::Log::Warning("SavePoseHelper '{}': needs a rig and a pose asset to load from", GetObject().Name());
    return;
  }
  const auto& iks = rig->CharacterIKs();
  if (data->PosRotInfos.size() < iks.size()) {
    vd::Log::Warning("SavePoseHelper '{}': pose '{}' has {} entries for {} bones; the bones past them keep their pose",
                     GetObject().Name(), data->Path(), data->PosRotInfos.size(), iks.size());
  }
  // With 12 rig entries and 10 in the pose, entries 0 to 9 are set and 10 and 11 stay. Surplus
  // pose entries are left out without a warning.
  const size_t n = std::min(iks.size(), data->PosRotInfos.size());
  for (size_t j = 0; j < n; ++j) {
    // Skipped without closing the gap: later entries still take the pose data of their own index.
    if (!iks[j]) continue;
    vd::Transform& t = iks[j]->GetTransform();
    // Setting normalises again, which may move the last bit of a bone that is there already.
    const PosRotInfo& info = data->PosRotInfos[j];
    if (t.LocalPosition() != info.Pos) t.SetLocalPosition(info.Pos);
    if (t.LocalRotation() != info.Rot) t.SetLocalRotation(info.Rot);
  }
}

std::string SavePoseHelper::ToJsonText(const CharacterPoseInfoSO& pose, const std::string& iconPath) {
  // ordered_json keeps the order of insertion, so the type comes first and the pose list last;
  // plain json would sort the keys. IsPending is not written.
  nlohmann::ordered_json j;
  j["type"] = "CharacterPoseInfoSO";
  // The path of a loaded icon wins over iconPath; with neither, the key is left out.
  if (pose.SprIcon && !pose.SprIcon->Path().empty()) {
    j["SprIcon"] = pose.SprIcon->Path();
  } else if (!iconPath.empty()) {
    j["SprIcon"] = iconPath;
  }
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const PosRotInfo& info : pose.PosRotInfos) {
    const vd::Quat& q = info.Rot;
    // A list of name and value pairs becomes a JSON object, here with Pos as [x,y,z] and Rot as
    // [x,y,z,w].
    list.push_back({{"Pos", {Num(info.Pos.x), Num(info.Pos.y), Num(info.Pos.z)}},
                    {"Rot", {Num(q.x), Num(q.y), Num(q.z), Num(q.w)}}});
  }
  j["PosRotInfos"] = std::move(list);
  // One entry per line keeps a stored pose readable and its changes small.
  std::string out = "{\n";
  bool first = true;
  for (auto& [key, value] : j.items()) {
    if (!first) out += ",\n";
    first = false;
    out += "  \"" + key + "\": ";
    if (key == "PosRotInfos") {
      out += "[";
      // The comma goes in front of entries after the first, so the last line has none; an empty
      // list closes at once as [].
      for (size_t i = 0; i < value.size(); ++i) out += (i ? ",\n    " : "\n    ") + value[i].dump();
      out += value.empty() ? "]" : "\n  ]";
    } else {
      out += value.dump();
    }
  }
  return out + "\n}\n";
}

bool SavePoseHelper::WriteFile(const std::filesystem::path& file, const std::string& iconPath) const {
  const CharacterPoseInfoSO* data = _data.Get();
  if (!data) {
    vd::Log::Warning("SavePoseHelper '{}': no pose asset to write to '{}'", GetObject().Name(), file.string());
    return false;
  }
  std::error_code ec;
  // A bare file name has no parent, and there is no folder to make for it. The error_code form
  // does not throw; the caller gets the result of the write.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  return vd::WriteFileAtomic(file, ToJsonText(*data, iconPath));
}

bool SavePoseHelper::ReadFile(const std::filesystem::path& file) {
  CharacterPoseInfoSO* data = _data.Get();
  if (!data) {
    vd::Log::Warning("SavePoseHelper '{}': no pose asset to read '{}' into", GetObject().Name(), file.string());
    return false;
  }
  auto text = vd::ReadWholeFile(file);
  if (!text) {
    vd::Log::Warning("SavePoseHelper '{}': cannot read '{}'", GetObject().Name(), file.string());
    return false;
  }
  const nlohmann::json j = vd::ReadJson(*text).value;
  if (!j.is_object() || j.value("type", std::string()) != "CharacterPoseInfoSO") {
    vd::Log::Warning("SavePoseHelper '{}': '{}' is not a pose", GetObject().Name(), file.string());
    return false;
  }
  // Read into a scratch pose first, so that a broken file leaves the asset as it was.
  CharacterPoseInfoSO scratch;
  try {
    vd::LoadContext ctx(file.string(), &vd::Engine::Current().Assets());
    const vd::TypeInfo& type = CharacterPoseInfoSO::StaticType();
    for (auto& [key, value] : j.items()) {
      if (key == "type") continue;
      vd::LoadContext::Scope s(ctx, "field '" + key + "'");
      const vd::FieldInfo* f = type.FindField(key);
      // f is used further down, so this relies on Fail leaving by an exception, which the outer
      // catch turns into false.
      if (!f) ctx.Fail("unknown field of CharacterPoseInfoSO");
      if (key == "SprIcon") {
        // The icon of a pose saved since the last build is not drawn yet; the pose still reads.
        try {
          f->read(static_cast<vd::EngineObject*>(&scratch), value, ctx);
        } catch (const vd::LoadError& e) {
          vd::Log::Warning("SavePoseHelper '{}': {}", GetObject().Name(), e.what());
        }
        continue;
      }
      f->read(static_cast<vd::EngineObject*>(&scratch), value, ctx);
    }
  } catch (const std::exception& e) {
    vd::Log::Warning("SavePoseHelper '{}': {}", GetObject().Name(), e.what());
    return false;
  }
  // A field the file leaves out takes the scratch pose's default, not the asset's old value, so
  // nothing of an earlier pose lingers. A new field of the asset needs its line here too.
  data->SprIcon = scratch.SprIcon;
  data->PosRotInfos = std::move(scratch.PosRotInfos);
  data->IsPending = scratch.IsPending;
  return true;
}

}  // namespace game
