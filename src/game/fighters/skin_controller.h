// SkinController: switches on exactly one of the fighter's skins and holds its name label.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/render/text_label.h"
#include "game/core/serialized_dictionary.h"
#include "game/data/types.h"
#include "game/fighters/character_skin.h"

#include <string>

namespace game {

struct SkinDict : SerializedDictionary<TypeSkin, vd::Ref<CharacterSkin>> {};

class SkinController : public vd::Component {
  VD_TYPE(SkinController, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<SkinController>& t);

  // The skin switched on by the last Init; none before.
  CharacterSkin* CurrentSkin() const { return _currentSkin.Get(); }
  const SkinDict& Skins() const { return _skinDict; }

  // Every skin off, then the one of the type on. A type without a skin leaves them all off,
  // keeps CurrentSkin, warns and answers false.
  bool Init(TypeSkin typeSkin);
  void SetName(const std::string& str);
  void HideName();
  vd::TextLabel* NameLabel() const { return _tmpName.Get(); }

 private:
  SkinDict _skinDict;
  vd::Ref<vd::TextLabel> _tmpName;
  vd::Ref<CharacterSkin> _currentSkin;
};

}  // namespace game
