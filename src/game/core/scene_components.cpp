/*
 * Drives small scene components: looping tweens, steady movement and rotation, following a height,
 * timed hiding or destruction, and a delayed sound. Describe registers the configurable fields and
 * the methods reached by name; the strings given to CallLater repeat those names, so the two must
 * change together. Delays and tweens start at enable or at the first frame, and steady movement is
 * scaled by the frame time so that its pace does not depend on the frame rate.
 */
#include "game/core/scene_components.h"

#include "engine/app/engine.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/time/time.h"
#include "game/data/data_manager.h"

namespace game {

// --- interface animations ---------------------------------------------------------------------

void UIScaleButton::Describe(vd::TypeBuilder<UIScaleButton>& t) {
  t.Field("_valueScale", &UIScaleButton::_valueScale);
  t.Field("_time", &UIScaleButton::_time);
  t.Field("_ease", &UIScaleButton::_ease);
}
VD_REGISTER(UIScaleButton)

void UIScaleButton::OnFirstFrame() {
  vd::tween::ScaleTo(&GetTransform(), _valueScale, _time,
                     {.ease = _ease, .loops = vd::TweenSettings::kEndless, .loopMode = vd::LoopMode::BackAndForth});
}

// The tween loops without end, so it has to be killed here or it would go on changing the
// transform.
void UIScaleButton::OnDisable() { vd::tween::KillTarget(&GetTransform()); }

void UIShakeButton::Describe(vd::TypeBuilder<UIShakeButton>& t) {
  t.Field("_shakingRotation", &UIShakeButton::_shakingRotation);
  t.Field("_numLoopPerShake", &UIShakeButton::_numLoopPerShake);
  t.Field("_duration", &UIShakeButton::_duration);
}
VD_REGISTER(UIShakeButton)

void UIShakeButton::OnEnable() {
  vd::tween::ShakeRotation(&GetTransform(), _duration, _shakingRotation, 10, 90, true,
                           {.loops = _numLoopPerShake, .loopMode = vd::LoopMode::BackAndForth});
}

void UIShakeButton::OnDisable() { vd::tween::KillTarget(&GetTransform()); }

// --- movement ---------------------------------------------------------------------------------

void AutoMove::Describe(vd::TypeBuilder<AutoMove>& t) {
  t.Field("_dir", &AutoMove::_dir);
  t.Field("_speed", &AutoMove::_speed);
  t.Field("_space", &AutoMove::_space);
}
VD_REGISTER(AutoMove)

void AutoMove::OnFrame() {
  // _dir is not normalised, so its length counts too: (2, 0, 0) at speed 3 moves 6 units a second,
  // 0.12 in a frame of 0.02 s.
  GetTransform().Translate(_dir * _speed * vd::Time::Delta(),
                           _space == MoveSpace::World ? vd::Space::World : vd::Space::Self);
}

void AutoRotate::Describe(vd::TypeBuilder<AutoRotate>& t) {
  t.Field("_isRandomDir", &AutoRotate::_isRandomDir);
  t.Field("_dirRandom", &AutoRotate::_dirRandom);
  t.Field("_dirRotate", &AutoRotate::_dirRotate);
  t.Field("_speedRotate", &AutoRotate::_speedRotate);
  t.Field("_space", &AutoRotate::_space);
  t.Field("_randomSpeedAdd", &AutoRotate::_randomSpeedAdd);
}
VD_REGISTER(AutoRotate)

void AutoRotate::OnCreate() { _transform = vd::Ref<vd::Transform>(&GetTransform()); }

// Direction and speed are drawn once and kept for OnFrame. The instance id gives objects that
// start in the same millisecond different seeds.
void AutoRotate::OnFirstFrame() {
  // Reseeding the shared generator shifts every later draw of the game.
  vd::Random::Seed(GetObject().InstanceId() + vd::DeviceClock::Now().millisecond);
  if (_isRandomDir) {
    // _dirRotate serves as the other end of the range on each axis: y values of -1 and 1 give a y
    // between them.
    _dir = {vd::Random::Range(_dirRandom.x, _dirRotate.x), vd::Random::Range(_dirRandom.y, _dirRotate.y),
            vd::Random::Range(_dirRandom.z, _dirRotate.z)};
  } else {
    _dir = _dirRotate;
  }
  // The x and y here are bounds, not axes: 90 with (-10, 10) gives a speed between 80 and 100.
  _speed = _speedRotate + vd::Random::Range(_randomSpeedAdd.x, _randomSpeedAdd.y);
}

void AutoRotate::OnFrame() {
  if (!_transform) return;
  _transform->Rotate(_dir * _speed * vd::Time::Delta(),
                     _space == MoveSpace::World ? vd::Space::World : vd::Space::Self);
}

void FollowTransformY::Describe(vd::TypeBuilder<FollowTransformY>& t) {
  t.Field("_target", &FollowTransformY::_target);
  t.Method("OnEnableDelay", &FollowTransformY::OnEnableDelay);
}
VD_REGISTER(FollowTransformY)

void FollowTransformY::OnEnable() { CallLater("OnEnableDelay", 0.1f); }

void FollowTransformY::OnEnableDelay() {
  _isActive = true;
  // Measured once per enable, after the delay: a target at height 5 and an object at 2 give 3, so
  // when the target rises to 7 the object goes to 4.
  if (_target) _offset = _target->Position() - GetTransform().Position();
}

// Keeps OnAfterFrame from using the old offset between the next enable and its delayed
// measurement.
void FollowTransformY::OnDisable() { _isActive = false; }

void FollowTransformY::OnAfterFrame() {
  if (!_isActive || !_target) return;
  vd::Vec3 p = GetTransform().Position();
  GetTransform().SetPosition({p.x, _target->Position().y - _offset.y, p.z});
}

// --- timed showing, hiding and destruction ------------------------------------------------------

void DestroyByTime::Describe(vd::TypeBuilder<DestroyByTime>& t) { t.Field("_timeDelay", &DestroyByTime::_timeDelay); }
VD_REGISTER(DestroyByTime)

void DestroyByTime::OnFirstFrame() { vd::DestroyAfter(&GetObject(), _timeDelay); }

void HideByTime::Describe(vd::TypeBuilder<HideByTime>& t) {
  t.Field("_timeHide", &HideByTime::_timeHide);
  t.Method("HideObject", &HideByTime::HideObject);
}
VD_REGISTER(HideByTime)

void HideByTime::OnEnable() { CallLater("HideObject", _timeHide); }
void HideByTime::HideObject() { GetObject().SetActive(false); }

void HideByTouchScreen::Describe(vd::TypeBuilder<HideByTouchScreen>& t) {
  t.Field("_timeCheckAfterEnable", &HideByTouchScreen::_timeCheckAfterEnable);
}
VD_REGISTER(HideByTouchScreen)

void HideByTouchScreen::OnEnable() { _timeActive = vd::Time::Now(); }

void HideByTouchScreen::OnFrame() {
  // Holding counts, not just pressing: a finger down since before the enable hides the object as
  // soon as the wait is over. Enabled at 10 s with a wait of 0.5, it can vanish after 10.5.
  if (vd::Engine::Current().GetInput().PrimaryPointerHeld() && vd::Time::Now() > _timeActive + _timeCheckAfterEnable) {
    GetObject().SetActive(false);
  }
}

void ShowInTime::Describe(vd::TypeBuilder<ShowInTime>& t) { t.Method("Show", &ShowInTime::Show); }
VD_REGISTER(ShowInTime)

void ShowInTime::Show(float time) {
  // An earlier hide still pending would cut this showing short: Show(5) called again after 3 s
  // must last until 8, not 5.
  if (_showRoutine) StopRoutine(_showRoutine);
  GetObject().SetActive(true);
  _showRoutine = StartRoutine(IE_Hide(time));
}

vd::Routine ShowInTime::IE_Hide(float time) {
  co_await vd::WaitSeconds(time);
  GetObject().SetActive(false);
}

// --- sound ------------------------------------------------------------------------------------

void PlaySoundFX::Describe(vd::TypeBuilder<PlaySoundFX>& t) {
  t.Field("_audioSource", &PlaySoundFX::_audioSource);
  t.Field("_delayTime", &PlaySoundFX::_delayTime);
  t.Method("PlayAudio", &PlaySoundFX::PlayAudio);
}
VD_REGISTER(PlaySoundFX)

void PlaySoundFX::OnEnable() { CallLater("PlayAudio", _delayTime); }

void PlaySoundFX::PlayAudio() {
  if (!_audioSource) _audioSource = vd::Ref<vd::AudioSource>(GetComponent<vd::AudioSource>());
  // The sound setting is read when the delay ends, not at enable; without a data manager nothing
  // plays.
  if (_audioSource && DataManager::I() && DataManager::I()->SaveData().IsSound) _audioSource->Play();
}

}  // namespace game
