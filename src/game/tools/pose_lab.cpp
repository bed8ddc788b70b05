/*
 * Runs a pose editor on the scene's fighter: it stops the animator, shows the limb handles and
 * saves or loads the rig's pose as a JSON file. OnFirstFrame makes the pose asset and, if the
 * scene gave none, the recorder, which SavePose and LoadPose both need. SelectSkin carries the
 * pose over to the new skin, and HoldStill gives the recorder that skin's rig, which later saves
 * and loads work on. Results go to _status, which the overlay shows.
 */
#include "game/tools/pose_lab.h"

#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/serial/codec.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <set>

namespace game {
namespace {

constexpr const char* kPoseFolder = "assets/poses/";

// The name becomes part of a file path, so dots, slashes and spaces are refused: "kick_2" passes,
// "a/b" and an empty name do not. The lambda takes unsigned char because isalnum is undefined for
// negative values.
bool IsPoseName(const std::string& name) {
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

}  // namespace

void PoseLab::Describe(vd::TypeBuilder<PoseLab>& t) {
  t.Field("_fighter", &PoseLab::_fighter);
  t.Field("_recorder", &PoseLab::_recorder);
  t.Field("_skin", &PoseLab::_skin);
  t.Field("_startPose", &PoseLab::_startPose);
  // Ahead of the fighter's own first frame, which then finds its skin switched on.
  t.Rank(-10);
}
VD_REGISTER(PoseLab)

void PoseLab::OnFirstFrame() {
  _pose = vd::Ref<CharacterPoseInfoSO>(vd::Engine::Current().Assets().Create<CharacterPoseInfoSO>("PoseLab"));
  if (!_recorder) _recorder = vd::Ref<SavePoseHelper>(GetObject().AddComponent<SavePoseHelper>());
  // The recorder must exist by now, as HoldStill gives it the rig without which LoadPose refuses.
  // The handles wait until the start pose is in place, because they are centred on where the hip
  // stands.
  SelectSkin(_skin, false);
  if (!_startPose.empty()) LoadPose(_startPose);
  ShowHandles();
}

bool PoseLab::HandlesShown() const {
  Character* fighter = _fighter.Get();
  CharacterSkin* skin = fighter ? fighter->CurrentSkin() : nullptr;
  return skin && skin->CharacterDummyPoint() && skin->CharacterDummyPoint()->GetObject().ActiveSelf();
}

void PoseLab::ShowHandles() {
  Character* fighter = _fighter.Get();
  CharacterSkin* skin = fighter ? fighter->CurrentSkin() : nullptr;
  game::CharacterDummyPoint* handles = skin ? skin->CharacterDummyPoint() : nullptr;
  if (!handles) {
    vd::Log::Warning("PoseLab: the skin has no limb handles");
    return;
  }
  // The hip's box is centred where the hip stands now.
  handles->SetActive(false);
  handles->SetActive(true);
}

void PoseLab::HoldStill() {
  Character* fighter = _fighter.Get();
  CharacterSkin* skin = fighter ? fighter->CurrentSkin() : nullptr;
  if (!skin) return;
  // A running animator would write over the pose being edited.
  if (vd::Animator* a = skin->Animator()) a->SetEnabled(false);
  if (SavePoseHelper* r = _recorder.Get()) r->SetRig(skin->CharacterRig());
}

void PoseLab::SelectSkin(TypeSkin skin) { SelectSkin(skin, true); }

void PoseLab::SelectSkin(TypeSkin skin, bool handles) {
  Character* fighter = _fighter.Get();
  SkinController* skins = fighter ? fighter->GetSkinController() : nullptr;
  if (!skins) {
    _status = "no fighter with skins";
    vd::Log::Warning("PoseLab: {}", _status);
    return;
  }
  // The new skin takes the pose the old one had.
  CharacterRig* oldRig = fighter->CurrentSkin() ? fighter->CurrentSkin()->CharacterRig() : nullptr;
  // Copied out before Init switches the skin, so the old stance is at hand for the new rig.
  std::vector<std::pair<vd::Vec3, vd::Quat>> pose;
  if (oldRig) {
    for (auto& ik : oldRig->CharacterIKs()) {
      if (ik) pose.push_back({ik->GetTransform().LocalPosition(), ik->GetTransform().LocalRotation()});
    }
  }
  // On failure _skin is left alone, so the combo box goes on naming the previous skin.
  if (!skins->Init(skin)) {
    _status = "no skin " + vd::EnumName(skin);
    return;
  }
  _skin = skin;
  fighter->Init();
  // Has to follow the switch: it reads the current skin to stop the right animator and hand over
  // the right rig.
  HoldStill();
  CharacterRig* rig = fighter->CurrentSkin() ? fighter->CurrentSkin()->CharacterRig() : nullptr;
  // Limbs are matched by index, so rigs of different size share nothing: 5 recorded limbs against
  // 6 slots copies none. The same rig again needs no copy.
  if (rig && rig != oldRig && pose.size() == rig->CharacterIKs().size()) {
    for (size_t i = 0; i < pose.size(); ++i) {
      if (!rig->CharacterIKs()[i]) continue;
      rig->CharacterIKs()[i]->GetTransform().SetLocalPositionAndRotation(pose[i].first, pose[i].second);
    }
  }
  if (handles) ShowHandles();
  _status = "skin " + vd::EnumName(skin);
}

std::filesystem::path PoseLab::PoseFile(const std::string& name) const {
  const std::string path = kPoseFolder + name + ".json";
  vd::AssetStore& assets = vd::Engine::Current().Assets();
  // A pose that exists is written back where it was found. A new one goes to the first content
  // folder, or to a path relative to the working directory if there is none.
  if (auto existing = assets.Resolve(path)) return *existing;
  return assets.ContentDirs().empty() ? std::filesystem::path(path) : assets.ContentDirs().front() / path;
}

bool PoseLab::SavePose(const std::string& name) {
  SavePoseHelper* recorder = _recorder.Get();
  if (!IsPoseName(name) || !recorder || !recorder->Rig() || !_pose) {
    _status = "cannot save '" + name + "'";
    vd::Log::Warning("PoseLab: {}", _status);
    return false;
  }
  // One _pose asset serves each save and load, so its icon is dropped here; WriteFile below gets a
  // picture path made from this pose's name.
  _pose->SprIcon.Reset();
  recorder->SetData(_pose.Get());
  recorder->Save();
  const auto file = PoseFile(name);
  if (!recorder->WriteFile(file, "sprites/poses/" + name + ".png")) {
    _status = "could not write " + file.string();
    return false;
  }
  _status = "saved " + file.string();
  vd::Log::Info("PoseLab: {}", _status);
  return true;
}

bool PoseLab::LoadPose(const std::string& name) {
  SavePoseHelper* recorder = _recorder.Get();
  if (!IsPoseName(name) || !recorder || !recorder->Rig() || !_pose) {
    _status = "cannot load '" + name + "'";
    vd::Log::Warning("PoseLab: {}", _status);
    return false;
  }
  recorder->SetData(_pose.Get());
  const auto file = PoseFile(name);
  if (!recorder->ReadFile(file)) {
    _status = "could not read " + file.string();
    return false;
  }
  recorder->Load();
  // The loaded pose may have moved the hip, so handles in view are centred again; hidden ones stay
  // hidden.
  if (_pose && HandlesShown()) ShowHandles();
  _nameBuffer = name;
  _status = "loaded " + name;
  return true;
}

std::vector<std::string> PoseLab::PoseNames() const {
  // A set, so a name found in two content folders is listed once, and the list comes out sorted.
  std::set<std::string> names;
  for (const auto& dir : vd::Engine::Current().Assets().ContentDirs()) {
    std::error_code ec;
    // With the error_code forms a missing folder sets ec and ends the loop instead of throwing.
    for (auto it = std::filesystem::directory_iterator(dir / kPoseFolder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
      if (it->path().extension() == ".json") names.insert(it->path().stem().string());
    }
  }
  return {names.begin(), names.end()};
}

void PoseLab::OnOverlay() {
  // Below the fighter, out of its way.
  const float height = ImGui::GetIO().DisplaySize.y;
  // At a height of 720 the window starts at 410 and ends at 710, 10 above the bottom edge; a very
  // low screen gets 10.
  ImGui::SetNextWindowPos(ImVec2(10, std::max(10.0f, height - 310)), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(250, 300), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Pose lab")) {
    ImGui::End();
    return;
  }
  const std::string current = vd::EnumName(_skin);
  if (ImGui::BeginCombo("Skin", current.c_str())) {
    for (TypeSkin t : vd::EnumValues<TypeSkin>()) {
      const std::string n = vd::EnumName(t);
      if (ImGui::Selectable(n.c_str(), t == _skin)) SelectSkin(t);
    }
    ImGui::EndCombo();
  }
  std::array<char, 64> buffer{};
  // At most 63 characters are copied into the zeroed buffer, so the last byte stays as terminator.
  std::strncpy(buffer.data(), _nameBuffer.c_str(), buffer.size() - 1);
  if (ImGui::InputText("Pose", buffer.data(), buffer.size())) _nameBuffer = buffer.data();
  if (ImGui::Button("Save")) SavePose(_nameBuffer);
  ImGui::SameLine();
  if (ImGui::Button("Load")) LoadPose(_nameBuffer);
  ImGui::Separator();
  // EndListBox belongs inside the if, unlike End, which ImGui wants in either case.
  if (ImGui::BeginListBox("##poses", ImVec2(-1, 140))) {
    // The folders are read on each drawn frame, so a pose just saved appears without a refresh.
    for (const std::string& n : PoseNames()) {
      if (ImGui::Selectable(n.c_str(), n == _nameBuffer)) _nameBuffer = n;
    }
    ImGui::EndListBox();
  }
  // Passed through "%s" because the status holds file names, where a percent sign would be taken
  // as a format.
  ImGui::TextWrapped("%s", _status.c_str());
  ImGui::End();
}

}  // namespace game
