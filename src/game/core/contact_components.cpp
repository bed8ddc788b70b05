/*
 * The two components share no state: one filters physics contacts by tag before it invokes its
 * configured event, the other looks up its rigid body in OnCreate and pushes it in OnFirstFrame.
 */
#include "game/core/contact_components.h"

#include "engine/core/random.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/core/tag.h"

namespace game {

void CheckTriggerWithPlayer::Describe(vd::TypeBuilder<CheckTriggerWithPlayer>& t) {
  t.Field("OnTriggerWithPlayer", &CheckTriggerWithPlayer::OnTriggerWithPlayer);
}
VD_REGISTER(CheckTriggerWithPlayer)

void CheckTriggerWithPlayer::OnTriggerContact(vd::Collider& other) {
  if (other.GetObject().CompareTag(Tag::Player) && OnTriggerWithPlayer.HasTargets()) OnTriggerWithPlayer.Invoke();
}

void AddRandomForceAtStart::Describe(vd::TypeBuilder<AddRandomForceAtStart>& t) {
  t.Field("_dirRandom1", &AddRandomForceAtStart::_dirRandom1);
  t.Field("_dirRandom2", &AddRandomForceAtStart::_dirRandom2);
  t.Field("_forceValue", &AddRandomForceAtStart::_forceValue);
}
VD_REGISTER(AddRandomForceAtStart)

void AddRandomForceAtStart::OnCreate() { _rigidbody = vd::Ref<vd::RigidBody>(GetComponent<vd::RigidBody>()); }

void AddRandomForceAtStart::OnFirstFrame() {
  // A braced list is evaluated left to right, so the draws come in the order x, y, z. Corners (-1,
  // 0, 0) and (1, 0, 0) give a push along x, one way or the other.
  vd::Vec3 dir{vd::Random::Range(_dirRandom1.x, _dirRandom2.x), vd::Random::Range(_dirRandom1.y, _dirRandom2.y),
               vd::Random::Range(_dirRandom1.z, _dirRandom2.z)};
  // Normalizing leaves the strength to _forceValue. The threshold covers a draw of almost no
  // length, as from two zero corners.
  dir = vd::math::SafeNormalize(dir, 0.00001f);
  if (_rigidbody) _rigidbody->AddForce(dir * _forceValue, vd::ForceMode::Continuous);
}

}  // namespace game
