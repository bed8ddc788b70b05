// Sections: helpers, panels, buttons, cards and frames, glyphs, dots/bars/switches, backdrops,
// the wheel, the kit list, packing and writing.
#include "contentgen/ui_sprites.h"

#include "contentgen/export.h"
#include "contentgen/vector_art.h"
#include "engine/core/log.h"
#include "game/data/types.h"
#include "game/ui/ui_palette.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace contentgen {
namespace {

using namespace art;
namespace pal = game::palette;
using vd::Vec4;

// --- helpers -------------------------------------------------------------------------------------

const Color kInk = Hex(pal::kInk);
const Color kWhite = Hex(0xFFFFFF);

// Canvas of a glyph: 128 units, drawn inside a margin.
constexpr int kGlyph = 128;
// Centre of the 128-unit glyph canvas. The shape functions below place, turn and scale their parts
// about this point, so a mark for a canvas of another size has to be moved there explicitly, as
// the 64-pixel badges do with {32, 33}.
const Vec2 kMid(64, 64);

// Rasterises the canvas at once, so drawing on it after this call does not reach the sprite.
// Border and outset are both ordered left, bottom, right, top, in pixels from the image's outer
// edge; a border therefore has to include the outset on its side. The last field, ownTexture,
// starts false, and the few sprites that stay out of the atlas set it on the returned value.
UiSprite Make(std::string name, std::string group, const Canvas& c, Vec4 border = Vec4(0), Vec4 outset = Vec4(0)) {
  return {std::move(name), std::move(group), c.ToImage(), border, outset, false};
}

// A white glyph for coloured buttons, with a small soft shadow under it so it stands off.
UiSprite WhiteGlyph(std::string name, const Sdf& shape) {
  Canvas c(kGlyph, kGlyph);
  // Later calls paint over earlier ones, so the shadow has to come before the shape that casts it.
  c.Shadow(shape, {0, 4}, 5, WithAlpha(kInk, 0.35f));
  c.Fill(shape, VerticalGradient(12, kWhite, 116, Hex(0xEEF3FA)));
  return Make(std::move(name), "glyphs", c);
}

// A coloured glyph: the drawing, then an ink outline around its silhouette.
UiSprite InkedGlyph(std::string name, const Sdf& silhouette, const std::function<void(Canvas&)>& draw,
                    int size = kGlyph) {
  // The outline is the silhouette grown by 4.5 and filled with ink, and `draw` then paints on top
  // of it. Whatever part of the silhouette `draw` leaves uncovered stays ink. The shape also needs
  // room to grow: a disc of radius 54 reaches 58.5 with its outline, inside the 64 available on
  // each side of the centre.
  Canvas c(size, size);
  c.Shadow(silhouette, {0, 4}, 6, WithAlpha(kInk, 0.3f));
  c.Fill(Offset(silhouette, 4.5f), kInk);
  draw(c);
  return Make(std::move(name), "glyphs", c);
}

// --- panels --------------------------------------------------------------------------------------

// A rounded panel with a soft shadow below it: the shape fills the image's rectangle exactly,
// the shadow is outset.
UiSprite Panel(std::string name, Color face, Color lip, Color rim, float radius) {
  // Margins around the body that leave room for the shadow. The bottom one is the largest because
  // the shadow is shifted 12 down. Canvas rows run downward, so T offsets the drawing while B only
  // adds rows below it.
  const float L = 30, R = 30, T = 22, B = 44;  // outset
  const float stretch = 8, lipH = 8;
  float w = radius * 2 + stretch, h = radius * 2 + stretch + lipH;
  Canvas c(static_cast<int>(w + L + R), static_cast<int>(h + T + B));
  Vec2 centre(L + w / 2, T + h / 2);
  Sdf body = Box(centre, {w / 2, h / 2}, radius);
  // The face is lipH shorter than the body and moved up by half of that, so both share their top
  // edge and 8 rows of lip colour stay visible along the bottom.
  Sdf top = Box(centre - Vec2(0, lipH / 2), {w / 2, h / 2 - lipH / 2}, radius);
  c.Shadow(body, {0, 12}, 26, WithAlpha(kInk, 0.28f));
  c.Fill(body, lip);
  c.Fill(top, VerticalGradient(T, Tint(face, 0.04f), T + h, face));
  // A rim with zero alpha means no rim; panel_white passes one.
  if (rim.a > 0) c.Stroke(Offset(top, -1.5f), 2.5f, rim);
  // Each border passes the outset and the rounded corner by 2 pixels, so the corners are never
  // stretched. With radius 36 the image is 140 by 154; the borders take 68 + 68 columns and 60 +
  // 90 rows, which leaves a 4 by 4 middle to stretch. The bottom border also holds the lip,
  // keeping its thickness constant.
  float bx = L + radius + 2, by = T + radius + 2;
  return Make(std::move(name), "panels", c, {bx, B + lipH + radius + 2, bx, by}, {L, B, R, T});
}

// A flat rounded area inside a panel (a slot, a list row), without a shadow.
UiSprite Inset(std::string name, Color face, Color edge, float radius) {
  float w = radius * 2 + 8, h = radius * 2 + 8;
  Canvas c(static_cast<int>(w), static_cast<int>(h));
  Vec2 centre(w / 2, h / 2);
  Sdf body = Box(centre, {w / 2, h / 2}, radius);
  c.Fill(body, edge);
  // Moving the face down 3 while shortening it by 6 leaves the edge colour showing 6 rows at the
  // top, 2 columns at each side and none at the bottom, which makes the area look sunk in.
  c.Fill(Box(centre + Vec2(0, 3), {w / 2 - 2, h / 2 - 3}, radius - 2), face);
  float b = radius + 2;
  return Make(std::move(name), "panels", c, {b, b, b, b});
}

// A pill (coin board, counters): dark translucent, sliced at its round ends.
UiSprite Pill(std::string name, Color face, Color rim, float height) {
  // Round ends at the height it is drawn at, with a few rows to stretch for taller boards.
  float r = height / 2, w = height + 8, h = height + 8;
  // At height 88 the radius is 44 and the image 96 by 96. The borders of 46 at the sides and 44
  // above and below keep the round ends whole and leave 4 columns and 8 rows to stretch.
  Canvas c(static_cast<int>(w), static_cast<int>(h));
  Sdf body = Box({w / 2, h / 2}, {w / 2, h / 2}, r);
  c.Fill(body, face);
  if (rim.a > 0) c.Stroke(Offset(body, -1.5f), 3, rim);
  return Make(std::move(name), "panels", c, {r + 2, r, r + 2, r});
}

// The title ribbon of a modal panel: a band with folded tails behind each end.
UiSprite Ribbon(std::string name, Color face, Color fold) {
  // T and B are the outset rows above and below the band's nominal height. There is no outset at
  // the sides, because the tails run to the image's left and right edges.
  const float tail = 48, band = 48, h = 150, T = 8, B = 24;
  float w = tail * 2 + band;
  Canvas c(static_cast<int>(w), static_cast<int>(h + T + B));
  float top = T, tailTop = T + h * 0.3f, tailBottom = T + h + 12, notch = T + h * 0.78f;
  // The last point, at x = 18, pulls the outer edge inward and gives the tail its swallow-tail
  // cut. The right tail mirrors the same points about the middle of the image.
  Sdf leftTail = Polygon({{0, tailTop}, {tail + 8, tailTop}, {tail + 8, tailBottom}, {0, tailBottom}, {18, notch}});
  Sdf rightTail =
      Polygon({{w, tailTop}, {w - tail - 8, tailTop}, {w - tail - 8, tailBottom}, {w, tailBottom}, {w - 18, notch}});
  // The band covers x 24 to 120 and the tails reach inward to x 56 and 88, so they overlap behind
  // it. It ends at row 146 while the tails go on to row 170, which is why they show below it.
  Sdf bandShape = Box({w / 2, top + h / 2 - 6}, {w / 2 - 24, h / 2 - 6}, 18);
  Sdf all = Union({leftTail, rightTail, bandShape});
  c.Shadow(all, {0, 8}, 12, WithAlpha(kInk, 0.3f));
  c.Fill(Offset(all, 4), kInk);
  c.Fill(leftTail, VerticalGradient(tailTop, fold, tailBottom, Shade(fold, 0.8f)));
  c.Fill(rightTail, VerticalGradient(tailTop, fold, tailBottom, Shade(fold, 0.8f)));
  // The fold where the band turns behind itself.
  c.Fill(Polygon({{tail - 16, tailBottom - 12}, {tail + 8, tailBottom - 12}, {tail + 8, tailBottom + 2}}),
         Shade(fold, 0.6f));
  c.Fill(Polygon({{w - tail + 16, tailBottom - 12}, {w - tail - 8, tailBottom - 12}, {w - tail - 8, tailBottom + 2}}),
         Shade(fold, 0.6f));
  // Painted after the tails and folds, since it has to hide their inner ends.
  c.Fill(bandShape, VerticalGradient(top, Tint(face, 0.2f), top + h, Shade(face, 0.9f)));
  c.Fill(Box({w / 2, top + 26}, {w / 2 - 44, 10}, 10), WithAlpha(kWhite, 0.24f));
  return Make(std::move(name), "panels", c, {tail + 4, B + 40, tail + 4, T + 40}, {0, B, 0, T});
}

// --- buttons -------------------------------------------------------------------------------------

// A chunky button: a face over a darker bottom edge, a soft shadow, a gloss band, an ink rim.
UiSprite Button(std::string name, uint32_t face, uint32_t edge) {
  // The unequal margins follow the shadow, which is shifted 10 down: 34 rows below the body
  // against 16 above. They are returned as the outset, so a button's nominal rectangle is its body
  // and not its shadow.
  const float L = 22, R = 22, T = 16, B = 34;
  const float radius = 42, lip = 14, stretch = 8;
  float w = radius * 2 + stretch, h = radius * 2 + stretch + lip;
  Canvas c(static_cast<int>(w + L + R), static_cast<int>(h + T + B));
  Vec2 centre(L + w / 2, T + h / 2);
  Sdf body = Box(centre, {w / 2, h / 2}, radius);
  // Same top edge as the body but 14 rows shorter, so the edge colour remains visible as the
  // button's thickness.
  Sdf top = Box(centre - Vec2(0, lip / 2), {w / 2, h / 2 - lip / 2}, radius);
  Color f = Hex(face), e = Hex(edge);
  c.Shadow(body, {0, 10}, 16, WithAlpha(kInk, 0.32f));
  c.Fill(Offset(body, 3), Shade(e, 0.62f));
  c.Fill(body, e);
  c.Fill(top, VerticalGradient(T, Tint(f, 0.16f), T + h - lip, Shade(f, 0.97f)));
  // Gloss along the top, inside the face.
  c.Fill(Intersect(top, Box(centre - Vec2(0, h / 2 - lip - 10), {w / 2 - 16, 11}, 11)), WithAlpha(kWhite, 0.28f));
  // The image is 136 by 156 and the borders leave a 4 by 4 middle. The gloss band lies in rows 29
  // to 51, inside the 60-row top border, so it keeps its height when the button is drawn taller. A
  // change to the gloss or radius should keep that true.
  float bx = L + radius + 2;
  return Make(std::move(name), "buttons", c, {bx, B + lip + radius + 2, bx, T + radius + 2}, {L, B, R, T});
}

// A round button for glyphs (close, settings): a disc over a darker crescent.
UiSprite RoundButton(std::string name, uint32_t face, uint32_t edge, float d = 104) {
  const float L = 18, R = 18, T = 14, B = 28, lip = 10;
  float w = d, h = d + lip;
  Canvas c(static_cast<int>(w + L + R), static_cast<int>(h + T + B));
  Vec2 centre(L + w / 2, T + d / 2);
  // Used for the shadow alone: the lower disc with a box joining it to the level of the upper
  // disc's centre.
  Sdf body = Union(Circle(centre + Vec2(0, lip), d / 2), Box(centre + Vec2(0, lip / 2), {d / 2, lip / 2}, 0));
  Sdf top = Circle(centre, d / 2);
  Color f = Hex(face), e = Hex(edge);
  c.Shadow(body, {0, 8}, 12, WithAlpha(kInk, 0.32f));
  // Both rim discs are filled before either coloured one. If the upper rim came after the lower
  // disc, its ink would cover most of the crescent that should show in the edge colour.
  c.Fill(Offset(Circle(centre + Vec2(0, lip), d / 2), 3), Shade(e, 0.62f));
  c.Fill(Offset(top, 3), Shade(e, 0.62f));
  c.Fill(Circle(centre + Vec2(0, lip), d / 2), e);
  c.Fill(top, VerticalGradient(T, Tint(f, 0.18f), T + d, Shade(f, 0.97f)));
  c.Fill(Intersect(top, Ellipse(centre - Vec2(0, d * 0.26f), {d * 0.3f, d * 0.13f})), WithAlpha(kWhite, 0.3f));
  // A zero border means there is nothing to slice: the round shape scales as a whole.
  return Make(std::move(name), "buttons", c, Vec4(0), {L, B, R, T});
}

// --- cards and frames ----------------------------------------------------------------------------

UiSprite Card(std::string name, Color tier) {
  // Wider stretch than the panels', because the border is taken 8 past the corner radius to keep
  // the inset face and the white line clear of the stretched part. The image is 116 by 120 with
  // borders of 54 + 54 and 48 + 64, which leaves 8 columns and 8 rows.
  const float L = 16, R = 16, T = 10, B = 26;
  const float radius = 30, stretch = 24;
  float w = radius * 2 + stretch, h = w;
  Canvas c(static_cast<int>(w + L + R), static_cast<int>(h + T + B));
  Vec2 centre(L + w / 2, T + h / 2);
  Sdf body = Box(centre, {w / 2, h / 2}, radius);
  c.Shadow(body, {0, 8}, 14, WithAlpha(kInk, 0.3f));
  c.Fill(Offset(body, 3), Shade(tier, 0.5f));
  c.Fill(body, VerticalGradient(T, Tint(tier, 0.32f), T + h, Shade(tier, 0.86f)));
  c.Fill(Offset(body, -7), VerticalGradient(T, Tint(tier, 0.45f), T + h, tier), 0.85f);
  c.Stroke(Offset(body, -4), 3, WithAlpha(kWhite, 0.55f));
  float b = radius + 8;
  return Make(std::move(name), "cards", c, {L + b, B + b, R + b, T + b}, {L, B, R, T});
}

// A hollow ring with a transparent middle, so that what lies behind it shows through. The inner
// corner radius is the outer one less the ring's width, 30 - 12 = 18, which keeps the ring equally
// thick round the corners.
UiSprite Frame(std::string name, Color tier) {
  const float radius = 30, stretch = 8, width = 12;
  float w = radius * 2 + stretch + 8, h = w;
  Canvas c(static_cast<int>(w), static_cast<int>(h));
  Vec2 centre(w / 2, h / 2);
  Sdf outer = Box(centre, {w / 2 - 3, h / 2 - 3}, radius);
  Sdf ring = Subtract(outer, Box(centre, {w / 2 - 3 - width, h / 2 - 3 - width}, radius - width));
  // Growing the ring by 3 spreads it both outward and inward, so one fill gives ink lines on both
  // edges. The outer box stays 3 inside the image to make room for the outer line.
  c.Fill(Offset(ring, 3), kInk);
  c.Fill(ring, VerticalGradient(0, Tint(tier, 0.35f), h, Shade(tier, 0.85f)));
  c.Stroke(Offset(outer, -width * 0.5f), 2, WithAlpha(kWhite, 0.6f));
  float b = radius + 6;
  return Make(std::move(name), "cards", c, {b, b, b, b});
}

// --- glyphs --------------------------------------------------------------------------------------

Sdf Rounded(std::vector<Vec2> pts, float r) { return Offset(Offset(Polygon(std::move(pts)), -r), r); }

// A tooth reaches from 30 to 58 units from the centre and the disc has radius 40, so the 10 units
// of overlap join them without a gap. Eight teeth at 45 degrees close the circle; another count
// needs another step.
Sdf GearShape() {
  std::vector<Sdf> parts = {Circle(kMid, 40)};
  for (int i = 0; i < 8; ++i)
    parts.push_back(Rotate(Box(kMid - Vec2(0, 44), {10, 14}, 4), kMid, 45.0f * static_cast<float>(i)));
  return Subtract(Union(std::move(parts)), Circle(kMid, 17));
}

// The two bars are subtracted from the basket, so the button's colour shows through them as a
// grille.
Sdf CartShape() {
  Sdf basket = Subtract(Rounded({{24, 38}, {114, 38}, {102, 84}, {38, 84}}, 5),
                        Union(Capsule({44, 54}, {98, 54}, 3.5f), Capsule({48, 68}, {94, 68}, 3.5f)));
  Sdf handle = Union(Capsule({8, 24}, {24, 26}, 6), Capsule({24, 26}, {40, 86}, 6));
  Sdf base = Capsule({40, 92}, {102, 92}, 6);
  return Union({basket, handle, base, Circle({48, 108}, 10), Circle({96, 108}, 10)});
}

// The points are written for the 128-unit canvas, then scaled about kMid and moved to `at`; the
// stroke radius is scaled as well so the mark keeps its proportions. With s = 0.34 and at = {32,
// 33}, the corner (54, 90) lands on (28.6, 41.84) and the radius 11 becomes 3.74.
Sdf CheckShape(float s = 1, Vec2 at = kMid) {
  auto p = [&](float x, float y) { return at + (Vec2(x, y) - kMid) * s; };
  return Union(Capsule(p(30, 66), p(54, 90), 11 * s), Capsule(p(54, 90), p(100, 40), 11 * s));
}

Sdf CrossShape(float s = 1, Vec2 at = kMid) {
  auto p = [&](float x, float y) { return at + (Vec2(x, y) - kMid) * s; };
  return Union(Capsule(p(36, 36), p(92, 92), 12 * s), Capsule(p(92, 36), p(36, 92), 12 * s));
}

Sdf PlayShape(float s = 1, Vec2 at = kMid) {
  auto p = [&](float x, float y) { return at + (Vec2(x, y) - kMid) * s; };
  return Rounded({p(40, 26), p(104, 64), p(40, 102)}, 9 * s);
}

Sdf BackShape() {
  return Union({Capsule({30, 64}, {102, 64}, 11), Capsule({30, 64}, {62, 32}, 11), Capsule({30, 64}, {62, 96}, 11)});
}

// The door is cut down to row 124, past the bottom of the body at 118, so it opens at the ground
// and no sliver of wall is left under it.
Sdf HomeShape() {
  Sdf roof = Rounded({{64, 14}, {120, 64}, {8, 64}}, 6);
  Sdf body = Box({64, 86}, {38, 32}, 6);
  Sdf chimney = Box({96, 34}, {8, 16}, 2);
  return Subtract(Union({roof, body, chimney}), Box({64, 104}, {12, 20}, 5));
}

Sdf MusicShape() {
  Sdf heads =
      Union(Rotate(Ellipse({40, 98}, {17, 12}), {40, 98}, -20), Rotate(Ellipse({94, 86}, {17, 12}), {94, 86}, -20));
  Sdf stems = Union(Box({53, 60}, {5, 38}, 2), Box({107, 48}, {5, 38}, 2));
  Sdf beam = Polygon({{48, 16}, {112, 6}, {112, 28}, {48, 38}});
  return Union({heads, stems, beam});
}

// The sound waves are full rings, cut by the wedge to 48 degrees above and below the axis, so the
// rest of each circle does not run through the speaker body.
Sdf SpeakerShape() {
  Sdf body = Union(Box({26, 64}, {14, 18}, 3), Rounded({{32, 48}, {64, 22}, {64, 106}, {32, 80}}, 3));
  Sdf arcs = Intersect(Union(Ring({62, 64}, 28, 6), Ring({62, 64}, 48, 6)), Wedge({62, 64}, -48, 48));
  return Union(body, arcs);
}

// The two zigzags share one set of heights; `dir` sets which way the bends go, so the left one at
// x = 22 bends out to 14 and the right one at 106 to 114.
Sdf VibrationShape() {
  Sdf phone = Subtract(Box(kMid, {26, 44}, 9), Box(kMid + Vec2(0, -2), {17, 32}, 3));
  Sdf button = Circle(kMid + Vec2(0, 36), 3.5f);
  auto zig = [](float x, float dir) {
    return Union({Capsule({x, 34}, {x + 8 * dir, 48}, 4), Capsule({x + 8 * dir, 48}, {x, 64}, 4),
                  Capsule({x, 64}, {x + 8 * dir, 80}, 4), Capsule({x + 8 * dir, 80}, {x, 94}, 4)});
  };
  return Union({phone, button, zig(22, -1), zig(106, 1)});
}

Sdf HandShape() {
  Sdf index = Capsule({52, 22}, {52, 74}, 12);
  Sdf knuckles =
      Union({Capsule({72, 58}, {72, 80}, 11), Capsule({90, 62}, {90, 82}, 10), Capsule({106, 70}, {106, 86}, 9)});
  Sdf palm = Box({76, 94}, {32, 24}, 16);
  Sdf thumb = Capsule({28, 76}, {48, 98}, 11);
  return Union({index, knuckles, palm, thumb});
}

// The face is 4 smaller than the edge disc and raised by 3, so the rim is 7 thick at the bottom
// and 1 at the top, giving the coin its thickness. The inner details are raised by the same 3 to
// stay centred on the face.
UiSprite CoinGlyph() {
  Sdf disc = Circle(kMid, 54);
  return InkedGlyph("glyph_coin", disc, [&](Canvas& c) {
    c.Fill(disc, Hex(pal::kCoinEdge));
    c.Fill(Circle(kMid - Vec2(0, 3), 50), VerticalGradient(14, Tint(Hex(pal::kCoin), 0.35f), 114, Hex(pal::kCoin)));
    c.Stroke(Circle(kMid - Vec2(0, 3), 37), 5, Shade(Hex(pal::kCoinEdge), 1.02f));
    c.Fill(Box(kMid - Vec2(0, 3), {9, 24}, 9), Hex(pal::kCoinEdge));
    c.Fill(Intersect(Circle(kMid - Vec2(0, 3), 50), Rotate(Ellipse({44, 38}, {26, 12}), {44, 38}, -35)),
           WithAlpha(kWhite, 0.55f));
  });
}

// The shackle is the part of a ring above row 60, lengthened by two legs down to row 70 and
// beyond. The body begins at row 56 and is painted later, which hides where the legs end.
UiSprite LockGlyph() {
  Sdf shackle = Union(Intersect(Ring({64, 52}, 26, 8), Box({64, 36}, {40, 24}, 0)),
                      Union(Capsule({38, 52}, {38, 70}, 8), Capsule({90, 52}, {90, 70}, 8)));
  Sdf body = Box({64, 86}, {42, 30}, 12);
  Sdf all = Union(shackle, body);
  return InkedGlyph("glyph_lock", all, [&](Canvas& c) {
    c.Fill(shackle, VerticalGradient(20, Hex(0xDCE3EE), 80, Hex(0x9AA8BE)));
    c.Fill(body, VerticalGradient(56, Tint(Hex(pal::kCoin), 0.3f), 116, Hex(pal::kCoinEdge)));
    c.Fill(Box({64, 64}, {38, 5}, 5), WithAlpha(kWhite, 0.35f));
    c.Fill(Union(Circle({64, 82}, 9), Box({64, 94}, {4.5f, 11}, 2)), kInk);
  });
}

UiSprite GiftGlyph() {
  Sdf box = Box({64, 86}, {42, 32}, 8);
  Sdf lid = Box({64, 52}, {50, 13}, 6);
  Sdf bow = Union({Rotate(Ellipse({46, 30}, {18, 12}), {46, 30}, -25),
                   Rotate(Ellipse({82, 30}, {18, 12}), {82, 30}, 25), Circle({64, 36}, 9)});
  Sdf all = Union({box, lid, bow});
  Color red = Hex(pal::kDanger), gold = Hex(pal::kCoin);
  return InkedGlyph("glyph_gift", all, [&](Canvas& c) {
    c.Fill(box, VerticalGradient(54, red, 118, Shade(red, 0.78f)));
    c.Fill(lid, VerticalGradient(39, Tint(red, 0.2f), 65, Shade(red, 0.9f)));
    c.Fill(Union(Box({64, 86}, {9, 32}, 0), Box({64, 52}, {9, 13}, 0)), gold);
    c.Fill(bow, gold);
    c.Fill(Union(Rotate(Ellipse({46, 30}, {8, 5}), {46, 30}, -25), Rotate(Ellipse({82, 30}, {8, 5}), {82, 30}, 25)),
           Hex(pal::kCoinEdge));
  });
}

// Shared by the small wheel glyph and the big wheel. Both loop over exactly six entries with
// slices of 60 degrees, so a change in the number of colours has to be made in both loops too.
const uint32_t kWheelColours[6] = {0xFF5A5F, 0xFFC933, 0x4CD964, 0x3EA0FF, 0xA35AFF, 0xFF9F1C};

UiSprite WheelGlyph() {
  Sdf disc = Circle(kMid, 54);
  return InkedGlyph("glyph_wheel", disc, [&](Canvas& c) {
    c.Fill(disc, kWhite);
    for (int i = 0; i < 6; ++i) {
      // Trimming 2 degrees from each side of a slice leaves 4-degree gaps where the white disc
      // shows as dividers. Slices start at 30 degrees here and at -90 on the big wheel, so the
      // first colour is centred on 60 degrees here and on -60 there.
      float a0 = 30.0f + 60.0f * static_cast<float>(i);
      c.Fill(Intersect(Circle(kMid, 46), Wedge(kMid, a0 + 2, a0 + 58)), Hex(kWheelColours[i]));
    }
    c.Fill(Circle(kMid, 12), kWhite);
    c.Stroke(Circle(kMid, 12), 3, kInk);
  });
}

// The stars are grown by a few units after construction, which rounds their points. The highlight
// is a smaller star cut by a box, so the light falls on the upper left part and follows the star's
// outline.
UiSprite StarGlyph(std::string name, uint32_t face, uint32_t edge) {
  Sdf star = Offset(Star(kMid + Vec2(0, 4), 5, 50, 23), 5);
  return InkedGlyph(std::move(name), star, [&](Canvas& c) {
    c.Fill(star, Hex(edge));
    c.Fill(Offset(Star(kMid + Vec2(0, 2), 5, 46, 21), 3), VerticalGradient(14, Tint(Hex(face), 0.35f), 110, Hex(face)));
    c.Fill(Intersect(Star(kMid + Vec2(0, 2), 5, 44, 20), Box({54, 36}, {20, 16}, 0)), WithAlpha(kWhite, 0.35f));
  });
}

UiSprite AdBadge() {
  Sdf tile = Box(kMid, {52, 40}, 16);
  return InkedGlyph("badge_ad", tile, [&](Canvas& c) {
    c.Fill(tile, VerticalGradient(24, kWhite, 104, Hex(0xE8EEF7)));
    c.Fill(PlayShape(0.62f, kMid + Vec2(4, 0)), Hex(pal::kAd));
  });
}

UiSprite HandGlyph() {
  Sdf hand = HandShape();
  return InkedGlyph("glyph_hand", hand, [&](Canvas& c) {
    c.Fill(hand, VerticalGradient(10, kWhite, 120, Hex(0xE4EAF3)));
    c.Fill(Capsule({52, 26}, {52, 34}, 6), WithAlpha(Hex(0xC9D4E4), 1.0f));
  });
}

// `mark` is given in this badge's own pixels, not on the 128-unit glyph canvas, and is filled as
// it is. At size 64 the disc has radius 25 and its white ring 29, which leaves 3 pixels to the
// edge of the image.
UiSprite RoundBadge(std::string name, uint32_t face, const Sdf& mark, int size = 64) {
  Vec2 m(static_cast<float>(size) / 2, static_cast<float>(size) / 2);
  float r = static_cast<float>(size) / 2 - 7;
  Sdf disc = Circle(m, r);
  Canvas c(size, size);
  c.Shadow(disc, {0, 2}, 4, WithAlpha(kInk, 0.35f));
  c.Fill(Offset(disc, 4), kWhite);
  c.Fill(disc, VerticalGradient(m.y - r, Tint(Hex(face), 0.2f), m.y + r, Shade(Hex(face), 0.92f)));
  c.Fill(mark, kWhite);
  return Make(std::move(name), "glyphs", c);
}

// --- dots, bars, switches ------------------------------------------------------------------------

UiSprite Dot(std::string name, uint32_t face, float r, bool check, bool glow) {
  // One canvas size for all radii, so dots of different states share a centre when placed with
  // equal rectangles. The largest, radius 25 with its 5-pixel ring, reaches 30 of the 36 pixels
  // available; the rest is for the glow and shadow.
  const int size = 72;
  Vec2 m(36, 36);
  Canvas c(size, size);
  Sdf disc = Circle(m, r);
  if (glow) c.Shadow(disc, {0, 0}, 12, WithAlpha(Hex(face), 0.9f));
  c.Shadow(disc, {0, 3}, 4, WithAlpha(kInk, 0.3f));
  c.Fill(Offset(disc, 5), kWhite);
  c.Fill(disc, VerticalGradient(m.y - r, Tint(Hex(face), 0.2f), m.y + r, Shade(Hex(face), 0.92f)));
  if (check) c.Fill(CheckShape(0.34f, m), kWhite);
  return Make(std::move(name), "dots", c);
}

// A horizontal bar: the track or one of its fills, sliced at its round ends.
UiSprite Bar(std::string name, Paint paint, Color rim, bool gloss, float h = 48) {
  // At the default height of 48 the image is 64 by 56. Borders of 26 at the sides and 24 above and
  // below keep the round ends and leave 12 columns and 8 rows to stretch.
  float r = h / 2, w = h + 16, ih = h + 8;  // a few rows to stretch for thicker bars
  Canvas c(static_cast<int>(w), static_cast<int>(ih));
  Sdf body = Box({w / 2, ih / 2}, {w / 2, ih / 2}, r);
  c.Fill(body, paint);
  if (gloss) c.Fill(Box({w / 2, ih * 0.3f}, {w / 2 - r * 0.6f, ih * 0.13f}, ih * 0.13f), WithAlpha(kWhite, 0.35f));
  if (rim.a > 0) c.Stroke(Offset(body, -1.5f), 3, rim);
  return Make(std::move(name), "bars", c, {r + 2, r, r + 2, r});
}

// A complete switch in one image, with the state fixed in both the track's colour and the knob's
// side. SwitchTrack and SwitchKnob below give the same control as two separate pieces.
UiSprite Switch(std::string name, bool on) {
  const float w = 168, h = 88, L = 8, T = 6, B = 14;
  Canvas c(static_cast<int>(w + 2 * L), static_cast<int>(h + T + B));
  Vec2 centre(L + w / 2, T + h / 2);
  Sdf track = Box(centre, {w / 2, h / 2}, h / 2);
  Color face = on ? Hex(pal::kPrimary) : Hex(pal::kDisabled);
  c.Shadow(track, {0, 4}, 6, WithAlpha(kInk, 0.25f));
  c.Fill(Offset(track, 3), kInk);
  c.Fill(track, VerticalGradient(T, Shade(face, 0.8f), T + h, Tint(face, 0.1f)));
  // The knob's centre sits where the centre of the track's round end is: 168 / 2 - 88 / 2 = 40
  // pixels to the right of the middle when on, to the left when off.
  Vec2 knob = centre + Vec2(on ? w / 2 - h / 2 : -(w / 2 - h / 2), 0);
  c.Shadow(Circle(knob, h / 2 - 7), {0, 4}, 6, WithAlpha(kInk, 0.4f));
  c.Fill(Circle(knob, h / 2 - 7), VerticalGradient(T, kWhite, T + h, Hex(0xDCE4EF)));
  return Make(std::move(name), "switches", c, Vec4(0), {L, B, L, T});
}

// The diameter 74 equals that of the knob painted by Switch, whose radius is 88 / 2 - 7 = 37;
// change the two together. The 4 extra rows at the bottom hold the shifted shadow and are counted
// in the outset, so the nominal size stays 74 by 74.
UiSprite SwitchKnob() {
  const float d = 74, pad = 8;
  Canvas c(static_cast<int>(d + 2 * pad), static_cast<int>(d + 2 * pad + 4));
  Vec2 m(pad + d / 2, pad + d / 2);
  c.Shadow(Circle(m, d / 2), {0, 4}, 6, WithAlpha(kInk, 0.4f));
  c.Fill(Circle(m, d / 2), VerticalGradient(pad, kWhite, pad + d, Hex(0xDCE4EF)));
  return Make("switch_knob", "switches", c, Vec4(0), {pad, pad + 4, pad, pad});
}

// Carries no state colour and no knob. Unlike Switch it has borders, 49 at the sides and 47 above
// and below on a 110 by 102 image, so it can be drawn at other lengths with its ends intact.
UiSprite SwitchTrack() {
  const float h = 88, w = h + 16, ih = h + 8;
  Canvas c(static_cast<int>(w + 6), static_cast<int>(ih + 6));
  Vec2 centre(3 + w / 2, 3 + ih / 2);
  Sdf track = Box(centre, {w / 2, ih / 2}, h / 2);
  c.Fill(Offset(track, 3), kInk);
  c.Fill(track, VerticalGradient(3, Hex(0xD0D7E1), 3 + ih, kWhite));
  return Make("switch_track", "switches", c, {h / 2 + 5, h / 2 + 3, h / 2 + 5, h / 2 + 3}, {3, 3, 3, 3});
}

UiSprite GaugeArrow() {
  Canvas c(64, 72);
  Sdf tri = Rounded({{10, 10}, {54, 10}, {32, 56}}, 5);
  c.Shadow(tri, {0, 4}, 5, WithAlpha(kInk, 0.4f));
  c.Fill(Offset(tri, 4), kInk);
  c.Fill(tri, VerticalGradient(10, kWhite, 56, Hex(0xDCE4EF)));
  return Make("gauge_arrow", "bars", c);
}

// --- backdrops -----------------------------------------------------------------------------------

UiSprite Sky() {
  // A distance function that returns -1 everywhere counts as inside at each pixel, so the gradient
  // fills the whole canvas without soft edges. Eight columns are enough because the colour changes
  // only from top to bottom.
  Canvas c(8, 256);
  c.Fill([](Vec2) { return -1.0f; }, VerticalGradient(0, Hex(pal::kSkyTop), 256, Hex(pal::kSkyBottom)));
  UiSprite s = Make("sky", "backdrops", c);
  s.ownTexture = true;
  return s;
}

// White with an alpha that darkens toward the corners: tinted black by the image colour,
// it dims the scene behind a modal panel and draws the eye to its middle.
UiSprite Dim() {
  // The gradient ends at radius 64 and the corners lie about 64.5 from the middle at (32, 56), so
  // full alpha is reached just there, while the centre stays at 0.82.
  Canvas c(64, 112);
  c.Fill([](Vec2) { return -1.0f; },
         RadialGradient({32, 56}, 8, WithAlpha(kWhite, 0.82f), 64, WithAlpha(kWhite, 1.0f)));
  UiSprite s = Make("dim", "backdrops", c);
  s.ownTexture = true;
  return s;
}

// --- the wheel -----------------------------------------------------------------------------------

// Six slices whose middles sit at -60, 0, 60, ... degrees (counter-clockwise from the right),
// where a radial layout with startAngle -60 and angleStep 60 places the slots.
UiSprite Wheel() {
  // From the outside in: an ink line to 354, the navy rim from 350 to 314, the slices inside 314
  // and the hub at 58. The remaining pixels up to 380 are for the shadow.
  const int size = 760;
  Vec2 m(size / 2.0f, size / 2.0f);
  float r = 350;
  Canvas c(size, size);
  c.Shadow(Circle(m, r), {0, 12}, 20, WithAlpha(kInk, 0.35f));
  c.Fill(Circle(m, r + 4), kInk);
  c.Fill(Circle(m, r), VerticalGradient(m.y - r, Hex(0x34466E), m.y + r, Hex(pal::kPanelNavy)));
  for (int i = 0; i < 6; ++i) {
    // Starting at -90 puts the first slice between -90 and -30 degrees, so its middle is at -60 as
    // the slot layout expects. The dividers and bulbs below start from the same angle and must
    // turn with it.
    float a0 = -90.0f + 60.0f * static_cast<float>(i);
    Color col = Hex(kWheelColours[i]);
    Sdf slice = Intersect(Circle(m, r - 36), Wedge(m, a0, a0 + 60));
    c.Fill(slice, RadialGradient(m, 40, Tint(col, 0.3f), r - 36, col));
  }
  for (int i = 0; i < 6; ++i) {
    float a = (-90.0f + 60.0f * static_cast<float>(i)) * vd::math::kDeg2Rad;
    // The sine is negated because angles run counter-clockwise while canvas rows run downward. For
    // i = 0 the angle is -90 degrees and d is (0, 1), straight down.
    Vec2 d(std::cos(a), -std::sin(a));
    c.Fill(Capsule(m + d * 30.0f, m + d * (r - 36), 5), kWhite);
  }
  for (int i = 0; i < 12; ++i) {
    float a = (-90.0f + 30.0f * static_cast<float>(i)) * vd::math::kDeg2Rad;
    // The bulbs sit at radius 332, the middle of the 36-pixel rim. At steps of 30 degrees the even
    // ones, white, fall on the dividers and the odd ones, gold, on the slices' middles.
    Vec2 at = m + Vec2(std::cos(a), -std::sin(a)) * (r - 18);
    c.Fill(Circle(at, 9), i % 2 ? Hex(pal::kCoin) : kWhite);
  }
  // The hub comes last to cover the dividers, which start at radius 30, and the point where the
  // slices meet.
  c.Fill(Circle(m, 58), kInk);
  c.Fill(Circle(m, 52), VerticalGradient(m.y - 52, kWhite, m.y + 52, Hex(0xD5DEEB)));
  c.Fill(Star(m, 5, 30, 13), Hex(pal::kCoin));
  UiSprite s = Make("wheel", "wheel", c);
  s.ownTexture = true;
  return s;
}

// The tip points down at (56, 124), so the image belongs above the wheel.
UiSprite WheelPointer() {
  Canvas c(112, 136);
  Sdf pin = Union(Circle({56, 44}, 34), Rounded({{26, 58}, {86, 58}, {56, 124}}, 6));
  c.Shadow(pin, {0, 6}, 8, WithAlpha(kInk, 0.4f));
  c.Fill(Offset(pin, 4.5f), kInk);
  c.Fill(pin, VerticalGradient(10, Tint(Hex(pal::kDanger), 0.2f), 124, Shade(Hex(pal::kDanger), 0.85f)));
  c.Fill(Circle({56, 44}, 14), kWhite);
  return Make("wheel_pointer", "wheel", c);
}

// Rays of light behind a prize that is won (a reward cell's item, a reveal): twelve soft gold
// rays around a glow, fading out toward the edge, to be turned or pulsed.
UiSprite Sunburst() {
  const int size = 256;
  Vec2 m(size / 2.0f, size / 2.0f);
  Canvas c(size, size);
  // Each ray takes 13 of its 30 degrees and the rest is left empty. Their gradient falls to zero
  // alpha at 124, the radius they are cut at, so no hard rim shows.
  std::vector<Sdf> rays;
  for (int i = 0; i < 12; ++i) {
    float a0 = 30.0f * static_cast<float>(i);
    rays.push_back(Wedge(m, a0, a0 + 13));
  }
  c.Fill(Intersect(Union(rays), Circle(m, 124)),
         RadialGradient(m, 20, WithAlpha(Hex(0xFFF3B8), 0.9f), 124, WithAlpha(Hex(pal::kCoin), 0.0f)));
  c.Fill(Circle(m, 70), RadialGradient(m, 0, WithAlpha(Hex(0xFFF8D6), 0.85f), 70, WithAlpha(Hex(pal::kCoin), 0.0f)));
  return Make("sunburst", "effects", c);
}

}  // namespace

