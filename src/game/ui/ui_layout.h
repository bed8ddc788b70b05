// The layout of every screen, in reference units of the 1080 x 1920 portrait canvas (scaled to
// fit the window, growing taller on longer phones): a top bar with the level board in the
// middle, the coin board at the right and a back or settings button at the left; the middle
// for the 3D scene; a bottom zone for the one primary action. Nothing sits within the edge
// margin (notches, rounded corners).
#pragma once

namespace game::layout {

inline constexpr float kReferenceWidth = 1080;
inline constexpr float kReferenceHeight = 1920;
inline constexpr float kEdgeMargin = 48;
inline constexpr float kTopBarHeight = 160;
inline constexpr float kBottomZoneHeight = 520;
inline constexpr float kMinTouchTarget = 120;
inline constexpr float kPrimaryButtonWidth = 600;
inline constexpr float kPrimaryButtonHeight = 170;

// Text sizes: titles, buttons, labels, small print.
inline constexpr float kTitleSize = 96;
inline constexpr float kButtonTextSize = 64;
inline constexpr float kLabelSize = 44;
inline constexpr float kSmallPrintSize = 36;

}  // namespace game::layout
