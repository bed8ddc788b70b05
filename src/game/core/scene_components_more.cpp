/*
 * Varies animations and moves simple interface parts. The animator behaviours act when a state is
 * entered or left; the sprite and text players step an index round a list, one on physics steps
 * and the other in a routine; other components swing a UI element, place an icon after its text or
 * pass on visibility changes. Timers and tweens that could outlive their object are killed on exit
 * or disable, or hold it weakly.
 */
#include "game/core/scene_components_more.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/run.h"

namespace game {

// --- animator behaviours --------------------------------------------------------------------

void SBMRandomInt::Describe(vd::TypeBuilder<SBMRandomInt>& t) {
  t.Field("parameterName", &SBMRandomInt::parameterName);
  t.Field("minValue", &SBMRandomInt::minValue);
  t.Field("maxValue", &SBMRandomInt::maxValue);
}
VD_REGISTER(SBMRandomInt)

void SBMRandomInt::OnEnter(vd::Animator& animator) {
  // The integer Range leaves out its upper bound, so 1 is added to make maxValue possible: 0 and 2
  // give 0, 1 or 2.
  animator.SetInteger(parameterName, vd::Random::Range(minValue, maxValue + 1));
}

void SBMSetTriggerAfterTime::Describe(vd::TypeBuilder<SBMSetTriggerAfterTime>& t) {
  t.Field("_paramaterName", &SBMSetTriggerAfterTime::_paramaterName);
  t.Field("_time", &SBMSetTriggerAfterTime::_time);
}
VD_REGISTER(SBMSetTriggerAfterTime)

void SBMSetTriggerAfterTime::OnEnter(vd::Animator& animator) {
  float delay = vd::Random::Range(_time.x, _time.y);
  // The callback keeps a weak reference and a copy of the name, so it touches neither this
  // behaviour nor an animator destroyed before the time is up.
  vd::Ref<vd::Animator> target(&animator);
  std::string name = _paramaterName;
  // An int animated from 0 to 0: only a timer.
  _timer = vd::tween::Int(0, 0, delay, [](int) {}, {.onFinished = [target, name] {
                            if (target) target->SetTrigger(name);
                          }});
}

void SBMSetTriggerAfterTime::OnExit(vd::Animator&) {
  // Leaving the state early cancels the trigger, which would otherwise fire in whatever state came
  // next.
  if (_timer) _timer.Kill();
}

// --- sprites and texts ----------------------------------------------------------------------

void FrameByFrameSprite::Describe(vd::TypeBuilder<FrameByFrameSprite>& t) {
  t.Field("m_spriteRenderer", &FrameByFrameSprite::m_spriteRenderer);
  t.Field("m_timeWait", &FrameByFrameSprite::m_timeWait);
  t.Field("m_sprites", &FrameByFrameSprite::m_sprites);
}
VD_REGISTER(FrameByFrameSprite)

void FrameByFrameSprite::OnCreate() {
  if (!m_spriteRenderer) m_spriteRenderer = vd::Ref<vd::SpriteRenderer>(GetComponent<vd::SpriteRenderer>());
}

void FrameByFrameSprite::OnPhysicsStep() {
  if (!GetObject().ActiveSelf()) return;
  if (m_time > 0) m_time -= vd::Time::FixedDelta();
  // The wait is rounded up to whole physics steps: 0.05 with steps of 0.02 runs 0.03, 0.01, -0.01,
  // so the sprite changes on the third step. The overshoot is not carried over.
  if (m_time <= 0) {
    m_time = m_timeWait;
    ++m_index;
    if (m_index >= static_cast<int>(m_sprites.size())) m_index = 0;
    UpdateSprite();
  }
}

void FrameByFrameSprite::UpdateSprite() {
  // An empty list has no sprite to show (instead of a modulo by zero).
  if (!m_spriteRenderer || m_sprites.empty()) return;
  m_spriteRenderer->SetSprite(m_sprites[static_cast<size_t>(m_index) % m_sprites.size()].Get());
}

void TextAnim::Describe(vd::TypeBuilder<TextAnim>& t) {
  t.Field("_contents", &TextAnim::_contents);
  t.Field("_timeInterval", &TextAnim::_timeInterval);
}
VD_REGISTER(TextAnim)

void TextAnim::OnCreate() { _tmp = vd::Ref<vd::Text>(GetComponent<vd::Text>()); }

void TextAnim::OnFirstFrame() { StartRoutine(IE_Anim()); }

vd::Routine TextAnim::IE_Anim() {
  // An empty list has nothing to show.
  while (GetObject().ActiveInHierarchy() && !_contents.empty()) {
    // The text is set before the wait, so it shows at once, and _id then already names the next
    // one: three texts go 0, 1, 2, 0.
    if (_tmp) _tmp->SetText(_contents[static_cast<size_t>(_id)]);
    ++_id;
    if (_id >= static_cast<int>(_contents.size())) _id = 0;
    co_await vd::WaitSeconds(_timeInterval);
  }
}

void AlignIconByText::Describe(vd::TypeBuilder<AlignIconByText>& t) {
  t.Field("_tmp", &AlignIconByText::_tmp);
  t.Field("_icon", &AlignIconByText::_icon);
  t.Field("_offsetStart", &AlignIconByText::_offsetStart);
  t.Field("_spaceOneText", &AlignIconByText::_spaceOneText);
  t.Method("SetText", &AlignIconByText::SetText);
  t.Method("Test", &AlignIconByText::Test);
}
VD_REGISTER(AlignIconByText)

namespace {
// Characters, not bytes, of a UTF-8 text.
int CharacterCount(const std::string& s) {
  int n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: é is the bytes C3 A9 and
  // adds 1.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

void AlignIconByText::SetText(const std::string& str) {
  if (_tmp) _tmp->SetText(str);
  if (_icon) {
    vd::Vec3 p = _icon->LocalPosition();
    // Only x moves. With a start of 10 and 20 per character, "150" puts the icon at 10 + 3 * 20 =
    // 70; an empty text puts it at 10.
    _icon->SetLocalPosition({_offsetStart + _spaceOneText * static_cast<float>(CharacterCount(str)), p.y, p.z});
  }
}

void AlignIconByText::Test() { SetText(_tmp ? _tmp->GetText() : std::string()); }

// --- movement of a UI element ---------------------------------------------------------------

void AutoMoveUI::Describe(vd::TypeBuilder<AutoMoveUI>& t) {
  t.Field("_posFrom", &AutoMoveUI::_posFrom);
  t.Field("_posTo", &AutoMoveUI::_posTo);
  t.Field("_timeMove", &AutoMoveUI::_timeMove);
}
VD_REGISTER(AutoMoveUI)

void AutoMoveUI::OnEnable() {
  auto* rect = dynamic_cast<vd::RectTransform*>(&GetTransform());
  if (!rect) return;
  // Set before the tween is made, because the tween takes its starting value through the getter:
  // the motion then swings between _posFrom and _posTo.
  rect->SetAnchoredPosition3D(_posFrom);
  vd::tween::Value<vd::Vec3>(
      rect, [rect] { return rect->AnchoredPosition3D(); },
      [rect](const vd::Vec3& v) { rect->SetAnchoredPosition3D(v); }, _posTo, _timeMove,
      {.ease = vd::Ease::Linear, .loops = vd::TweenSettings::kEndless, .loopMode = vd::LoopMode::BackAndForth});
}

// The tween's lambdas hold a raw pointer to this transform, so the endless tween must not outlast
// it.
void AutoMoveUI::OnDisable() { vd::tween::KillTarget(&GetTransform()); }

// --- notifications --------------------------------------------------------------------------

void VisibleRenderEvent::Describe(vd::TypeBuilder<VisibleRenderEvent>& t) {
  t.Field("OnVisible", &VisibleRenderEvent::OnVisible);
  t.Field("OnInvisible", &VisibleRenderEvent::OnInvisible);
}
VD_REGISTER(VisibleRenderEvent)

void VisibleRenderEvent::OnVisibilityChanged(bool visible) {
  auto& e = visible ? OnVisible : OnInvisible;
  if (e.HasTargets()) e.Invoke();
}

// --- batching -------------------------------------------------------------------------------

void StaticBatchingInStart::Describe(vd::TypeBuilder<StaticBatchingInStart>& t) {
  t.Field("_delayStart", &StaticBatchingInStart::_delayStart);
}
VD_REGISTER(StaticBatchingInStart)

void StaticBatchingInStart::OnFirstFrame() {
  // The run lives on the shared runner: hold the object weakly, it may be gone by then. Our
  // renderer already draws meshes of one mesh and material as one instanced batch, so there is
  // nothing left to combine when the delay ends.
  vd::Ref<vd::SceneObject> self(&GetObject());
  // The returned run can be dropped, as its coroutine shares ownership until the delay is over.
  Run::After(_delayStart, [self] { (void)self; });
}

}  // namespace game
