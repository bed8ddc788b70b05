/*
 * Carries a fade request from the channel to the image in stages: InitiateFade plays an animator
 * state, that state's FadeImageState calls ImageFader::FadeTo, and OnFrame then moves the alpha
 * until the target is reached. FadeManager listens only while enabled.
 */
#include "game/gameflow/fade_manager.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/time/time.h"

#include <algorithm>

namespace game {

void FadeManager::Describe(vd::TypeBuilder<FadeManager>& t) {
  t.Field("_fadeChannelSO", &FadeManager::_fadeChannelSO);
  t.Field("_animator", &FadeManager::_animator);
}
VD_REGISTER(FadeManager)

void FadeManager::OnEnable() {
  if (FadeChannelSO* c = _fadeChannelSO.Get()) c->OnEventRaised.Add(this, &FadeManager::InitiateFade);
}

void FadeManager::OnDisable() {
  if (FadeChannelSO* c = _fadeChannelSO.Get()) c->OnEventRaised.Remove(this, &FadeManager::InitiateFade);
}

void FadeManager::InitiateFade(bool fadeIn, float /*duration*/, vd::Color /*desiredColor*/) {
  vd::Animator* animator = _animator.Get();
  if (!animator) {
    vd::Log::Warning("FadeManager '{}': no animator to fade with", GetObject().Name());
    return;
  }
  animator->Play(fadeIn ? "FadeIn" : "FadeOut");
}

void ImageFader::OnCreate() { _image = vd::Ref<vd::Image>(GetComponent<vd::Image>()); }

void ImageFader::FadeTo(float alpha, float seconds) {
  vd::Image* image = _image.Get();
  if (!image) {
    vd::Log::Warning("ImageFader '{}': no image on its object", GetObject().Name());
    return;
  }
  // Starting from the present alpha lets a new request take over a running fade without a jump.
  _from = image->Alpha();
  _target = std::clamp(alpha, 0.0f, 1.0f);
  _seconds = std::max(0.0f, seconds);
  _elapsed = 0;
  _moving = true;
  // A zero length is applied at once, which also keeps OnFrame from dividing by zero.
  if (_seconds <= 0) {
    Apply(_target);
    _moving = false;
    return;
  }
  // The pointer is blocked from the first frame of covering.
  image->SetRaycastTarget(IsCovering());
}

bool ImageFader::IsCovering() const {
  const vd::Image* image = _image.Get();
  // While uncovering, the target is already 0 but the remaining alpha keeps this true until the
  // image is clear.
  return _target > 0 || (image && image->Alpha() > 0);
}

void ImageFader::OnFrame() {
  if (!_moving) return;
  _elapsed += vd::Time::UnscaledDelta();
  // Going from 0 to 1 over 0.5 s, 0.125 s elapsed gives t = 0.25 and alpha 0.25. The cap stops a
  // long frame from overshooting.
  float t = std::min(1.0f, _elapsed / _seconds);
  Apply(_from + (_target - _from) * t);
  if (t >= 1) _moving = false;
}

void ImageFader::Apply(float alpha) {
  vd::Image* image = _image.Get();
  if (!image) return;
  // Alpha goes first because IsCovering reads it back from the image.
  image->SetAlpha(alpha);
  image->SetRaycastTarget(IsCovering());
}

VD_REGISTER(ImageFader)

void FadeImageState::Describe(vd::TypeBuilder<FadeImageState>& t) {
  t.Field("_alpha", &FadeImageState::_alpha);
  t.Field("_seconds", &FadeImageState::_seconds);
}
VD_REGISTER(FadeImageState)

void FadeImageState::OnEnter(vd::Animator& animator) {
  if (ImageFader* fader = animator.GetComponent<ImageFader>()) {
    fader->FadeTo(_alpha, _seconds);
  } else {
    vd::Log::Warning("FadeImageState: the animator's object '{}' has no ImageFader", animator.GetObject().Name());
  }
}

}  // namespace game
