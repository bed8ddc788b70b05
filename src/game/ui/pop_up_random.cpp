/*
 * Reveals a skin or weapon after a roll of other icons. The two Show overloads that take an item
 * store the callback and the item's background, fill the rolling images, the final image and the
 * name, and then call the Show without arguments, which starts the reveal. That routine plays the
 * animation, waits, brings in the burst and the background, waits again and calls back.
 */
#include "game/ui/pop_up_random.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/serial/codec.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"
#include "game/ui/item_icon.h"

namespace game {

void PopUpRandom::Describe(vd::TypeBuilder<PopUpRandom>& t) {
  t.Field("_imgItemRandoms", &PopUpRandom::_imgItemRandoms);
  t.Field("_imgItem", &PopUpRandom::_imgItem);
  t.Field("_animator", &PopUpRandom::_animator);
  t.Field("_fx", &PopUpRandom::_fx);
  t.Field("_imgBG", &PopUpRandom::_imgBG);
  t.Field("_sprDefaultBG", &PopUpRandom::_sprDefaultBG);
  t.Field("_tmpName", &PopUpRandom::_tmpName);
}
VD_REGISTER(PopUpRandom)

void PopUpRandom::OnEnable() {
  // An earlier reveal may have left its item's background here, so each activation returns to the
  // default.
  if (vd::Image* bg = _imgBG.Get()) bg->SetSprite(_sprDefaultBG.Get());
}

namespace {
void SetIcons(const std::vector<vd::Ref<vd::Image>>& images, const std::vector<vd::Asset*>& icons) {
  // The shorter list ends the loop; images without an icon entry keep their sprite.
  for (size_t k = 0; k < images.size() && k < icons.size(); ++k) {
    if (vd::Image* img = images[k].Get()) img->SetSprite(IconSprite(icons[k]));
  }
}
}  // namespace

void PopUpRandom::Show(SkinInfoSO* skin, std::function<void()> callBack) {
  _callBack = std::move(callBack);
  // Only stored for now: IE_Show sets it after the roll, so the background does not give the item
  // away early.
  _sprBG = vd::Ref<vd::Sprite>(skin ? SpriteOf(skin->SprBG.Get()) : nullptr);
  std::vector<vd::Asset*> icons;
  if (SkinConfig* skins = SkinConfig::I()) {
    for (auto& r : skins->GetList(kRollCount)) icons.push_back(r ? r->Icon.Get() : nullptr);
  }
  SetIcons(_imgItemRandoms, icons);
  if (vd::Image* item = _imgItem.Get()) item->SetSprite(IconSprite(skin ? skin->Icon.Get() : nullptr));
  if (vd::Text* name = _tmpName.Get()) name->SetText(skin ? vd::EnumName(skin->TypeSkin) : std::string());
  Show();
}

void PopUpRandom::Show(WeaponInfoSO* weapon, std::function<void()> callBack) {
  _callBack = std::move(callBack);
  _sprBG = vd::Ref<vd::Sprite>(weapon ? SpriteOf(weapon->SprBG.Get()) : nullptr);
  std::vector<vd::Asset*> icons;
  if (WeaponConfig* weapons = WeaponConfig::I()) {
    for (auto& r : weapons->GetList(kRollCount)) icons.push_back(r ? r->Icon.Get() : nullptr);
  }
  SetIcons(_imgItemRandoms, icons);
  if (vd::Image* item = _imgItem.Get()) item->SetSprite(IconSprite(weapon ? weapon->Icon.Get() : nullptr));
  if (vd::Text* name = _tmpName.Get()) name->SetText(weapon ? weapon->Name : std::string());
  Show();
}

void PopUpRandom::Show() {
  // The object must be active before an item is shown: otherwise the images are filled, but
  // neither the reveal nor its callback runs.
  if (!IsActiveAndEnabled()) {
    vd::Log::Warning("PopUpRandom '{}': shown while its object is inactive; the reveal does not run",
                     GetObject().Name());
    return;
  }
  // A new reveal replaces a running one, whose callback has already been overwritten by the
  // caller, so only the newest callback is called.
  _reveal.Stop();
  _reveal = StartRoutine(IE_Show());
}

vd::Routine PopUpRandom::IE_Show() {
  // The burst belongs to the reveal: out of sight while the icons roll.
  if (_fx && _fx->ActiveSelf()) _fx->SetActive(false);
  if (vd::Animator* animator = _animator.Get()) animator->Play(kState);
  co_await vd::WaitSeconds(kRevealSeconds);
  if (_fx) _fx->SetActive(true);
  if (vd::Image* bg = _imgBG.Get()) {
    // An item without a background of its own leaves the present one in place.
    if (_sprBG) bg->SetSprite(_sprBG.Get());
  }
  co_await vd::WaitSeconds(kEndSeconds);
  // The callback is moved out and the member cleared before the call, so a callback that shows the
  // next item can store a new one without its being wiped afterwards.
  auto callBack = std::move(_callBack);
  _callBack = nullptr;
  if (callBack) callBack();
}

}  // namespace game