// --- the kit list --------------------------------------------------------------------------------

std::vector<UiSprite> BuildUiSprites() {
  // Names have to be unique: WriteUiSprites turns each into a file name, and Pack uses them to
  // order sprites of equal height. The order of this list is the order of the entries in
  // index.json, but it does not affect the atlas layout.
  std::vector<UiSprite> s;
  // Panels.
  s.push_back(Panel("panel_white", Hex(pal::kPanelWhite), Hex(0xD3DEEC), Color{0, 0, 0, 0}, 36));
  s.push_back(Panel("panel_navy", Hex(pal::kPanelNavy, pal::kPanelNavyAlpha), Hex(0x121A2E, pal::kPanelNavyAlpha),
                    Hex(0x3A4C78, 0.9f), 36));
  s.push_back(Inset("inset_light", Hex(0xEEF3FA), Hex(0xD2DCEA), 24));
  s.push_back(Inset("inset_dark", Hex(0x2B3A5C), Hex(0x141C30), 24));
  s.push_back(Pill("pill_dark", Hex(pal::kPanelNavy, 0.72f), Hex(0xFFFFFF, 0.12f), 88));
  s.push_back(Ribbon("ribbon", Hex(pal::kSecondary), Hex(pal::kSecondaryEdge)));
  // Titles that carry news: a win, a loss, an offer.
  s.push_back(Ribbon("ribbon_green", Hex(pal::kPrimary), Hex(pal::kPrimaryEdge)));
  s.push_back(Ribbon("ribbon_red", Hex(pal::kDanger), Hex(pal::kDangerEdge)));
  s.push_back(Ribbon("ribbon_orange", Hex(pal::kAd), Hex(pal::kAdEdge)));
  // Buttons.
  s.push_back(Button("button_green", pal::kPrimary, pal::kPrimaryEdge));
  s.push_back(Button("button_orange", pal::kAd, pal::kAdEdge));
  s.push_back(Button("button_red", pal::kDanger, pal::kDangerEdge));
  s.push_back(Button("button_blue", pal::kSecondary, pal::kSecondaryEdge));
  s.push_back(Button("button_white", pal::kLight, pal::kLightEdge));
  s.push_back(Button("button_grey", pal::kDisabled, pal::kDisabledEdge));
  s.push_back(RoundButton("round_red", pal::kDanger, pal::kDangerEdge));
  s.push_back(RoundButton("round_blue", pal::kSecondary, pal::kSecondaryEdge));
  s.push_back(RoundButton("round_green", pal::kPrimary, pal::kPrimaryEdge));
  s.push_back(RoundButton("round_orange", pal::kAd, pal::kAdEdge));
  s.push_back(RoundButton("round_white", pal::kLight, pal::kLightEdge));
  s.push_back(RoundButton("round_grey", pal::kDisabled, pal::kDisabledEdge));
  // Tier cards and frames, one colour per tier.
  for (int t = 0; t <= static_cast<int>(game::TypeWeaponTier::Orange); ++t) {
    // The loops cover the tier values from 0 to Orange, so a tier numbered above Orange gets
    // neither a card nor a frame until the bound is changed in both.
    auto tier = static_cast<game::TypeWeaponTier>(t);
    s.push_back(Card("card_" + pal::TierName(tier), Hex(pal::TierColor(tier))));
  }
  s.push_back(Card("card_neutral", Hex(0x9FC3EA)));
  for (int t = 0; t <= static_cast<int>(game::TypeWeaponTier::Orange); ++t) {
    auto tier = static_cast<game::TypeWeaponTier>(t);
    s.push_back(Frame("frame_" + pal::TierName(tier), Hex(pal::TierColor(tier))));
  }
  s.push_back(Frame("frame_selected", Hex(pal::kPrimary)));
  // Glyphs: coloured ones, then white ones for coloured buttons.
  s.push_back(CoinGlyph());
  s.push_back(LockGlyph());
  s.push_back(GiftGlyph());
  s.push_back(WheelGlyph());
  s.push_back(StarGlyph("glyph_star", pal::kCoin, pal::kCoinEdge));
  s.push_back(StarGlyph("glyph_star_grey", 0xC9D2DE, 0x98A4B6));
  s.push_back(AdBadge());
  s.push_back(HandGlyph());
  s.push_back(WhiteGlyph("glyph_gear", GearShape()));
  s.push_back(WhiteGlyph("glyph_cart", CartShape()));
  s.push_back(WhiteGlyph("glyph_play", PlayShape()));
  s.push_back(WhiteGlyph("glyph_check", CheckShape()));
  s.push_back(WhiteGlyph("glyph_cross", CrossShape()));
  s.push_back(WhiteGlyph("glyph_back", BackShape()));
  s.push_back(WhiteGlyph("glyph_home", HomeShape()));
  s.push_back(WhiteGlyph("glyph_music", MusicShape()));
  s.push_back(WhiteGlyph("glyph_speaker", SpeakerShape()));
  s.push_back(WhiteGlyph("glyph_vibration", VibrationShape()));
  s.push_back(RoundBadge("badge_check", pal::kPrimary, CheckShape(0.34f, {32, 33})));
  s.push_back(RoundBadge("badge_notify", pal::kDanger, Union(Box({32, 26}, {4.5f, 11}, 4), Circle({32, 44}, 4.5f))));
  // Dots of the wave and level progress.
  s.push_back(Dot("dot_passed", pal::kPrimary, 22, true, false));
  s.push_back(Dot("dot_current", pal::kCoin, 25, false, true));
  s.push_back(Dot("dot_coming", 0x9CADC5, 17, false, false));
  // Bars: track, fills, the bonus power gauge and its arrow.
  s.push_back(Bar("bar_track", Solid(Hex(pal::kPanelNavy, 0.6f)), Hex(0x000000, 0.25f), false));
  s.push_back(Bar("bar_fill_green", VerticalGradient(0, Tint(Hex(pal::kPrimary), 0.2f), 48, Hex(pal::kPrimaryEdge)),
                  Color{0, 0, 0, 0}, true));
  s.push_back(Bar("bar_fill_gold", VerticalGradient(0, Tint(Hex(pal::kCoin), 0.25f), 48, Hex(pal::kCoinEdge)),
                  Color{0, 0, 0, 0}, true));
  {
    // Weak (red) at the left to strong (green) at the right.
    Paint power = [](Vec2 p) {
      // Maps x 28 to 228 of the 264-pixel image onto 0 to 1, with flat colour at both ends. Red
      // blends to gold in the first half and gold to green in the second: x = 78 gives t = 0.25,
      // halfway from red to gold, and x = 128 gives pure gold.
      float t = std::clamp((p.x - 28.0f) / 200.0f, 0.0f, 1.0f);
      Color a = Hex(pal::kDanger), b = Hex(pal::kCoin), c = Hex(pal::kPrimary);
      return t < 0.5f ? vd::Lerp(a, b, t * 2) : vd::Lerp(b, c, t * 2 - 1);
    };
    const float h = 56, w = 256, ih = h + 8;
    Canvas c(static_cast<int>(w + 8), static_cast<int>(ih + 8));
    Sdf body = Box({4 + w / 2, 4 + ih / 2}, {w / 2, ih / 2}, h / 2);
    c.Fill(Offset(body, 4), kInk);
    c.Fill(body, power);
    c.Fill(Box({4 + w / 2, 4 + ih * 0.3f}, {w / 2 - 24, 6}, 6), WithAlpha(kWhite, 0.35f));
    s.push_back(Make("gauge_power", "bars", c, {34, 32, 34, 32}, {4, 4, 4, 4}));
  }
  s.push_back(GaugeArrow());
  // Switches.
  s.push_back(Switch("switch_on", true));
  s.push_back(Switch("switch_off", false));
  s.push_back(SwitchTrack());
  s.push_back(SwitchKnob());
  // Backdrops and the wheel.
  s.push_back(Sky());
  s.push_back(Dim());
  s.push_back(Wheel());
  s.push_back(WheelPointer());
  s.push_back(Sunburst());
  return s;
}

