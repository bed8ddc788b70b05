/*
 * Keeps one entry of the skin dictionary active and remembers it as the current skin, and writes,
 * turns and hides the name label. Init works on the dictionary, while the label methods touch only
 * _tmpName, so they can be called in either order.
 */
#include "game/fighters/skin_controller.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/serial/codec.h"

namespace game {

void SkinController::Describe(vd::TypeBuilder<SkinController>& t) {
  t.Field("_skinDict", &SkinController::_skinDict);
  t.Field("_tmpName", &SkinController::_tmpName);
}
VD_REGISTER(SkinController)

bool SkinController::Init(TypeSkin typeSkin) {
  // Empty entries are skipped, so a type may be listed without a skin.
  for (auto& [type, skin] : _skinDict) {
    if (skin) skin->GetObject().SetActive(false);
  }
  const vd::Ref<CharacterSkin>* entry = _skinDict.Find(typeSkin);
  if (!entry || !*entry) {
    vd::Log::Warning("SkinController '{}': no skin for {}", GetObject().Name(), vd::EnumName(typeSkin));
    return false;
  }
  _currentSkin = *entry;
  _currentSkin->GetObject().SetActive(true);
  return true;
}

void SkinController::SetName(const std::string& str) {
  vd::TextLabel* label = _tmpName.Get();
  if (!label) {
    vd::Log::Warning("SkinController '{}': no name label", GetObject().Name());
    return;
  }
  label->SetText(str);
  // The identity rotation is set in world space.
  label->GetTransform().SetRotation(vd::Quat(1, 0, 0, 0));
}

void SkinController::HideName() {
  if (vd::TextLabel* label = _tmpName.Get()) label->GetObject().SetActive(false);
}

}  // namespace game
