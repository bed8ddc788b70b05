// More small scene components: animator state-machine behaviours that set parameters,
// frame-by-frame sprites and texts, an icon that follows a text's length, a UI element that
// moves back and forth, visibility notifications and delayed static batching.
#pragma once

#include "engine/anim/state_behaviour.h"
#include "engine/core/math.h"
#include "engine/event/configured_event.h"
#include "engine/object/component.h"
#include "engine/tween/tween.h"

#include <string>
#include <vector>

namespace vd {
// Declarations are enough for the handles, pointers and references below; code that uses the
// objects includes their full headers.
class SpriteRenderer;
class Sprite;
class Text;
class Animator;
}  // namespace vd

namespace game {

class SBMRandomInt : public vd::StateBehaviour {
  VD_TYPE(SBMRandomInt, vd::StateBehaviour)
 public:
  static void Describe(vd::TypeBuilder<SBMRandomInt>& t);
  // Has to name an integer parameter of the animator, as it goes to SetInteger.
  std::string parameterName = "RandomInt";
  int minValue = 0;
  // Inclusive, like minValue.
  int maxValue = 1;
  void OnEnter(vd::Animator& animator) override;
};

class SBMSetTriggerAfterTime : public vd::StateBehaviour {
  VD_TYPE(SBMSetTriggerAfterTime, vd::StateBehaviour)
 public:
  static void Describe(vd::TypeBuilder<SBMSetTriggerAfterTime>& t);
  // Describe registers the field under this same spelling, so both have to change together.
  std::string _paramaterName;
  // The shortest delay in x and the longest in y, in seconds.
  vd::Vec2 _time{0};
  // Kept from OnEnter so that OnExit can cancel a trigger that has not fired yet.
  vd::TweenHandle _timer;
  void OnEnter(vd::Animator& animator) override;
  void OnExit(vd::Animator& animator) override;
};

class FrameByFrameSprite : public vd::Component {
  VD_TYPE(FrameByFrameSprite, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<FrameByFrameSprite>& t);
  vd::Ref<vd::SpriteRenderer> m_spriteRenderer;
  // Seconds per sprite at the least; changes happen only on physics steps, one sprite per step at
  // most.
  float m_timeWait = 0.1f;
  std::vector<vd::Ref<vd::Sprite>> m_sprites;
  bool IsVisible = false;
  // The sprite last chosen; it is advanced before it is shown.
  int m_index = 0;
  // Seconds left until the next sprite.
  float m_time = 0;

  vd::Vec3 Position() const { return GetTransform().Position(); }
  vd::SpriteRenderer* SpriteRenderer() const { return m_spriteRenderer.Get(); }
  // After OnCreate the renderer is not looked up again, so passing null leaves UpdateSprite
  // without effect.
  void SpriteRenderer(vd::SpriteRenderer* r) { m_spriteRenderer = vd::Ref<vd::SpriteRenderer>(r); }
  // Shows the sprite at m_index without advancing it or touching the wait.
  void UpdateSprite();

 protected:
  void OnCreate() override;
  void OnPhysicsStep() override;
};

class TextAnim : public vd::Component {
  VD_TYPE(TextAnim, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<TextAnim>& t);
  std::vector<std::string> _contents;
  float _timeInterval = 0;
  // Taken from the same object in OnCreate; not a configured field.
  vd::Ref<vd::Text> _tmp;
  // The entry to show next, already advanced while the routine waits.
  int _id = 0;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  vd::Routine IE_Anim();
};

class AlignIconByText : public vd::Component {
  VD_TYPE(AlignIconByText, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<AlignIconByText>& t);
  vd::Ref<vd::Text> _tmp;
  vd::Ref<vd::Transform> _icon;
  // Local x of the icon for a text of no characters.
  float _offsetStart = 0;
  // Distance the icon moves in x for each character, whatever its real width.
  float _spaceOneText = 0;
  void SetText(const std::string& str);
  void Test();
};

class AutoMoveUI : public vd::Component {
  VD_TYPE(AutoMoveUI, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<AutoMoveUI>& t);
  vd::Vec3 _posFrom{0};
  vd::Vec3 _posTo{0};
  // Seconds for one direction, from _posFrom to _posTo.
  float _timeMove = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class VisibleRenderEvent : public vd::Component {
  VD_TYPE(VisibleRenderEvent, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<VisibleRenderEvent>& t);
  // Invoked on a change to visible, and OnInvisible on the opposite change; either may be left
  // without targets.
  vd::ConfiguredEvent<> OnVisible;
  vd::ConfiguredEvent<> OnInvisible;

 protected:
  void OnVisibilityChanged(bool visible) override;
};

class StaticBatchingInStart : public vd::Component {
  VD_TYPE(StaticBatchingInStart, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<StaticBatchingInStart>& t);
  float _delayStart = 0;

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
