// FadeManager: covers and uncovers the game on fade requests by playing the fade image's
// animator state "FadeIn" (to opaque) or "FadeOut" (to clear). The authored states decide
// the colour and the length; the requested duration and colour are not used.
//
// ImageFader: moves the alpha of the image on its object toward a target over a time, in real
// time (a slowed or stopped game does not hold the screen black). While it covers anything, or
// is on its way to cover, the image is a pointer target and so blocks every press below it.
//
// FadeImageState: an animator state behaviour that, on entering its state, sends the fader on
// the animator's object to its alpha; the fade controller's "FadeIn", "FadeOut" and default
// states carry one each.
#pragma once

#include "engine/anim/animator.h"
#include "engine/anim/state_behaviour.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/ui/image.h"
#include "game/core/event_channels.h"

namespace game {

class FadeManager : public vd::Component {
  VD_TYPE(FadeManager, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<FadeManager>& t);

  void InitiateFade(bool fadeIn, float duration, vd::Color desiredColor);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  vd::Ref<FadeChannelSO> _fadeChannelSO;
  vd::Ref<vd::Animator> _animator;
};

class ImageFader : public vd::Component {
  VD_TYPE(ImageFader, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ImageFader>& t) { (void)t; }

  void FadeTo(float alpha, float seconds);
  // Covering (partly or on its way to), and so blocking the pointer.
  bool IsCovering() const;
  float Target() const { return _target; }

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  void Apply(float alpha);
  vd::Ref<vd::Image> _image;
  float _from = 0;
  float _target = 0;
  float _seconds = 0;
  float _elapsed = 0;
  bool _moving = false;
};

class FadeImageState : public vd::StateBehaviour {
  VD_TYPE(FadeImageState, vd::StateBehaviour)
 public:
  static void Describe(vd::TypeBuilder<FadeImageState>& t);
  void OnEnter(vd::Animator& animator) override;

 private:
  float _alpha = 0;
  float _seconds = 0.5f;
};

}  // namespace game