// --- packing and writing -------------------------------------------------------------------------

namespace {

// Position of the sprite's own pixels, after the gutter. Sprites with their own texture keep the
// zeros, which do not mean a place in the atlas.
struct Placed {
  int page = 0, x = 0, y = 0;  // top left in the page, rows from the top
};

constexpr int kAtlasSize = 2048;
// Added on each side of a sprite, so neighbours on a shelf are 4 pixels apart, 2 belonging to
// each.
constexpr int kGutter = 2;

// Shelves, tallest sprites first (name order among equals), so the layout is the same on
// every machine.
std::vector<Placed> Pack(const std::vector<UiSprite>& sprites, int& pages, int& usedHeight) {
  std::vector<size_t> order;
  for (size_t i = 0; i < sprites.size(); ++i) {
    if (!sprites[i].ownTexture) order.push_back(i);
  }
  // std::sort does not keep equal elements in order, so the tie has to be settled by name for the
  // result to be the same everywhere. Tallest first also means that the first sprite on a shelf
  // sets its height and little is wasted above the others.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (sprites[a].image.height != sprites[b].image.height) return sprites[a].image.height > sprites[b].image.height;
    return sprites[a].name < sprites[b].name;
  });
  std::vector<Placed> placed(sprites.size());
  int page = 0, x = 0, y = 0, shelf = 0;
  usedHeight = 0;
  for (size_t i : order) {
    int w = sprites[i].image.width + 2 * kGutter, h = sprites[i].image.height + 2 * kGutter;
    // The width test comes before the height test because starting a new shelf moves y down, and
    // that new y is what may no longer fit on the page.
    if (x + w > kAtlasSize) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    if (y + h > kAtlasSize) {
      ++page;
      x = y = shelf = 0;
    }
    placed[i] = {page, x + kGutter, y + kGutter};
    x += w;
    shelf = std::max(shelf, h);
    // The height counts only while everything is on the first page. Once a second page begins it
    // becomes the full page size, since the pages all share one height.
    usedHeight = std::max(usedHeight, page == 0 ? y + shelf : kAtlasSize);
  }
  // With nothing to pack there are no pages, and the caller then writes no atlas image.
  pages = order.empty() ? 0 : page + 1;
  return placed;
}

