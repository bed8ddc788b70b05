// The music, sound and vibration switches of the settings screen. Each shows one on/off flag
// of the progress record, flips it when tapped (the record is written with its next save) and
// tells the audio side through its bool channel, if it has one (the vibration switch has
// none). The same logic in three looks:
//
//   ToogleSoundObject   two child objects swapped (0 while on, 1 while off)
//   ToogleSoundSide     a knob that slides `_deltaScroll` to the left when off
//   ToogleSoundSprite   one image whose sprite changes (0 while on, 1 while off)
//
// The object and sprite looks play the click themselves; the sliding one does not.
#pragma once

#include "engine/object/type_info.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/tween/tween.h"
#include "game/core/event_channels.h"

#include <vector>

namespace vd {
class Image;
class RectTransform;
class SceneObject;
class Sprite;
}  // namespace vd

namespace game {

// Which flag of the progress record a switch serves.
VD_ENUM(TypeToogle, int, TooggleMusic, ToogleSound, ToogleHapic)

namespace toogle {
// The served flag as the record holds it now (false for an unknown type or without a record).
bool Read(TypeToogle type);
// Writes the flag into the record in memory.
void Write(TypeToogle type, bool isOn);
// Raises the channel with the state, when there is one.
void Announce(const vd::Ref<BoolEventChannelSO>& channel, bool isOn);
void PlayClick();
}  // namespace toogle

class ToogleSoundObject : public vd::Component {
  VD_TYPE(ToogleSoundObject, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ToogleSoundObject>& t);

  void UpdateUI();
  void ClickMe();
  bool IsOn() const { return _isOn; }
  TypeToogle Served() const { return _type; }

 protected:
  void OnFirstFrame() override;

 private:
  vd::Ref<BoolEventChannelSO> _boolEventChannelSO;
  TypeToogle _type = TypeToogle::TooggleMusic;
  std::vector<vd::Ref<vd::SceneObject>> _objectOnOff;
  bool _isOn = false;
};

class ToogleSoundSide : public vd::Component {
  VD_TYPE(ToogleSoundSide, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ToogleSoundSide>& t);

  // Slides the knob to the place of the state over `time` seconds (0: at once).
  void UpdateUI(float time);
  void ClickMe();
  bool IsOn() const { return _isOn; }
  TypeToogle Served() const { return _type; }
  vd::RectTransform* Knob() const { return _scrollRect.Get(); }
  vd::Vec3 InitPos() const { return _initPos; }
  float DeltaScroll() const { return _deltaScroll; }
  float TimeScroll() const { return _timeScroll; }

 protected:
  void OnFirstFrame() override;

 private:
  vd::Ref<BoolEventChannelSO> _boolEventChannelSO;
  TypeToogle _type = TypeToogle::TooggleMusic;
  vd::Ref<vd::RectTransform> _scrollRect;
  float _deltaScroll = 1;
  float _timeScroll = 0.5f;
  vd::Vec3 _initPos{0};
  bool _isOn = false;
  vd::TweenHandle _slide;
};

class ToogleSoundSprite : public vd::Component {
  VD_TYPE(ToogleSoundSprite, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ToogleSoundSprite>& t);

  void UpdateUI();
  void ClickMe();
  bool IsOn() const { return _isOn; }
  TypeToogle Served() const { return _type; }

 protected:
  void OnFirstFrame() override;

 private:
  vd::Ref<BoolEventChannelSO> _boolEventChannelSO;
  TypeToogle _type = TypeToogle::TooggleMusic;
  vd::Ref<vd::Image> _img;
  std::vector<vd::Ref<vd::Sprite>> _spriteOnOff;
  bool _isOn = false;
};

}  // namespace game
