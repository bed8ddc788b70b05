/*
 * Flips one flag of the progress record through three switches that share the helpers below and
 * differ in how they show the state. The flag is read once, at the first frame, into the switch's
 * own copy. A tap then inverts that copy, updates the look, writes the record and raises the
 * channel, in that order. A change made to the record elsewhere is not picked up afterwards.
 */
#include "game/ui/toogle_sound.h"

#include "engine/object/scene_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/button_click_sound.h"
#include "game/data/data_manager.h"

namespace game {

// --- the flag, the channel and the click, shared by the three looks ---

namespace toogle {

bool Read(TypeToogle type) {
  if (!DataManager::I()) return false;
  const SaveData& data = DataManager::I()->SaveData();
  // There is no default case, so a compiler that warns about unhandled enum values can point here
  // when one is added; Write needs the same new case.
  switch (type) {
    case TypeToogle::TooggleMusic:
      return data.IsMusic;
    case TypeToogle::ToogleSound:
      return data.IsSound;
    case TypeToogle::ToogleHapic:
      return data.IsHapic;
  }
  // Reached when the stored number matches none of the enum's values.
  return false;
}

// Without a data manager the value is dropped, yet the tapped switch still changes its look and
// raises its channel.
void Write(TypeToogle type, bool isOn) {
  if (!DataManager::I()) return;
  SaveData& data = DataManager::I()->SaveData();
  switch (type) {
    case TypeToogle::TooggleMusic:
      data.IsMusic = isOn;
      break;
    case TypeToogle::ToogleSound:
      data.IsSound = isOn;
      break;
    case TypeToogle::ToogleHapic:
      data.IsHapic = isOn;
      break;
  }
}

void Announce(const vd::Ref<BoolEventChannelSO>& channel, bool isOn) {
  if (channel) channel->RaiseEvent(isOn);
}

void PlayClick() { PlayClickSound(); }

}  // namespace toogle

// --- two objects ---

void ToogleSoundObject::Describe(vd::TypeBuilder<ToogleSoundObject>& t) {
  t.Field("_boolEventChannelSO", &ToogleSoundObject::_boolEventChannelSO);
  t.Field("_type", &ToogleSoundObject::_type);
  t.Field("_objectOnOff", &ToogleSoundObject::_objectOnOff);
  t.Method("ClickMe", &ToogleSoundObject::ClickMe);
}
VD_REGISTER(ToogleSoundObject)

void ToogleSoundObject::OnFirstFrame() {
  _isOn = toogle::Read(_type);
  UpdateUI();
}

void ToogleSoundObject::UpdateUI() {
  // Works with lists of any length: missing or empty entries are skipped and those past the second
  // are not touched. While on, object 0 is active and object 1 inactive.
  for (size_t i = 0; i < _objectOnOff.size() && i < 2; ++i) {
    if (vd::SceneObject* o = _objectOnOff[i].Get()) o->SetActive(i == 0 ? _isOn : !_isOn);
  }
}

// The record is written before the channel is raised, so a listener that reads the record finds
// the new value there.
void ToogleSoundObject::ClickMe() {
  _isOn = !_isOn;
  UpdateUI();
  toogle::Write(_type, _isOn);
  toogle::Announce(_boolEventChannelSO, _isOn);
  toogle::PlayClick();
}

// --- sliding knob ---

void ToogleSoundSide::Describe(vd::TypeBuilder<ToogleSoundSide>& t) {
  t.Field("_boolEventChannelSO", &ToogleSoundSide::_boolEventChannelSO);
  t.Field("_type", &ToogleSoundSide::_type);
  t.Field("_scrollRect", &ToogleSoundSide::_scrollRect);
  t.Field("_deltaScroll", &ToogleSoundSide::_deltaScroll);
  t.Field("_timeScroll", &ToogleSoundSide::_timeScroll);
  t.Method("ClickMe", &ToogleSoundSide::ClickMe);
}
VD_REGISTER(ToogleSoundSide)

void ToogleSoundSide::OnFirstFrame() {
  // The knob's place in the scene is taken as its "on" place. It must be noted before UpdateUI,
  // which moves the knob and reckons from this position.
  if (_scrollRect) _initPos = _scrollRect->AnchoredPosition3D();
  _isOn = toogle::Read(_type);
  UpdateUI(0);
}

void ToogleSoundSide::UpdateUI(float time) {
  vd::RectTransform* knob = _scrollRect.Get();
  if (!knob) return;
  // The target is reckoned from the noted place and not from where the knob is, so repeated taps
  // cannot make it drift. With a start of 40 and a distance of 80, on is 40 and off is -40.
  const float x = _isOn ? _initPos.x : _initPos.x - _deltaScroll;
  // A tap during a slide turns the knob around from where it stands.
  if (_slide) _slide.Kill();
  // The first frame passes 0, so the switch opens in its saved state without a visible slide.
  if (time <= 0) {
    vd::Vec3 p = knob->AnchoredPosition3D();
    knob->SetAnchoredPosition3D({x, p.y, p.z});
    return;
  }
  // Each step reads y and z afresh and writes back only a new x, so the slide leaves the other two
  // axes as they are.
  _slide = vd::tween::Value<float>(
      knob, [knob] { return knob->AnchoredPosition3D().x; },
      [knob](const float& v) {
        vd::Vec3 p = knob->AnchoredPosition3D();
        knob->SetAnchoredPosition3D({v, p.y, p.z});
      },
      x, time);
}

// The flag and the channel change at once; neither waits for the slide to end.
void ToogleSoundSide::ClickMe() {
  _isOn = !_isOn;
  UpdateUI(_timeScroll);
  toogle::Write(_type, _isOn);
  toogle::Announce(_boolEventChannelSO, _isOn);
}

// --- one image, two sprites ---

void ToogleSoundSprite::Describe(vd::TypeBuilder<ToogleSoundSprite>& t) {
  t.Field("_boolEventChannelSO", &ToogleSoundSprite::_boolEventChannelSO);
  t.Field("_type", &ToogleSoundSprite::_type);
  t.Field("_img", &ToogleSoundSprite::_img);
  t.Field("_spriteOnOff", &ToogleSoundSprite::_spriteOnOff);
  t.Method("ClickMe", &ToogleSoundSprite::ClickMe);
}
VD_REGISTER(ToogleSoundSprite)

void ToogleSoundSprite::OnFirstFrame() {
  _isOn = toogle::Read(_type);
  UpdateUI();
}

// Sprite 0 stands for on and 1 for off. If that entry is missing or empty, the image keeps the
// sprite it has.
void ToogleSoundSprite::UpdateUI() {
  vd::Image* img = _img.Get();
  const size_t index = _isOn ? 0 : 1;
  if (img && index < _spriteOnOff.size() && _spriteOnOff[index]) img->SetSprite(_spriteOnOff[index].Get());
}

void ToogleSoundSprite::ClickMe() {
  _isOn = !_isOn;
  UpdateUI();
  toogle::Write(_type, _isOn);
  toogle::Announce(_boolEventChannelSO, _isOn);
  toogle::PlayClick();
}

}  // namespace game
