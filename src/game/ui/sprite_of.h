// The records name their icons as image assets: a sprite, or a whole ".png" picture.
#pragma once

#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace game {

// The sprite an image asset draws as; none for none (or an asset that is no image).
inline vd::Sprite* SpriteOf(vd::Asset* image) {
  if (auto* s = dynamic_cast<vd::Sprite*>(image)) return s;
  if (auto* t = dynamic_cast<vd::Texture*>(image)) return t->WholeSprite();
  return nullptr;
}

}  // namespace game
