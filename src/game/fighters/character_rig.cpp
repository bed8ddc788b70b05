/*
 * Blends the bones of a fighter into a pose, either the one kept by the last Record or one from a
 * pose asset. Both Load methods start a tween from 0 to 1 and return at once; each tween step then
 * moves the bones through their CharacterIK. Record has to come before the Load without a pose,
 * which has nothing else to return to. Init_Editor fills the bone list that all of this walks
 * through.
 */
#include "game/fighters/character_rig.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/tween/tween.h"
#include "game/core/object_utils.h"

#include <algorithm>

namespace game {

void CharacterRig::Describe(vd::TypeBuilder<CharacterRig>& t) {
  t.Field("_characterIKs", &CharacterRig::_characterIKs);
}
VD_REGISTER(CharacterRig)

void CharacterRig::Record() {
  for (auto& ik : _characterIKs) {
    if (ik) ik->Record();
  }
}

void CharacterRig::Load() {
  // The tween can outlive the rig, so the step holds a reference and checks it each time instead
  // of using `this`.
  vd::Ref<CharacterRig> self(this);
  // No target: killing the fighter's own animations leaves the blend running.
  vd::tween::Float(0.0f, 1.0f, kBlendSeconds, [self](float v) {
    if (CharacterRig* rig = self.Get()) rig->BlendToRecorded(v);
  });
}

void CharacterRig::Load(CharacterPoseInfoSO* pose) {
  if (!pose) {
    vd::Log::Warning("CharacterRig '{}': no pose to blend into", GetObject().Name());
    return;
  }
  if (pose->PosRotInfos.size() < _characterIKs.size()) {
    vd::Log::Warning("CharacterRig '{}': pose '{}' has {} entries for {} bones; the bones past them keep their pose",
                     GetObject().Name(), pose->Path(), pose->PosRotInfos.size(), _characterIKs.size());
  }
  vd::Ref<CharacterRig> self(this);
  vd::Ref<CharacterPoseInfoSO> data(pose);
  vd::tween::Float(0.0f, 1.0f, kBlendSeconds, [self, data](float v) {
    CharacterRig* rig = self.Get();
    CharacterPoseInfoSO* p = data.Get();
    if (rig && p) rig->BlendToPose(*p, v);
  });
}

void CharacterRig::BlendToRecorded(float v) {
  for (auto& ik : _characterIKs) {
    if (!ik) continue;
    // v is a share of the way still left, not of the whole way, so the steps add up: after v = 0.2
    // and then v = 0.5, 0.8 * 0.5 = 0.4 of the way remains. The last step, v = 1, lands on the
    // target.
    ik->LoadPos(v);
    ik->LoadRot(v);
  }
}

void CharacterRig::BlendToPose(const CharacterPoseInfoSO& pose, float v) {
  // The pose is read again on every step; a short one moves the bones it has.
  const size_t n = std::min(_characterIKs.size(), pose.PosRotInfos.size());
  // Bones and pose entries are paired by index alone, so a change in the order of the bone list
  // sends entries to other bones. With 12 bones and 10 entries, bones 10 and 11 are left alone.
  for (size_t i = 0; i < n; ++i) {
    CharacterIK* ik = _characterIKs[i].Get();
    if (!ik) continue;
    ik->LoadRot(pose.PosRotInfos[i].Rot, v);
    ik->LoadPos(pose.PosRotInfos[i].Pos, v);
  }
}

void CharacterRig::Init_Editor() {
  vd::Transform& root = GetTransform();
  // Children are pushed in reverse so that the first one is popped first. For A with child A1,
  // followed by B, the visit runs A, A1, B.
  std::vector<vd::Transform*> stack(root.Children().rbegin(), root.Children().rend());
  while (!stack.empty()) {
    vd::Transform* t = stack.back();
    stack.pop_back();
    vd::SceneObject& o = t->GetObject();
    // Skipping an inactive object also skips everything below it, as its children are never
    // pushed.
    if (!o.ActiveInHierarchy()) continue;
    ObjectUtils::GetOrAddComponent<CharacterIK>(&o);
    for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it) stack.push_back(*it);
  }
  // The list is rebuilt from nothing, so running this again adds no bone twice.
  _characterIKs.clear();
  for (CharacterIK* ik : GetObject().GetComponentsInChildren<CharacterIK>()) _characterIKs.emplace_back(ik);
}

}  // namespace game
