// The icon of a skin or weapon record as a sprite, and a neutral stand-in for a record that
// has no icon yet (never the magenta of a missing sprite).
#pragma once

#include "engine/render/sprite.h"
#include "game/ui/sprite_of.h"

namespace game {

inline constexpr const char* kIconStandIn = "sprites/ui/glyph_gift.json";

inline vd::Sprite* IconSprite(vd::Asset* icon) {
  if (vd::Sprite* s = SpriteOf(icon)) return s;
  return vd::Sprite::Load(kIconStandIn);
}

}  // namespace game
