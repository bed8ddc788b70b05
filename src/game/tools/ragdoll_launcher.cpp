/*
 * Turns a fighter into a thrown rag doll and keeps a camera on it. The work is spread over the
 * component's life: the skin at creation, a delayed launch from the first frame, and the camera
 * after each frame. The current skin is looked up anew at every use, so no pointer is kept to a
 * skin that may be replaced.
 */
#include "game/tools/ragdoll_launcher.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/time/time.h"
#include "game/fighters/ragdoll_controller.h"

#include <cmath>

namespace game {

void RagdollLauncher::Describe(vd::TypeBuilder<RagdollLauncher>& t) {
  t.Field("_fighter", &RagdollLauncher::_fighter);
  t.Field("_skin", &RagdollLauncher::_skin);
  t.Field("_delay", &RagdollLauncher::_delay);
  t.Field("_force", &RagdollLauncher::_force);
  t.Field("_camera", &RagdollLauncher::_camera);
  t.Field("_cameraOffset", &RagdollLauncher::_cameraOffset);
  t.Method("Launch", &RagdollLauncher::Launch);
}
VD_REGISTER(RagdollLauncher)

void RagdollLauncher::OnCreate() {
  // Before any first frame, so that the fighter's own set-up finds its skin.
  Character* fighter = _fighter.Get();
  SkinController* skins = fighter ? fighter->GetComponentInChildren<SkinController>() : nullptr;
  if (skins) skins->Init(_skin);
}

// Launch is called by name, so the string has to match the one registered in Describe.
void RagdollLauncher::OnFirstFrame() { CallLater("Launch", _delay); }

void RagdollLauncher::Launch() {
  Character* fighter = _fighter.Get();
  CharacterSkin* skin = fighter ? fighter->CurrentSkin() : nullptr;
  RagdollController* ragdoll = skin ? skin->RagdollController() : nullptr;
  if (!ragdoll) {
    vd::Log::Warning("RagdollLauncher '{}': no fighter with a rag doll to throw", GetObject().Name());
    return;
  }
  ragdoll->SetActiveRagdoll(true);
  // The direction is brought to length 1, so `_force` alone sets the strength: 700 becomes about
  // (0, 313, 626).
  ragdoll->AddForce(glm::normalize(vd::Vec3(0, 1, 2)) * _force);
  _launched = true;
}

// Does not wait for the launch: the camera follows as soon as the skin has a root body.
void RagdollLauncher::OnAfterFrame() {
  vd::Transform* camera = _camera.Get();
  Character* fighter = _fighter.Get();
  CharacterSkin* skin = fighter ? fighter->CurrentSkin() : nullptr;
  vd::RigidBody* root = skin && skin->RagdollController() ? skin->RagdollController()->RootIK() : nullptr;
  if (!camera || !root) return;
  const vd::Vec3 target = root->Position();
  // An exponential step gives the same path at different frame rates. At 60 frames a second about
  // 6.4% of the distance is covered per frame, and two such frames make the 12.5% of one frame at
  // 30. A delta of 0 leaves the camera where it is.
  const float follow = 1.0f - std::exp(-4.0f * vd::Time::Delta());
  camera->SetPosition(camera->Position() + (target + _cameraOffset - camera->Position()) * follow);
  camera->LookAt(target);
}

}  // namespace game
