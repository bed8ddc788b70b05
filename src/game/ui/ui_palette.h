// The colours of the game's look, shared by the sprite generator and the screens, so that a
// colour means the same everywhere (a tier is the same colour on a card, a frame and a label).
// Hex values are 0xRRGGBB.
#pragma once

#include "game/data/types.h"

#include <cstdint>
#include <string>

namespace game::palette {

inline constexpr uint32_t kSkyTop = 0x6FB7F2;
inline constexpr uint32_t kSkyBottom = 0xA8D8FF;

inline constexpr uint32_t kPrimary = 0x4CD964;  // the one obvious thing to press
inline constexpr uint32_t kPrimaryEdge = 0x2E9E47;
inline constexpr uint32_t kAd = 0xFF9F1C;  // rewarded advertisements
inline constexpr uint32_t kAdEdge = 0xD2740A;
inline constexpr uint32_t kDanger = 0xFF4D4D;
inline constexpr uint32_t kDangerEdge = 0xC4303B;
inline constexpr uint32_t kSecondary = 0x3EA0FF;
inline constexpr uint32_t kSecondaryEdge = 0x2470C6;
inline constexpr uint32_t kDisabled = 0xB5BFCC;
inline constexpr uint32_t kDisabledEdge = 0x8A95A5;
inline constexpr uint32_t kLight = 0xFFFFFF;
inline constexpr uint32_t kLightEdge = 0xC3D1E4;

inline constexpr uint32_t kCoin = 0xFFC933;
inline constexpr uint32_t kCoinEdge = 0xE09A12;

inline constexpr uint32_t kPanelWhite = 0xFFFFFF;
inline constexpr uint32_t kPanelNavy = 0x1F2A44;
inline constexpr float kPanelNavyAlpha = 0.9f;

// Outlines of white text and of coloured glyphs.
inline constexpr uint32_t kInk = 0x1A2340;
// Body text on white panels.
inline constexpr uint32_t kTextDark = 0x2B3A5C;

// One colour per weapon tier, the tier's own name.
inline constexpr uint32_t TierColor(TypeWeaponTier tier) {
  switch (tier) {
    case TypeWeaponTier::Green:
      return 0x5BCB43;
    case TypeWeaponTier::Blue:
      return 0x3A98FF;
    case TypeWeaponTier::Purple:
      return 0xA35AFF;
    case TypeWeaponTier::Yellow:
      return 0xFFD23A;
    case TypeWeaponTier::Orange:
      return 0xFF7F24;
  }
  return 0xB5BFCC;
}

inline std::string TierName(TypeWeaponTier tier) {
  const std::string* name = VdEnumInfo(static_cast<TypeWeaponTier*>(nullptr)).NameOf(static_cast<int>(tier));
  return name ? *name : std::string("Green");
}

// The generated card background and frame of a tier (sprite assets).
inline std::string TierCardSprite(TypeWeaponTier tier) { return "sprites/ui/card_" + TierName(tier) + ".json"; }
inline std::string TierFrameSprite(TypeWeaponTier tier) { return "sprites/ui/frame_" + TierName(tier) + ".json"; }

}  // namespace game::palette
