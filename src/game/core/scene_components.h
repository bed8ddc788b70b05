// Small single-purpose components that scenes attach to objects: pulsing and shaking buttons,
// constant movement and rotation, timed showing, hiding and destruction, a delayed sound.
// No code refers to them; their public operations are for scene bindings.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"
#include "engine/tween/tween.h"

namespace game {

class UIScaleButton : public vd::Component {
  VD_TYPE(UIScaleButton, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIScaleButton>& t);
  // The far end of the pulse, passed to ScaleTo; 1.05 is 5 percent above a scale of 1.
  vd::Vec3 _valueScale{1.05f, 1.05f, 1.05f};
  // Seconds for one direction; a full pulse out and back takes twice as long.
  float _time = 1;
  vd::Ease _ease = vd::Ease::Linear;

 protected:
  void OnFirstFrame() override;
  void OnDisable() override;
};

class UIShakeButton : public vd::Component {
  VD_TYPE(UIShakeButton, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UIShakeButton>& t);
  vd::Vec3 _shakingRotation{0};
  int _numLoopPerShake = 3;
  float _duration = 0.15f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// The axes in which AutoMove and AutoRotate read their direction. Both test for World only and
// treat any other value as Self.
VD_ENUM(MoveSpace, int, World, Self)

class AutoMove : public vd::Component {
  VD_TYPE(AutoMove, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<AutoMove>& t);
  // Multiplied by _speed without normalizing, so a longer vector moves faster.
  vd::Vec3 _dir{0};
  float _speed = 0;
  MoveSpace _space = MoveSpace::World;

 protected:
  void OnFrame() override;
};

class AutoRotate : public vd::Component {
  VD_TYPE(AutoRotate, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<AutoRotate>& t);
  bool _isRandomDir = false;
  // Read only when _isRandomDir is set, as the other end of the range to _dirRotate.
  vd::Vec3 _dirRandom{0};
  vd::Vec3 _dirRotate{0};
  float _speedRotate = 0;
  MoveSpace _space = MoveSpace::World;
  // x and y are the two ends of a random amount added to _speedRotate, not two axes.
  vd::Vec2 _randomSpeedAdd{0};
  vd::Ref<vd::Transform> _transform;
  // Settled together with _dir in OnFirstFrame; later changes to _speedRotate or _dirRotate have
  // no effect on the rotation.
  float _speed = 0;
  vd::Vec3 _dir{0};

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
};

class DestroyByTime : public vd::Component {
  VD_TYPE(DestroyByTime, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<DestroyByTime>& t);
  // Seconds, counted from the first frame of this component rather than from its creation.
  float _timeDelay = 0;

 protected:
  void OnFirstFrame() override;
};

class FollowTransformY : public vd::Component {
  VD_TYPE(FollowTransformY, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<FollowTransformY>& t);
  vd::Ref<vd::Transform> _target;
  // Holds all three axes of the distance to the target, but only y is used.
  vd::Vec3 _offset{0};
  // True from the delayed measurement until the component is disabled; OnAfterFrame does nothing
  // while it is false.
  bool _isActive = false;
  void OnEnableDelay();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterFrame() override;
};

class HideByTime : public vd::Component {
  VD_TYPE(HideByTime, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<HideByTime>& t);
  float _timeHide = 0;
  void HideObject();

 protected:
  void OnEnable() override;
};

class HideByTouchScreen : public vd::Component {
  VD_TYPE(HideByTouchScreen, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<HideByTouchScreen>& t);
  float _timeCheckAfterEnable = 1.5f;
  // Game time of the latest enable, from which _timeCheckAfterEnable is counted.
  double _timeActive = 0;

 protected:
  void OnEnable() override;
  void OnFrame() override;
};

class ShowInTime : public vd::Component {
  VD_TYPE(ShowInTime, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ShowInTime>& t);
  // The latest hide routine, kept so that the next Show can stop it.
  vd::RoutineHandle _showRoutine;
  // Shows the object and hides it again `time` seconds after the last call.
  void Show(float time);

 private:
  vd::Routine IE_Hide(float time);
};

class PlaySoundFX : public vd::Component {
  VD_TYPE(PlaySoundFX, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<PlaySoundFX>& t);
  // May be left empty; PlayAudio then looks for a source on the same object.
  vd::Ref<vd::AudioSource> _audioSource;
  float _delayTime = 0;
  void PlayAudio();

 protected:
  void OnEnable() override;
};

}  // namespace game