// Copies the sprite into the page with its edge pixels repeated into the gutter, so that
// filtering at the region's border samples the sprite's own colours.
void BlitExtruded(Image& page, const Image& img, int x0, int y0) {
  // The loops run 2 pixels past the image on each side, and clamping picks the nearest edge pixel:
  // x = -2 and x = -1 both copy column 0, and a gutter corner copies the corner pixel. Pixels are
  // replaced, not blended.
  for (int y = -kGutter; y < img.height + kGutter; ++y) {
    for (int x = -kGutter; x < img.width + kGutter; ++x) {
      int px = x0 + x, py = y0 + y;
      if (px < 0 || py < 0 || px >= page.width || py >= page.height) continue;
      page.At(px, py) = img.At(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
    }
  }
}

nlohmann::ordered_json Vec4Json(vd::Vec4 v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace

// Packs first, then goes through the sprites once, copying each into its page or its own PNG and
// writing its JSON, and finally writes the pages and the index. A failed write does not stop the
// run: `ok &=` still evaluates the call on its right, so the other files are attempted and the
// result is false at the end.
bool WriteUiSprites(const std::string& outDir, const std::vector<UiSprite>& sprites) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(outDir) / kUiSpriteDir;
  std::error_code ec;
  fs::create_directories(dir, ec);
  int pages = 0, used = 0;
  std::vector<Placed> placed = Pack(sprites, pages, used);
  // A single page is cut to the height it uses (rounded up to a multiple of 64).
  int pageHeight = pages == 1 ? std::min(kAtlasSize, (used + 63) / 64 * 64) : kAtlasSize;
  std::vector<Image> atlas(static_cast<size_t>(pages), Image(kAtlasSize, pageHeight, Rgba{0, 0, 0, 0}));
  bool ok = true;
  nlohmann::ordered_json index = nlohmann::ordered_json::array();
  for (size_t i = 0; i < sprites.size(); ++i) {
    const UiSprite& s = sprites[i];
    std::string texture;
    // Stays empty for a sprite with its own texture, and the "rect" key is then left out of its
    // JSON.
    nlohmann::ordered_json rect = nlohmann::ordered_json::array();
    if (s.ownTexture) {
      texture = std::string(kUiSpriteDir) + "/" + s.name + ".png";
      ok &= WritePng(s.image, (dir / (s.name + ".png")).string());
    } else {
      // Pack counts y from the top, while the region needs the sprite's bottom row counted from
      // the bottom. On a page 1024 high, a sprite 154 high at y = 2 gets 1024 - 2 - 154 = 868.
      // This depends on the final page height, so packing has to be finished before any region is
      // written.
      const Placed& p = placed[i];
      BlitExtruded(atlas[static_cast<size_t>(p.page)], s.image, p.x, p.y);
      texture = std::string(kUiSpriteDir) + (p.page == 0 ? "/atlas.png" : "/atlas" + std::to_string(p.page) + ".png");
      // Sprite regions count rows from the bottom.
      rect = {p.x, pageHeight - p.y - s.image.height, s.image.width, s.image.height};
    }
    nlohmann::ordered_json j;
    j["type"] = "Sprite";
    j["texture"] = texture;
    if (!rect.empty()) j["rect"] = rect;
    // A zero border or outset is omitted here, whereas the index entry below always carries both.
    if (s.border != vd::Vec4(0)) j["border"] = Vec4Json(s.border);
    if (s.outset != vd::Vec4(0)) j["outset"] = Vec4Json(s.outset);
    std::string path = std::string(kUiSpriteDir) + "/" + s.name + ".json";
    ok &= WriteFile(fs::path(outDir) / path, j.dump() + "\n");
    // The index gives the nominal size, without the shadow margins: x + z are the left and right
    // outsets, y + w the bottom and top ones. panel_white is 140 by 154 with outsets {30, 44, 30,
    // 22}, so its size is 80 by 88.
    vd::Vec4 o = s.outset;
    index.push_back({{"name", s.name},
                     {"group", s.group},
                     {"path", path},
                     {"size", {s.image.width - o.x - o.z, s.image.height - o.y - o.w}},
                     {"border", Vec4Json(s.border)},
                     {"outset", Vec4Json(o)}});
  }
  // Pages are written after the loop, because sprites of one page are copied in list order and a
  // page is complete only when the last of them is in. The file names must match those put into
  // the sprites' JSON above.
  for (int p = 0; p < pages; ++p) {
    std::string file = p == 0 ? "atlas.png" : "atlas" + std::to_string(p) + ".png";
    ok &= WritePng(atlas[static_cast<size_t>(p)], (dir / file).string());
  }
  ok &= WriteFile(dir / "index.json", nlohmann::ordered_json{{"sprites", index}}.dump(1) + "\n");
  return ok;
}

}  // namespace contentgen
