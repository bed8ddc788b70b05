// Sections: palette and base body, the 14 designs, texture, building a body.
#include "contentgen/skins.h"

#include "contentgen/bake.h"
#include "engine/core/log.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace contentgen {
namespace {

using game::TypeSkin;
using vd::Vec3;

// --- palette and base body -------------------------------------------------------------
//
// Cell layout of the base body (x, row, depth; the face is at depth +3):
//   head  x -3..3, rows 13..17, depth -3..3     neck  x -1..1, row 12, depth -1..1
//   torso x -3..3, rows  7..11, depth -2..2     arms  x  4..9, rows 9..11 (hands 8..9)
//   legs  x  1..3, rows  2..6,  depth -1..1     feet  x  1..3, rows 0..1, depth -1..2

using Colours = std::initializer_list<std::pair<Material, uint32_t>>;

// Fills the whole palette with white, sets the common colours for skin, hair, eyes and mouth, and
// only then applies the design's own list, so a design names just the colours that differ. A
// material that is used but listed nowhere comes out white.
SkinDesign Make(TypeSkin type, Colours colours) {
  SkinDesign d;
  d.type = type;
  d.name = SkinName(type);
  d.palette.fill(0xFFFFFF);
  d.palette[kSkin] = 0xF1C6A0;
  d.palette[kHair] = 0x4A2E1A;
  d.palette[kEye] = 0x161616;
  d.palette[kEyeWhite] = 0xFFFFFF;
  d.palette[kMouth] = 0x7A2E2E;
  for (auto [m, rgb] : colours) d.palette[m] = rgb;
  return d;
}

// Hair and face are paint on the head, so designs that put the head under a helm or hood switch
// them off instead of covering them up.
struct BaseStyle {
  bool hair = true;
  bool face = true;
  bool shortSleeves = false;
};

// Lays down the body that the designs build on. BuildSkin applies the shapes in list order, so
// this has to run first: paint and carving added later act on cubes that are already there, and
// the later colour wins where painted boxes overlap.
void AddBase(std::vector<Shape>& s, BaseStyle style = {}) {
  s.push_back(Box({-3, 13, -3}, {3, 17, 3}, kSkin));          // head
  s.push_back(Box({-1, 12, -1}, {1, 12, 1}, kSkin));          // neck
  s.push_back(Box({-3, 7, -2}, {3, 11, 2}, kTop));            // torso
  s.push_back(Box({-3, 7, -2}, {3, 7, 2}, kBelt).AsPaint());  // belt
  s.push_back(Box({4, 9, -1}, {7, 11, 1}, kTop).Mirrored());  // sleeves
  if (style.shortSleeves) s.push_back(Box({6, 9, -1}, {7, 11, 1}, kSkin).AsPaint().Mirrored());
  s.push_back(Box({8, 9, -1}, {9, 11, 1}, kSkin).Mirrored());   // hands
  s.push_back(Box({1, 2, -1}, {3, 6, 1}, kBottom).Mirrored());  // legs
  s.push_back(Box({1, 0, -1}, {3, 1, 2}, kShoes).Mirrored());   // feet, toes forward
  if (style.face) {
    s.push_back(Box({2, 15, 3}, {2, 16, 3}, kEye).AsPaint().Mirrored());
    s.push_back(Box({-1, 13, 3}, {1, 13, 3}, kMouth).AsPaint());
  }
  if (style.hair) {
    s.push_back(Box({-3, 17, -3}, {3, 17, 3}, kHair).AsPaint());
    s.push_back(Box({-3, 13, -3}, {3, 16, -3}, kHair).AsPaint());
    // The sides stop at depth 1, which leaves the cheeks and the face at depths 2 and 3 in skin
    // colour.
    s.push_back(Box({3, 15, -3}, {3, 16, 1}, kHair).AsPaint().Mirrored());
  }
}

// --- the 14 designs --------------------------------------------------------------------

SkinDesign Plain(TypeSkin type, uint32_t body, uint32_t dark, uint32_t darker) {
  // Skin, top and bottom share one colour, so head, hands, torso and legs read as a single body,
  // set off only by the darker hair, shoes, mouth and belt. The eyes keep the colours from Make.
  SkinDesign d = Make(type, {{kSkin, body},
                             {kTop, body},
                             {kBottom, body},
                             {kHair, darker},
                             {kShoes, darker},
                             {kBelt, dark},
                             {kMouth, darker}});
  AddBase(d.shapes);
  return d;
}

SkinDesign Boxer() {
  SkinDesign d = Make(TypeSkin::Boxer, {{kSkin, 0xC98A5A},
                                        {kTop, 0xC98A5A},
                                        {kBottom, 0xC98A5A},
                                        {kHair, 0x2A1A10},
                                        {kAccent, 0xD62828},
                                        {kAccentAlt, 0xF4F4F4},
                                        {kShoes, 0xD62828},
                                        {kBottomAlt, 0xF4F4F4},
                                        {kBelt, 0xE9B72E},
                                        {kGold, 0xFFE27A}});
  auto& s = d.shapes;
  AddBase(s);
  // Covers rows 4 to 7, including the base belt on row 7; the title belt is therefore painted
  // separately on row 8 further down.
  s.push_back(Box({-3, 4, -2}, {3, 7, 2}, kAccent).AsPaint());  // shorts
  s.push_back(Box({1, 4, -1}, {3, 6, 1}, kAccent).AsPaint().Mirrored());
  s.push_back(Box({3, 4, -1}, {3, 6, 1}, kAccentAlt).AsPaint().Mirrored());  // side stripe
  s.push_back(Box({-3, 8, -2}, {3, 8, 2}, kBelt).AsPaint());                 // title belt
  s.push_back(Box({-1, 8, 3}, {1, 9, 3}, kGold));                            // its plate
  s.push_back(Box({1, 0, -1}, {3, 2, 2}, kShoes).Mirrored());                // high boots
  s.push_back(Box({1, 0, -1}, {3, 0, 2}, kBottomAlt).AsPaint().Mirrored());
  // Big gloves: the hands grow into padded blocks with a white cuff.
  s.push_back(Box({8, 8, -2}, {11, 12, 2}, kAccent).On(Bone::RightHand).Mirrored());
  s.push_back(Box({8, 8, -2}, {8, 12, 2}, kAccentAlt).AsPaint().Mirrored());
  return d;
}

SkinDesign Cowboy() {
  SkinDesign d = Make(TypeSkin::Cowboy, {{kHair, 0x5A3A1E},
                                         {kTop, 0xC8302C},
                                         {kTopAlt, 0xF2E6D8},
                                         {kBottom, 0x3B5998},
                                         {kShoes, 0x6B3E1E},
                                         {kBelt, 0x4A2C14},
                                         {kGold, 0xE8B830},
                                         {kAccent, 0xA8743E},
                                         {kAccentAlt, 0x3A2410},
                                         {kTrim, 0xD8432E}});
  auto& s = d.shapes;
  AddBase(s);
  s.push_back(Box({-3, 8, -2}, {3, 11, 2}, kTop).Alternate(kTopAlt, Pattern::Checker).AsPaint());
  s.push_back(Box({4, 9, -1}, {7, 11, 1}, kTop).Alternate(kTopAlt, Pattern::Checker).AsPaint().Mirrored());
  s.push_back(Box({0, 7, 2}, {0, 7, 2}, kGold).AsPaint());               // buckle
  s.push_back(Box({1, 0, -1}, {3, 3, 1}, kShoes).AsPaint().Mirrored());  // boots
  s.push_back(Box({-1, 14, 3}, {1, 14, 3}, kHair).AsPaint());            // moustache
  s.push_back(Box({-2, 12, -2}, {2, 12, 2}, kTrim));                     // bandana
  s.push_back(Box({-1, 11, 3}, {1, 11, 3}, kTrim));
  s.push_back(Box({0, 10, 3}, {0, 10, 3}, kTrim));
  // Wide-brimmed hat.
  s.push_back(Ball({0, 18, 0}, {5.6f, 0.4f, 5.6f}, kAccent).On(Bone::Head));
  s.push_back(Box({5, 19, -1}, {5, 19, 1}, kAccent).On(Bone::Head).Mirrored());  // curled brim
  s.push_back(Box({-3, 19, -3}, {3, 21, 3}, kAccent).On(Bone::Head));
  s.push_back(Box({-3, 19, -3}, {3, 19, 3}, kAccentAlt).AsPaint());  // band
  // Opens the top row only: the crown fills rows 19 to 21, so rows 19 and 20 stay closed under the
  // dent. The next two lines cut the four top corners.
  s.push_back(Box({-1, 21, -2}, {1, 21, 2}, kAccent).AsCarve());     // dent in the crown
  s.push_back(Box({3, 21, 3}, {3, 21, 3}, kAccent).AsCarve().Mirrored());
  s.push_back(Box({3, 21, -3}, {3, 21, -3}, kAccent).AsCarve().Mirrored());
  return d;
}

// A sailor: a striped shirt with a neckerchief, navy trousers and a round white cap.
SkinDesign Goku() {
  SkinDesign d = Make(TypeSkin::Goku, {{kHair, 0x7A4A26},
                                       {kTop, 0xF4F4F4},
                                       {kTopAlt, 0x2B4C9B},
                                       {kBottom, 0x1F2F5A},
                                       {kShoes, 0x2A2A2A},
                                       {kBelt, 0x6B4226},
                                       {kAccent, 0xD62828},
                                       {kAccentAlt, 0x1F2F5A},
                                       {kTrim, 0xFAFAFA},
                                       {kGold, 0xE0B040}});
  auto& s = d.shapes;
  AddBase(s);
  s.push_back(Box({-3, 8, -2}, {3, 11, 2}, kTop).Alternate(kTopAlt, Pattern::Rows).AsPaint());
  s.push_back(Box({4, 9, -1}, {7, 11, 1}, kTop).Alternate(kTopAlt, Pattern::Rows).AsPaint().Mirrored());
  s.push_back(Box({-3, 11, -2}, {3, 11, 2}, kAccentAlt).AsPaint());  // the square collar
  s.push_back(Box({0, 7, 2}, {0, 7, 2}, kGold).AsPaint());           // buckle
  // The neckerchief hangs in a point over the chest.
  s.push_back(Box({-2, 11, 3}, {2, 11, 3}, kAccent).On(Bone::Chest));
  s.push_back(Box({-1, 10, 3}, {1, 10, 3}, kAccent).On(Bone::Chest));
  s.push_back(Box({0, 9, 3}, {0, 9, 3}, kAccent).On(Bone::Chest));
  s.push_back(Box({1, 2, -1}, {3, 2, 1}, kAccentAlt).AsPaint().Mirrored());  // turned-up hems
  // A flat round cap with a navy band, worn a little back.
  s.push_back(Box({-3, 17, -3}, {3, 17, 3}, kAccentAlt).AsPaint());
  s.push_back(Ball({0, 18.3f, -0.4f}, {4.1f, 0.8f, 4.1f}, kTrim).On(Bone::Head));
  // The ball is centred at 18.3 with a half height of 0.8 and so reaches 19.1; this clears the
  // middle of row 19 and leaves the top flat.
  s.push_back(Box({-1, 19, -1}, {1, 19, 1}, kTrim).AsCarve());
  return d;
}

SkinDesign Knight() {
  // Skin, top and bottom are all the same steel grey, so the base body, head and hands included,
  // already reads as armour.
  SkinDesign d = Make(TypeSkin::Knight, {{kTop, 0xA7ACB3},
                                         {kBottom, 0xA7ACB3},
                                         {kSkin, 0xA7ACB3},
                                         {kMetal, 0xB9BEC5},
                                         {kMetalDark, 0x6E737B},
                                         {kBelt, 0x6E737B},
                                         {kShoes, 0x7D828A},
                                         {kEye, 0x101012},
                                         {kAccent, 0xC62828},
                                         {kGold, 0xD4AF37}});
  auto& s = d.shapes;
  AddBase(s, {.hair = false, .face = false});
  s.push_back(Box({6, 9, -1}, {6, 11, 1}, kMetalDark).AsPaint().Mirrored());            // elbows
  s.push_back(Box({1, 4, -1}, {3, 4, 1}, kMetalDark).AsPaint().Mirrored());             // knees
  s.push_back(Box({-2, 8, 3}, {2, 11, 3}, kMetal));                                     // breastplate
  s.push_back(Box({-1, 12, -2}, {1, 12, 2}, kMetalDark));                               // gorget
  s.push_back(Box({4, 9, -2}, {5, 12, 2}, kMetal).On(Bone::RightUpperArm).Mirrored());  // pauldrons
  s.push_back(Box({4, 12, -2}, {5, 12, 2}, kMetalDark).AsPaint().Mirrored());
  // Great helm with rounded edges, a visor slit and breathing holes.
  s.push_back(Box({-4, 13, -4}, {4, 18, 4}, kMetal).On(Bone::Head));
  // The four upright corner edges, x = 4 and -4 at depths 4 and -4; without this the helm would be
  // a plain block.
  for (int z : {-4, 4}) s.push_back(Box({4, 13, z}, {4, 18, z}, kMetal).AsCarve().Mirrored());
  s.push_back(Box({-3, 13, -4}, {3, 13, 4}, kGold).AsPaint());
  s.push_back(Box({-3, 15, 4}, {3, 15, 4}, kEye).AsPaint());
  s.push_back(Box({0, 14, 4}, {0, 16, 4}, kEye).AsPaint());
  s.push_back(Box({2, 14, 4}, {2, 14, 4}, kEye).AsPaint().Mirrored());
  s.push_back(Rod({0, 19, 1}, {0, 21, -1}, 1.0f, kAccent).On(Bone::Head));  // plume
  s.push_back(Rod({0, 21, -1}, {0, 19, -5}, 0.9f, kAccent).On(Bone::Head));
  return d;
}

SkinDesign King() {
  SkinDesign d = Make(TypeSkin::King, {{kHair, 0xE4E4E4},
                                       {kTop, 0xA3162E},
                                       {kBottom, 0xA3162E},
                                       {kTrim, 0xF7F5EE},
                                       {kGold, 0xF2C230},
                                       {kAccent, 0xD81B3C},
                                       {kAccentAlt, 0x2957D8},
                                       {kShoes, 0x5A3A1E},
                                       {kBelt, 0xF2C230},
                                       {kMetalDark, 0x1E1E1E}});
  auto& s = d.shapes;
  AddBase(s);
  // Robe to the ankles, a mantle behind and white fur at the hem, front and collar.
  s.push_back(Box({-4, 2, -3}, {4, 6, 3}, kTop));
  // Stands one cube behind the torso, whose back is at depth -2, and runs down into the robe's
  // back wall on rows 3 to 6. It is tied to the chest, so it follows the upper body.
  s.push_back(Box({-3, 3, -3}, {3, 11, -3}, kTop).On(Bone::Chest));
  s.push_back(Box({-4, 2, -3}, {4, 2, 3}, kTrim).AsPaint());
  // At depth 3 this is the robe's own front on rows 2 to 6 but one cube ahead of the torso on row
  // 7; above that, the next line carries on as paint on the torso's front at depth 2.
  s.push_back(Box({0, 2, 3}, {0, 7, 3}, kTrim));
  s.push_back(Box({0, 8, 2}, {0, 11, 2}, kTrim).AsPaint());
  s.push_back(Box({-3, 11, -2}, {3, 11, 2}, kTrim).AsPaint());
  s.push_back(Box({-3, 12, -3}, {3, 12, 2}, kTrim).On(Bone::Chest));
  s.push_back(Box({6, 9, -1}, {7, 11, 1}, kTrim).AsPaint().Mirrored());  // fur cuffs
  s.push_back(Box({-2, 5, 3}, {2, 5, 3}, kMetalDark).Alternate(kTrim, Pattern::Columns).AsPaint());
  // Beard and moustache.
  s.push_back(Box({-3, 13, 3}, {3, 14, 3}, kHair).AsPaint());
  // The beard has just covered the base mouth on row 13, so its middle cube is painted back.
  s.push_back(Box({0, 13, 3}, {0, 13, 3}, kMouth).AsPaint());
  // Hangs on rows 11 and 12, level with the chest and neck, so the head bone is given explicitly
  // to make the beard turn with the head.
  s.push_back(Box({-2, 11, 3}, {2, 12, 3}, kHair).On(Bone::Head));
  // Crown: a gold ring with points and gems.
  s.push_back(Box({-3, 18, -3}, {3, 18, 3}, kGold).On(Bone::Head));
  // Hollows the 7 by 7 plate into a ring: 49 - 25 = 24 cubes are left on row 18.
  s.push_back(Box({-2, 18, -2}, {2, 18, 2}, kGold).AsCarve());
  // Five cells give eight points: the three at x = 3 are doubled by mirroring, while the two at x
  // = 0 are their own mirror image.
  for (Cell c : {Cell(3, 19, 3), Cell(0, 19, 3), Cell(3, 19, 0), Cell(3, 19, -3), Cell(0, 19, -3)})
    s.push_back(Box(c, c, kGold).On(Bone::Head).Mirrored());
  s.push_back(Box({0, 20, 3}, {0, 20, 3}, kGold).On(Bone::Head));
  s.push_back(Box({0, 18, 3}, {0, 18, 3}, kAccent).AsPaint());
  s.push_back(Box({2, 18, 3}, {2, 18, 3}, kAccentAlt).AsPaint().Mirrored());
  s.push_back(Box({3, 18, 0}, {3, 18, 0}, kAccent).AsPaint().Mirrored());
  return d;
}

// A cook: a white double-breasted jacket, checked trousers, a red neck scarf and a tall toque.
SkinDesign Naruto() {
  SkinDesign d = Make(TypeSkin::Naruto, {{kHair, 0x3A2A1E},
                                         {kTop, 0xF6F6F2},
                                         {kTopAlt, 0x2A2A2A},
                                         {kBottom, 0x2A2A2A},
                                         {kBottomAlt, 0xE4E4E4},
                                         {kShoes, 0x1A1A1A},
                                         {kBelt, 0xF6F6F2},
                                         {kAccent, 0xE23B34},
                                         {kTrim, 0xFFFFFF}});
  auto& s = d.shapes;
  AddBase(s);
  s.push_back(Box({1, 2, -1}, {3, 6, 1}, kBottom).Alternate(kBottomAlt, Pattern::Checker).AsPaint().Mirrored());
  for (int y : {8, 10})
    for (int x : {-1, 1}) s.push_back(Box({x, y, 2}, {x, y, 2}, kTopAlt).AsPaint());  // two rows of buttons
  s.push_back(Box({6, 9, -1}, {7, 11, 1}, kTrim).AsPaint().Mirrored());               // rolled cuffs
  s.push_back(Box({-2, 12, -2}, {2, 12, 2}, kAccent).On(Bone::Chest));                // neck scarf
  s.push_back(Box({0, 11, 3}, {0, 11, 3}, kAccent).On(Bone::Chest));
  s.push_back(Box({-2, 14, 3}, {2, 14, 3}, kHair).AsPaint());  // moustache
  // The toque: a band round the head and a tall puffed crown above it.
  s.push_back(Box({-3, 17, -3}, {3, 18, 3}, kTrim).On(Bone::Head));
  s.push_back(Ball({0, 20.4f, 0}, {3.9f, 2.1f, 3.9f}, kTrim).On(Bone::Head));
  // Has to follow the band, and restripes only its upper row; row 17 stays white.
  s.push_back(Box({-3, 18, -3}, {3, 18, 3}, kTrim).Alternate(kBottomAlt, Pattern::Columns).AsPaint());
  return d;
}

SkinDesign Ninja() {
  SkinDesign d = Make(TypeSkin::Ninja, {{kTop, 0x1E1E26},
                                        {kBottom, 0x1E1E26},
                                        {kHair, 0x1E1E26},
                                        {kSkin, 0xE8B894},
                                        {kTopAlt, 0x3C3C4A},
                                        {kAccent, 0xC21E2E},
                                        {kBelt, 0xC21E2E},
                                        {kShoes, 0x2A2A33},
                                        {kEye, 0x0C0C0C}});
  auto& s = d.shapes;
  AddBase(s, {.hair = false, .face = false});
  // Hood, slit and eyes depend on this order: the whole head, neck included, is painted in cloth
  // first, then the slit opens row 15 back to skin and the eyes go on top.
  s.push_back(Box({-3, 12, -3}, {3, 17, 3}, kHair).AsPaint());  // hood and mask
  s.push_back(Box({-3, 15, 3}, {3, 15, 3}, kSkin).AsPaint());   // eye slit
  s.push_back(Box({3, 15, 2}, {3, 15, 3}, kSkin).AsPaint().Mirrored());
  s.push_back(Box({2, 15, 3}, {2, 15, 3}, kEye).AsPaint().Mirrored());
  s.push_back(Box({-3, 16, -3}, {3, 16, 3}, kAccent).AsPaint());  // headband
  s.push_back(Rod({0, 16, -4}, {1, 13, -6}, 0.6f, kAccent).On(Bone::Head));
  s.push_back(Rod({0, 16, -4}, {-1, 14, -7}, 0.6f, kAccent).On(Bone::Head));
  s.push_back(Box({8, 9, -1}, {9, 11, 1}, kTop).AsPaint().Mirrored());  // gloves
  s.push_back(Box({6, 9, -1}, {7, 11, 1}, kTop).Alternate(kTopAlt, Pattern::Columns).AsPaint().Mirrored());
  s.push_back(Box({1, 2, -1}, {3, 3, 1}, kTop).Alternate(kTopAlt, Pattern::Rows).AsPaint().Mirrored());
  s.push_back(Box({-1, 8, 2}, {1, 11, 2}, kTopAlt).Alternate(kTop, Pattern::Checker).AsPaint());
  return d;
}

SkinDesign Astronaut() {
  SkinDesign d = Make(TypeSkin::Astronaut, {{kTop, 0xF0F0F0},
                                            {kBottom, 0xF0F0F0},
                                            {kTopAlt, 0xBFC4CC},
                                            {kGlass, 0x1E2F5C},
                                            {kAccentAlt, 0x7FB0F0},
                                            {kAccent, 0xF47B20},
                                            {kMetal, 0x8C939C},
                                            {kBelt, 0xBFC4CC},
                                            {kShoes, 0xBFC4CC},
                                            {kTrim, 0x2F5FC0}});
  auto& s = d.shapes;
  AddBase(s, {.hair = false, .face = false});
  s.push_back(Box({8, 9, -1}, {9, 11, 1}, kTopAlt).AsPaint().Mirrored());  // gloves
  s.push_back(Box({1, 0, -1}, {3, 2, 2}, kShoes).Mirrored());              // moon boots
  s.push_back(Box({6, 9, -1}, {6, 11, 1}, kTopAlt).AsPaint().Mirrored());
  s.push_back(Box({1, 4, -1}, {3, 4, 1}, kTopAlt).AsPaint().Mirrored());
  s.push_back(Box({4, 11, -1}, {5, 11, 1}, kAccent).AsPaint().Mirrored());  // shoulder stripes
  s.push_back(Box({-1, 9, 3}, {1, 10, 3}, kMetal));                         // chest unit
  s.push_back(Box({-1, 10, 3}, {-1, 10, 3}, kAccent).AsPaint());
  s.push_back(Box({1, 10, 3}, {1, 10, 3}, kTrim).AsPaint());
  // Starts at depth -3, right behind the torso's back at -2, and is three cubes deep, so the metal
  // panel in the next line goes on its rear layer at -5.
  s.push_back(Box({-3, 7, -5}, {3, 11, -3}, kTopAlt).On(Bone::Chest));  // life-support pack
  s.push_back(Box({-2, 8, -5}, {2, 10, -5}, kMetal).AsPaint());
  // Round helmet with a dark visor and a glint.
  s.push_back(Ball({0, 15.2f, 0}, {4.6f, 3.8f, 4.6f}, kTop).On(Bone::Head));
  // The paint box reaches from depth 2 to 5 because the helmet is round and its surface lies at a
  // different depth from column to column. The glint that follows uses the same depths and must
  // come after the glass.
  s.push_back(Box({-3, 14, 2}, {3, 16, 5}, kGlass).AsPaint());
  s.push_back(Box({-2, 16, 2}, {-1, 16, 5}, kAccentAlt).AsPaint());
  s.push_back(Box({-4, 12, -4}, {4, 12, 4}, kTopAlt).AsPaint());  // neck ring
  return d;
}

SkinDesign Samurai() {
  SkinDesign d = Make(TypeSkin::Samurai, {{kHair, 0x151515},
                                          {kTop, 0xA11D21},
                                          {kTopAlt, 0x1B1B1B},
                                          {kBottom, 0x2A2F4F},
                                          {kShoes, 0xEDEDED},
                                          {kBelt, 0x1B1B1B},
                                          {kGold, 0xD8A93A},
                                          {kMetalDark, 0x2B2B30}});
  auto& s = d.shapes;
  AddBase(s);
  s.push_back(Box({-3, 9, -2}, {3, 9, 2}, kTopAlt).AsPaint());  // lacing across the chest
  s.push_back(Box({-4, 4, -3}, {4, 7, 3}, kTop));               // skirt plates, laced
  s.push_back(Box({-4, 5, -3}, {4, 5, 3}, kTopAlt).AsPaint());
  // Splits the skirt down the middle on rows 4 to 6 and leaves row 7 whole as the waist. The carve
  // goes through the full depth, so the next line fills depths -1 to 1 again, between the legs; in
  // the other order the carve would take that cloth away.
  s.push_back(Box({0, 4, -3}, {0, 6, 3}, kTop).AsCarve());
  s.push_back(Box({0, 4, -1}, {0, 6, 1}, kBottom));                                   // hakama between the plates
  s.push_back(Box({4, 8, -2}, {6, 12, 2}, kTop).On(Bone::RightUpperArm).Mirrored());  // shoulder plates
  s.push_back(Box({4, 10, -2}, {6, 10, 2}, kTopAlt).AsPaint().Mirrored());
  s.push_back(Box({8, 9, -1}, {9, 11, 1}, kTopAlt).AsPaint().Mirrored());  // gauntlets
  s.push_back(Box({-3, 13, 3}, {3, 13, 3}, kTop).AsPaint());               // face guard
  // Helmet: a dark bowl, a flared neck guard and a gold crest.
  s.push_back(Box({-4, 17, -4}, {4, 18, 4}, kMetalDark).On(Bone::Head));
  s.push_back(Box({-2, 19, -2}, {2, 19, 2}, kMetalDark).On(Bone::Head));
  s.push_back(Box({-4, 13, -4}, {4, 16, -4}, kMetalDark).On(Bone::Head));
  s.push_back(Box({4, 13, -4}, {4, 16, 1}, kMetalDark).On(Bone::Head).Mirrored());
  // The box also passes through the head, but it stops at depth 1, and the head's side and back
  // cubes in its way lie behind the guard's plates, so the face does not change.
  s.push_back(Box({-4, 14, -4}, {4, 14, 1}, kTop).AsPaint());
  s.push_back(Rod({0, 18, 5}, {3, 22, 5}, 0.6f, kGold).On(Bone::Head).Mirrored());
  s.push_back(Box({0, 18, 5}, {0, 18, 5}, kGold).On(Bone::Head));
  return d;
}

SkinDesign Viking() {
  SkinDesign d = Make(TypeSkin::Viking, {{kHair, 0xD0641E},
                                         {kTop, 0x3E6E8E},
                                         {kAccent, 0x8A5A33},
                                         {kAccentAlt, 0xC4A070},
                                         {kBottom, 0x6B5A48},
                                         {kBottomAlt, 0x9C8C70},
                                         {kShoes, 0x5A3A22},
                                         {kBelt, 0x3A2616},
                                         {kGold, 0xE0B040},
                                         {kMetal, 0x8F949C},
                                         {kTrim, 0xEFE6CC}});
  auto& s = d.shapes;
  AddBase(s);
  s.push_back(Box({-3, 8, -2}, {3, 11, 2}, kAccent).AsPaint());  // fur vest over the tunic
  // Reopens the middle of the vest so that the tunic shows; it has to follow the vest's paint.
  s.push_back(Box({-1, 8, 2}, {1, 11, 2}, kTop).AsPaint());
  s.push_back(Box({-3, 12, -3}, {3, 12, 2}, kAccentAlt).On(Bone::Chest));  // fur collar
  s.push_back(Box({0, 7, 2}, {0, 7, 2}, kGold).AsPaint());
  s.push_back(Box({1, 2, -1}, {3, 4, 1}, kBottomAlt).Alternate(kBottom, Pattern::Rows).AsPaint().Mirrored());
  // Braided beard over the chest and long hair behind.
  s.push_back(Box({-3, 13, 3}, {3, 14, 3}, kHair).AsPaint());
  // Depth 4 puts the beard one cube in front of the face, and with the next line it runs down to
  // row 8. The head bone is set explicitly, since the lower cubes hang at the height of the torso
  // and still have to move with the head.
  s.push_back(Box({-2, 10, 4}, {2, 14, 4}, kHair).On(Bone::Head));
  s.push_back(Box({-1, 8, 4}, {1, 9, 4}, kHair).On(Bone::Head));
  s.push_back(Box({3, 13, 4}, {3, 14, 4}, kHair).On(Bone::Head).Mirrored());
  // The beard hides the base mouth at depth 3, so the mouth is painted again on the beard's own
  // layer, one row higher.
  s.push_back(Box({-1, 14, 4}, {1, 14, 4}, kMouth).AsPaint());
  s.push_back(Box({-3, 12, -4}, {3, 16, -4}, kHair).On(Bone::Head));
  // Helmet with a nose guard and horns curving out and up.
  s.push_back(Box({-4, 17, -4}, {4, 18, 4}, kMetal).On(Bone::Head));
  s.push_back(Box({-3, 19, -3}, {3, 19, 3}, kMetal).On(Bone::Head));
  s.push_back(Box({-4, 17, -4}, {4, 17, 4}, kGold).AsPaint());
  s.push_back(Box({0, 15, 4}, {0, 16, 4}, kMetal).On(Bone::Head));
  // The second and third rods start where the one before ends, and the radius shrinks from 0.9 to
  // 0.75 to 0.5, so the horn tapers without a break. Its x goes 4, 7, 8, 7, which turns the tip
  // inward again.
  s.push_back(Rod({4, 18, 0}, {7, 19, 0}, 0.9f, kTrim).On(Bone::Head).Mirrored());
  s.push_back(Rod({7, 19, 0}, {8, 22, 0}, 0.75f, kTrim).On(Bone::Head).Mirrored());
  s.push_back(Rod({8, 22, 0}, {7, 24, 0}, 0.5f, kTrim).On(Bone::Head).Mirrored());
  return d;
}

// --- texture ---------------------------------------------------------------------------

constexpr float kShade[kTextureShades] = {1.00f, 0.95f, 1.04f, 0.92f, 1.02f, 0.97f, 1.07f, 0.94f};

// These materials use column 0 of the texture, whose factor is 1.00, so their cubes show the exact
// palette colour with no variation from cube to cube.
bool Unshaded(int material) {
  return material == kEye || material == kEyeWhite || material == kMouth || material == kGlass;
}

// Depends on the cell alone, so a given cell gets the same shade column in different skins and on
// repeated runs. The casts to unsigned make negative coordinates wrap around in a defined way.
uint32_t CellHash(Cell c) {
  uint32_t h = static_cast<uint32_t>(c.x) * 73856093u ^ static_cast<uint32_t>(c.y) * 19349663u ^
               static_cast<uint32_t>(c.z) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

uint8_t Scale(uint8_t v, float f) { return static_cast<uint8_t>(std::clamp(static_cast<int>(v * f + 0.5f), 0, 255)); }

}  // namespace

// Lists the enum's values in the order of its entries, built once on the first call. The typed
// null pointer only selects the VdEnumInfo overload.
const std::vector<TypeSkin>& AllSkins() {
  static const std::vector<TypeSkin> skins = [] {
    std::vector<TypeSkin> out;
    for (const auto& [name, value] : VdEnumInfo(static_cast<TypeSkin*>(nullptr)).entries)
      out.push_back(static_cast<TypeSkin>(value));
    return out;
  }();
  return skins;
}

std::string SkinName(TypeSkin type) {
  const std::string* name = VdEnumInfo(static_cast<TypeSkin*>(nullptr)).NameOf(static_cast<int>(type));
  // A value without an entry still gets a usable name: 99 becomes "Skin99".
  return name ? *name : "Skin" + std::to_string(static_cast<int>(type));
}

SkinDesign DesignSkin(TypeSkin type) {
  switch (type) {
    case TypeSkin::Blue:
      return Plain(type, 0x3A78E8, 0x2450B0, 0x1D3F8F);
    case TypeSkin::Orange:
      return Plain(type, 0xF5922A, 0xC0641A, 0x8A4410);
    case TypeSkin::Green:
      return Plain(type, 0x46C152, 0x2C8A38, 0x1F6A2A);
    case TypeSkin::Red:
      return Plain(type, 0xE23B34, 0xA82420, 0x7E1A17);
    case TypeSkin::Boxer:
      return Boxer();
    case TypeSkin::Cowboy:
      return Cowboy();
    case TypeSkin::Goku:
      return Goku();
    case TypeSkin::Knight:
      return Knight();
    case TypeSkin::King:
      return King();
    case TypeSkin::Naruto:
      return Naruto();
    case TypeSkin::Ninja:
      return Ninja();
    case TypeSkin::Astronaut:
      return Astronaut();
    case TypeSkin::Samurai:
      return Samurai();
    case TypeSkin::Viking:
      return Viking();
  }
  // Reached only for a value with no case above. The fallback keeps the type it was asked for, so
  // the resulting body still carries that type and its name, just in the plain blue look.
  vd::Log::Warning("contentgen: no design for skin {}; using the plain blue one", static_cast<int>(type));
  return Plain(type, 0x3A78E8, 0x2450B0, 0x1D3F8F);
}

// One row per material, counted from the bottom, and one column per shade. BuildSkin computes its
// texture coordinates with the same kTextureRows - 1 - material, so the two have to change
// together. Rows without a material stay white.
Image MakeSkinTexture(const SkinDesign& design) {
  Image tex(kTextureShades, kTextureRows, Rgba{255, 255, 255, 255});
  for (int m = 0; m < kMaterialCount; ++m) {
    const Rgba base = FromHex(design.palette[m]);
    for (int c = 0; c < kTextureShades; ++c) {
      const float f = kShade[c];
      // With the default skin tone 0xF1C6A0, red is 241 and column 3 holds 241 * 0.92 = 221.72,
      // stored as 222.
      tex.At(c, kTextureRows - 1 - m) = {Scale(base.r, f), Scale(base.g, f), Scale(base.b, f), 255};
    }
  }
  return tex;
}

// --- building a body -------------------------------------------------------------------

SkinBody BuildSkin(const Rig& rig, const SkinDesign& design) {
  // The shapes become voxels, the voxels become items sorted by bone, and each item becomes one
  // vertex with its position, texture coordinate, weights and colour. The two grip cubes are moved
  // to fixed vertex indices in between, so nothing may reorder the items after that.
  VoxelGrid grid;
  int dropped = 0;
  for (const Shape& s : design.shapes) dropped += grid.Apply(s);
  if (dropped > 0)
    vd::Log::Warning("contentgen: skin \"{}\": {} cubes fall outside the grid and are left out", design.name, dropped);

  struct Item {
    Cell cell;
    int material;
    Bone bone;
  };
  std::vector<Item> items;
  // A bone set on the voxel wins; a negative value means it has none, and the bone then follows
  // from where the cell lies.
  for (const auto& v : grid.Voxels())
    items.push_back({v.cell, v.material, v.bone >= 0 ? Bone(v.bone) : ClassifyBodyCell(v.cell)});
  // Stable, so cubes of the same bone stay in the grid's order, which is what settles ties in the
  // grip search below.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return Index(a.bone) < Index(b.bone); });

  // The anchor cubes: the hand cube nearest each grip point, first in order on a tie.
  auto takeGrip = [&](Bone hand) -> std::optional<Item> {
    // The search removes the cube it returns, so that putting it back at its fixed index does not
    // leave a duplicate.
    const Vec3 grip = GripPoint(rig, hand);
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].bone != hand) continue;
      const float dist = glm::distance(CellCenter(items[i].cell), grip);
      // The margin of 1e-5 keeps rounding noise from deciding between equally distant cubes: a
      // later one must be clearly nearer to win.
      if (best < 0 || dist < bestDistance - 1e-5f) best = static_cast<int>(i), bestDistance = dist;
    }
    if (best < 0) return std::nullopt;
    // Copied before the erase, which shifts the later elements and would leave a reference
    // pointing at a different cube.
    const Item item = items[best];
    items.erase(items.begin() + best);
    return item;
  };
  const auto left = takeGrip(Bone::LeftHand);
  const auto right = takeGrip(Bone::RightHand);
  // After both removals items.size() + 2 is the full count, and it has to exceed kRightHandVertex
  // for the second insert to land within the list or at its end. If that index were 5, four
  // remaining cubes would do: the left one makes five, and the right one goes in at position 5.
  if (!left || !right || items.size() + 2 <= kRightHandVertex) {
    vd::Log::Error("contentgen: skin \"{}\" needs cubes on both hands and at least {} cubes in all", design.name,
                   kRightHandVertex + 1);
  } else {
    // This order relies on kLeftHandVertex being the smaller index; otherwise the second insert
    // would push the left cube off its place.
    items.insert(items.begin() + kLeftHandVertex, *left);
    items.insert(items.begin() + kRightHandVertex, *right);
  }

  SkinBody body;
  body.type = design.type;
  body.name = design.name;
  body.texture = MakeSkinTexture(design);
  // The body's arrays are filled in step, so index i means the same cube in each.
  for (const Item& it : items) {
    const int column = Unshaded(it.material) ? 0 : static_cast<int>(CellHash(it.cell) % kTextureShades);
    body.cells.push_back(it.cell);
    body.positions.push_back(CellCenter(it.cell));
    body.uvs.push_back(TexelCenterUv(body.texture, column, kTextureRows - 1 - it.material));
    body.weights.push_back(ComputeWeights(rig, it.cell, it.bone));
    body.materials.push_back(it.material);
  }
  // Needs the complete positions and texture coordinates, hence the second pass for the colours.
  // They are looked up through the mesh and the texture rather than taken from the palette, so the
  // shade of the texel is part of them.
  const ReferenceMesh reference = MakeReferenceMesh(body.positions, body.uvs);
  for (const Vec3& p : body.positions) body.colors.push_back(FindColorInReference(reference, body.texture, p));
  return body;
}

// The bodies come out in the order of AllSkins, so position i in both lists is the same skin.
std::vector<SkinBody> BuildAllSkins(const Rig& rig) {
  std::vector<SkinBody> out;
  for (TypeSkin t : AllSkins()) out.push_back(BuildSkin(rig, DesignSkin(t)));
  return out;
}

}  // namespace contentgen
