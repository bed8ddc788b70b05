/*
 * Takes the player's fighter through a duel by switching who poses the bones of the current skin.
 * The animator has them at first, Active gives them to the limb handles, StartRun records the pose
 * and gives them back to the animator for the run, and Fight stops the animator and loads the
 * recorded pose. On a launch Shot hands the skeleton to the rag doll, and OnFrame then watches for
 * it to come to rest. Results leave through EventManager::OnDuelEnd. The shop handlers share
 * _isShopOpen and the idle routine's handle.
 */
#include "game/fighters/player_controller.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "game/audio/sound_manager.h"
#include "game/core/event_manager.h"
#include "game/core/tag.h"
#include "game/data/data_manager.h"
#include "game/fighters/run_move.h"

#include <algorithm>
#include <cmath>

namespace game {

void PlayerController::Describe(vd::TypeBuilder<PlayerController>& t) {
  t.Field("_timeFightAfterRun", &PlayerController::_timeFightAfterRun);
  t.Field("_powerShot", &PlayerController::_powerShot);
  t.Method("ShowPose", &PlayerController::ShowPose);
  t.Method("StartRun", &PlayerController::StartRun);
  t.Method("Fight", &PlayerController::Fight);
  t.Method("Shot", &PlayerController::Shot);
}
VD_REGISTER(PlayerController)

void PlayerController::OnEnable() {
  EventManager::OnPlayerChangeSkin.Add(this, &PlayerController::OnPlayerChangeSkin);
  EventManager::OnOpenCloseShop.Add(this, &PlayerController::OnOpenCloseShop);
  EventManager::OnPlayerChangeWeapon.Add(this, &PlayerController::OnPlayerChangeWeapon);
}

// Takes off the same three object and method pairs that OnEnable added; a handler added there
// needs its Remove here too.
void PlayerController::OnDisable() {
  EventManager::OnPlayerChangeSkin.Remove(this, &PlayerController::OnPlayerChangeSkin);
  EventManager::OnOpenCloseShop.Remove(this, &PlayerController::OnOpenCloseShop);
  EventManager::OnPlayerChangeWeapon.Remove(this, &PlayerController::OnPlayerChangeWeapon);
}

namespace {

// Both helpers pass a null skin through as null, so one test at the call covers a missing skin and
// a missing part.
CharacterDummyPoint* HandlesOf(CharacterSkin* skin) { return skin ? skin->CharacterDummyPoint() : nullptr; }
vd::Animator* AnimatorOf(CharacterSkin* skin) { return skin ? skin->Animator() : nullptr; }

}  // namespace

// Runs again on each skin change, not just at the start. Without a data manager the blue skin is
// worn. The handles end up off, so they do not pose the skin until Active switches them on.
void PlayerController::Init() {
  if (SkinController* skins = _skinController.Get()) {
    TypeSkin selected = DataManager::I() ? DataManager::I()->SaveData().SkinSelected : TypeSkin::Blue;
    skins->Init(selected);
  }
  Character::Init();
  if (CharacterDummyPoint* handles = HandlesOf(_currentSkin.Get())) handles->SetActive(false);
}

void PlayerController::ShowPose() {
  if (vd::Animator* a = AnimatorOf(_currentSkin.Get())) a->SetTrigger("pose");
}

void PlayerController::Active() {
  if (CharacterDummyPoint* handles = HandlesOf(_currentSkin.Get())) handles->SetActive(true);
  // The handles alone pose the bones from now on.
  if (vd::Animator* a = AnimatorOf(_currentSkin.Get())) a->SetEnabled(false);
}

void PlayerController::StartRun() {
  CharacterSkin* skin = _currentSkin.Get();
  if (CharacterDummyPoint* handles = HandlesOf(skin)) handles->SetActive(false);
  // Must come before RunToFight, which switches the animator back on: once "run" plays, the bones
  // no longer hold the pose the player set, and Fight would load the wrong one.
  if (CharacterRig* rig = skin ? skin->CharacterRig() : nullptr) rig->Record();
  RunToFight(GetTransform(), skin, RunSide::Player, _posFight, _timeMoveToFight);
  // Not tied to this fighter: the game manager's kill-all at the scene's end takes it away.
  vd::tween::Call(
      _timeFightAfterRun, [] { EventManager::OnRunReachFight.Invoke(); },
      /*realTime=*/true);
}

// The animator goes off first, or it would write its run pose over the one loaded here.
void PlayerController::Fight() {
  CharacterSkin* skin = _currentSkin.Get();
  if (vd::Animator* a = AnimatorOf(skin)) a->SetEnabled(false);
  if (CharacterRig* rig = skin ? skin->CharacterRig() : nullptr) rig->Load();
}

void PlayerController::Die() {
  Character::Die();
  if (SoundManager* sound = SoundManager::I()) sound->PlaySFX(TypeSound::SFX_Break, GetTransform().Position());
  EventManager::OnDuelEnd.Invoke(/*won=*/false);
}

void PlayerController::Win() {
  // After a launch the rag doll lies where it came to rest.
  if (_isShot) {
    // Setting the flag is enough here: it ends the rest check in OnFrame and makes later trap
    // contacts harmless. Character::Win is left out for a launched fighter.
    _isWin = true;
    return;
  }
  Character::Win();
}

vd::Vec3 PlayerController::ShotForce(float power) const {
  const float t = std::clamp(power, 0.0f, 1.0f);
  const vd::Vec3 direction = glm::normalize(vd::Vec3(0, 1, 2));
  return direction * (_powerShot.x + t * (_powerShot.y - _powerShot.x));
}

void PlayerController::Shot(float power) {
  _isShot = true;
  CharacterSkin* skin = _currentSkin.Get();
  RagdollController* ragdoll = skin ? skin->RagdollController() : nullptr;
  if (!ragdoll) {
    vd::Log::Warning("PlayerController '{}': no rag doll to launch", GetObject().Name());
    return;
  }
  ragdoll->SetActiveRagdoll(true);
  ragdoll->AddForce(ShotForce(power));
  // Read by OnFrame, which skips its check while the fixed clock still shows this time.
  _shotStepTime = vd::Engine::Current().Clock().FixedTime();
}

// Reports the win once the rag doll's root is both below height 1 and slower than 1. Both tests
// are needed: at the top of a steep flight the speed can be small while the body is still high,
// and on the way past the ground it is low but fast.
void PlayerController::OnFrame() {
  if (vd::Time::Frame() % kRestCheckFrames != 0) return;
  if (_isWin || !_isShot) return;
  // The launch zeroes the bodies' speed and its force acts in the next physics step: until that
  // step the body would pass for one at rest where it stands.
  if (vd::Engine::Current().Clock().FixedTime() <= _shotStepTime) return;
  CharacterSkin* skin = _currentSkin.Get();
  RagdollController* ragdoll = skin ? skin->RagdollController() : nullptr;
  vd::RigidBody* root = ragdoll ? ragdoll->RootIK() : nullptr;
  if (!root) return;
  if (root->Position().y >= 1) return;
  if (glm::length(root->Velocity()) >= 1) return;
  EventManager::OnDuelEnd.Invoke(/*won=*/true);
}

void PlayerController::OnTriggerContact(vd::Collider& other) {
  if (!other.CompareTag(Tag::Trap)) return;
  // A fighter that has died or won is left alone: a trap must not break a winner.
  if (_isDie || _isWin) return;
  Die();
}

namespace {
TypeWeapon SelectedWeapon() {
  return DataManager::I() ? DataManager::I()->SaveData().WeaponSelected : TypeWeapon::Sword;
}
}  // namespace

void PlayerController::OnPlayerChangeSkin() {
  // Taken before Init, which may replace _currentSkin; afterwards the old skin could no longer be
  // reached to hide its weapons.
  CharacterSkin* before = _currentSkin.Get();
  Init();
  if (!_isShopOpen) return;
  CharacterSkin* after = _currentSkin.Get();
  if (before && before != after && before->CharacterWeapon()) before->CharacterWeapon()->HideAll();
  if (CharacterWeapon* weapons = after ? after->CharacterWeapon() : nullptr) weapons->Select(this, SelectedWeapon());
}

// Hides before selecting so that the previous set does not stay in the hands beside the new one.
// Unlike the skin change, this does not depend on the shop being open.
void PlayerController::OnPlayerChangeWeapon() {
  CharacterSkin* skin = _currentSkin.Get();
  CharacterWeapon* weapons = skin ? skin->CharacterWeapon() : nullptr;
  if (!weapons) return;
  weapons->HideAll();
  weapons->Select(this, SelectedWeapon());
}

void PlayerController::OnOpenCloseShop(bool b) {
  _isShopOpen = b;
  CharacterSkin* skin = _currentSkin.Get();
  CharacterWeapon* weapons = skin ? skin->CharacterWeapon() : nullptr;
  if (b) {
    if (weapons) weapons->Select(this, SelectedWeapon());
    // One loop at a time: a second opening would leave the first one running unseen.
    _coChangeAnimIdleAction.Stop();
    _coChangeAnimIdleAction = StartRoutine(IE_ChangeAnimIdeAction());
  } else {
    if (weapons) weapons->HideAll();
    _coChangeAnimIdleAction.Stop();
  }
}

// Never ends by itself; OnOpenCloseShop stops it through the handle. The skin is looked up on
// every pass, so one changed while the shop is open gets the next idle action. Passes are 2.5 to
// 7.5 seconds apart.
vd::Routine PlayerController::IE_ChangeAnimIdeAction() {
  while (true) {
    if (vd::Animator* a = AnimatorOf(_currentSkin.Get())) {
      a->SetInteger("idle_action_index", vd::Random::Range(0, 4));
      a->SetTrigger("idle_action");
    }
    co_await vd::WaitSeconds(vd::Random::Range(2.5f, 7.5f));
  }
}

}  // namespace game
