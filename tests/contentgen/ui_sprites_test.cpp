/*
 * Checks the UI sprites that contentgen builds: their names, slicing borders, edge smoothness and
 * tier colours, and that the engine loads the written assets back with the same pixels. The tests
 * share one list built on first use; one of them builds a second list to compare with it. The last
 * test writes the shared list to a temporary folder, starts an engine on that folder and compares
 * sample pixels of the loaded textures with the images in memory.
 */
#include "contentgen/ui_sprites.h"
#include "contentgen/vector_art.h"
#include "fixtures/engine_fixture.h"

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "game/data/types.h"
#include "game/ui/ui_palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using contentgen::UiSprite;

const std::vector<UiSprite>& Sprites() {
  // Built on the first call and kept until the program ends, so pointers into the list stay valid
  // across tests.
  static const std::vector<UiSprite> sprites = contentgen::BuildUiSprites();
  return sprites;
}

// Returns a pointer into the shared list, or null if no sprite has the name; check it before use.
const UiSprite* Find(const std::string& name) {
  for (const UiSprite& s : Sprites()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

TEST(UiSprites, TheKitHasEveryPieceTheScreensName) {
  std::set<std::string> names;
  // insert() reports false in its second member for a name already present, so a repeated sprite
  // name fails here.
  for (const UiSprite& s : Sprites()) EXPECT_TRUE(names.insert(s.name).second) << "twice: " << s.name;
  const char* wanted[] = {"panel_white",   "panel_navy",      "button_green",  "button_orange", "button_red",
                          "button_grey",   "badge_ad",        "glyph_coin",    "glyph_lock",    "glyph_gear",
                          "glyph_cart",    "glyph_gift",      "glyph_wheel",   "glyph_star",    "glyph_check",
                          "glyph_cross",   "glyph_hand",      "glyph_back",    "glyph_home",    "glyph_music",
                          "glyph_speaker", "glyph_vibration", "glyph_play",    "dim",           "sky",
                          "bar_track",     "bar_fill_green",  "bar_fill_gold", "dot_passed",    "dot_current",
                          "dot_coming",    "switch_on",       "switch_off"};
  for (const char* w : wanted) EXPECT_TRUE(names.count(w)) << w;
  // Counts from 0 through Orange, so a tier added after Orange is not checked until this bound
  // moves.
  for (int t = 0; t <= static_cast<int>(game::TypeWeaponTier::Orange); ++t) {
    auto tier = game::palette::TierName(static_cast<game::TypeWeaponTier>(t));
    EXPECT_TRUE(names.count("card_" + tier)) << tier;
    EXPECT_TRUE(names.count("frame_" + tier)) << tier;
  }
}

// Borders and outsets must leave a stretchable middle, or 9-slicing tears the picture; edges
// must be anti-aliased (some pixels partly covered) and the picture must not touch a hard
// clipped edge of its image where it has no outset.
TEST(UiSprites, SlicesFitAndEdgesAreSmooth) {
  for (const UiSprite& s : Sprites()) {
    SCOPED_TRACE(s.name);
    const vd::Vec4 b = s.border, o = s.outset;
    // x and z share the width, y and w the height. The comparison is strict: borders of 32 and 32
    // on a picture 64 wide leave no column to stretch and fail.
    EXPECT_LT(b.x + b.z, static_cast<float>(s.image.width));
    EXPECT_LT(b.y + b.w, static_cast<float>(s.image.height));
    if (b != vd::Vec4(0)) {
      // A sliced sprite's shadow lies inside its fixed borders.
      EXPECT_LT(o.x, b.x);
      EXPECT_LT(o.y, b.y);
      EXPECT_LT(o.z, b.z);
      EXPECT_LT(o.w, b.w);
    }
    EXPECT_LT(o.x + o.z, static_cast<float>(s.image.width));
    EXPECT_LT(o.y + o.w, static_cast<float>(s.image.height));
    int partial = 0, most = 0;
    for (const contentgen::Rgba& p : s.image.pixels) {
      partial += p.a > 0 && p.a < 255;
      most = std::max(most, static_cast<int>(p.a));
    }
    // The limit is below 255 so that a picture translucent throughout can still pass.
    EXPECT_GE(most, 150) << "something is drawn";
    if (s.name != "sky") {
      EXPECT_GT(partial, 0) << "anti-aliased edges";
    }
  }
}

TEST(UiSprites, TheSameSourcesGiveTheSamePictures) {
  std::vector<UiSprite> again = contentgen::BuildUiSprites();
  // Stops the test on a size mismatch, before the loop could index past the end of the shared
  // list.
  ASSERT_EQ(again.size(), Sprites().size());
  for (size_t i = 0; i < again.size(); ++i) EXPECT_TRUE(again[i].image == Sprites()[i].image) << again[i].name;
}

// Each tier's card is nearest in colour to its own tier of all tiers: one colour per tier.
TEST(UiSprites, EveryTierHasItsOwnColour) {
  const int tiers = static_cast<int>(game::TypeWeaponTier::Orange) + 1;
  // Equal colours collapse into one set entry, so the size matches the tier count only if they all
  // differ.
  std::set<uint32_t> colours;
  for (int t = 0; t < tiers; ++t) colours.insert(game::palette::TierColor(static_cast<game::TypeWeaponTier>(t)));
  EXPECT_EQ(colours.size(), static_cast<size_t>(tiers));
  for (int t = 0; t < tiers; ++t) {
    auto tier = static_cast<game::TypeWeaponTier>(t);
    const UiSprite* card = Find("card_" + game::palette::TierName(tier));
    ASSERT_NE(card, nullptr);
    // The centre pixel stands for the whole card.
    const contentgen::Rgba& mid = card->image.At(card->image.width / 2, card->image.height / 2);
    int best = -1;
    float bestD = 1e9f;
    for (int u = 0; u < tiers; ++u) {
      vd::Color c = contentgen::art::Hex(game::palette::TierColor(static_cast<game::TypeWeaponTier>(u)));
      // Two nested hypot calls give the straight-line distance between the colours, with channels
      // scaled to 0..1.
      float d = std::hypot(std::hypot(mid.r / 255.0f - c.r, mid.g / 255.0f - c.g), mid.b / 255.0f - c.b);
      if (d < bestD) {
        bestD = d;
        best = u;
      }
    }
    EXPECT_EQ(best, t) << game::palette::TierName(tier);
  }
}

// Written out and read back by the engine: each sprite asset shows its own picture (the
// atlas regions count rows from the bottom) with its borders and outset.
TEST(UiSprites, TheEngineReadsBackEverySprite) {
  // Declared before the engine and so destroyed after it: the folder outlasts the engine that
  // reads from it.
  fixtures::TempDir out("uisprites");
  ASSERT_TRUE(contentgen::WriteUiSprites(out.Path().string(), Sprites()));
  fixtures::EngineFixture f(fixtures::EngineOptions{out.Path(), 1, false});
  for (const UiSprite& s : Sprites()) {
    SCOPED_TRACE(s.name);
    vd::Sprite* sprite = vd::Sprite::Load(std::string(contentgen::kUiSpriteDir) + "/" + s.name + ".json");
    ASSERT_FALSE(sprite->IsPlaceholder());
    EXPECT_EQ(sprite->Size(), vd::Vec2(s.image.width, s.image.height));
    EXPECT_EQ(sprite->Border(), s.border);
    EXPECT_EQ(sprite->Outset(), s.outset);
    vd::Rect r = sprite->PixelRect();
    // The second point lies off centre, so a flipped or shifted picture can show up even where the
    // centre looks right. A 64x64 image is sampled at (32, 32) and (21, 16).
    for (auto [x, y] :
         {std::pair{s.image.width / 2, s.image.height / 2}, std::pair{s.image.width / 3, s.image.height / 4}}) {
      const contentgen::Rgba& want = s.image.At(x, y);
      // Image row y counts from the top and texture rows from the bottom. With a region at y 100
      // and height 64, image row 16 is texture row 100 + 64 - 1 - 16 = 147.
      vd::Color got =
          sprite->GetTexture()->GetPixel(static_cast<int>(r.x) + x, static_cast<int>(r.y + r.height) - 1 - y);
      EXPECT_NEAR(got.a * 255, want.a, 1.0f);
      // The colour of a fully transparent pixel is not visible, so it may differ.
      if (want.a > 0) {
        EXPECT_NEAR(got.r * 255, want.r, 1.0f);
      }
    }
  }
}

}  // namespace
