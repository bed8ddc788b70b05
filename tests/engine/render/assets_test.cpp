/*
 * Writes small asset files into temporary content, loads them and checks the result together with
 * the warnings logged on the way. One tiny PNG, written by a helper, feeds the texture and sprite
 * tests, and some tests damage its bytes to reach the failure paths. The tests of bad assets
 * follow one pattern: start a log capture just before the step that should warn, run it, then
 * check that a usable placeholder came back. Two of them also render a frame, to show that the
 * placeholder reaches the draw lists.
 */
#include "fixtures/engine_fixture.h"

#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// A 4 x 2 image: bottom row red, green, blue, white; top row transparent black.
void WriteTestPng(const std::filesystem::path& file) {
  // Four bytes per pixel, 4 x 2 x 4 = 32 in all, with the bottom row first.
  std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255,
                               0,   0, 0, 0,   0, 0,   0, 0,   0, 0, 0,   0,   0,   0,   0,   0};
  std::string error;
  ASSERT_TRUE(vd::WritePng(file, 4, 2, rgba, error)) << error;
}

// Finds the first object with this name by walking all of them, or gives null. Objects loaded from
// the scenes here are found by their id, and callers use the result unchecked, so a misspelt id
// crashes the test.
vd::SceneObject* Named(fixtures::EngineFixture& f, const std::string& name) {
  for (auto* o : f.GetEngine().Objects().AllObjects()) {
    if (o->Name() == name) return o;
  }
  return nullptr;
}

TEST(RenderAssets, PngLoadsWithTheBottomRowFirst) {
  fixtures::EngineFixture f;
  WriteTestPng(f.Content().Path() / "sprites/strip.png");
  auto* t = f.GetEngine().Assets().Load<vd::Texture>("sprites/strip.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Width(), 4);
  EXPECT_EQ(t->Height(), 2);
  EXPECT_EQ(t->GetPixel(0, 0), vd::Color(1, 0, 0, 1));
  EXPECT_EQ(t->GetPixel(3, 0), vd::Color(1, 1, 1, 1));
  EXPECT_EQ(t->GetPixel(0, 1).a, 0.0f);
  // u 0.25 of 4 pixels is 1.0, the edge between the first two; v 0.25 of 2 rows is 0.5, the middle
  // of the bottom row. The sample is therefore half red, half green, with nothing from the
  // transparent row.
  vd::Color mid = t->SampleBilinear({0.25f, 0.25f});  // between red and green, bottom row
  EXPECT_NEAR(mid.r, 0.5f, 1e-3f);
  EXPECT_NEAR(mid.g, 0.5f, 1e-3f);
}

// Loading reads the file's size only; the pixels come when first read, go once uploaded
// (the back end's call) and come back from the file when read again. Edited pixels stay.
TEST(RenderAssets, PngPixelsAreDecodedWhenReadAndLetGoOnceUploaded) {
  fixtures::EngineFixture f;
  WriteTestPng(f.Content().Path() / "sprites/strip.png");
  auto* t = f.GetEngine().Assets().Load<vd::Texture>("sprites/strip.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Width(), 4);
  // This must come before any GetPixel, which would itself bring the pixels in. The width above
  // was answered without them.
  EXPECT_FALSE(t->HasPixels()) << "nothing read them yet";
  EXPECT_EQ(t->GetPixel(1, 0), vd::Color(0, 1, 0, 1));
  EXPECT_TRUE(t->HasPixels());
  t->PixelsUploaded();
  EXPECT_FALSE(t->HasPixels());
  EXPECT_EQ(t->Pixels().size(), 4u * 2u * 4u) << "read again from the file";
  EXPECT_EQ(t->GetPixel(2, 0), vd::Color(0, 0, 1, 1));

  // Once edited, the pixels in memory are the sole copy of the change. Dropping them after an
  // upload would bring back the file's 255 here instead of 7.
  t->MutablePixels()[0] = 7;
  t->MarkChanged();
  t->PixelsUploaded();
  EXPECT_TRUE(t->HasPixels()) << "an edited image has no file to come back from";
  EXPECT_EQ(t->Pixels()[0], 7);

  vd::Texture* made = vd::Texture::White();
  made->PixelsUploaded();
  EXPECT_TRUE(made->HasPixels()) << "an image made in code keeps its pixels";
}

// A file whose head and chunks read but whose image data does not decodes to magenta, with a
// warning naming it, when its pixels are first needed.
TEST(RenderAssets, APngWithBrokenImageDataDrawsMagentaWhenDecoded) {
  fixtures::EngineFixture f;
  const auto file = f.Content().Path() / "sprites/strip.png";
  WriteTestPng(file);
  std::string bytes;
  {
    // The inner scope closes the file before it is opened again for writing below.
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t data = bytes.find("IDAT");
  ASSERT_NE(data, std::string::npos);
  // The search finds the chunk's type, and its data starts four bytes later. These are the two
  // header bytes of the zlib stream; the chunk's length and type stay intact, so the file's
  // structure still reads.
  bytes[data + 4] = '\xff';  // no zlib stream starts so
  bytes[data + 5] = '\xff';
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  auto* t = f.GetEngine().Assets().Load<vd::Texture>("sprites/strip.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Width(), 4);
  // The capture starts after the load, so the one warning counted was raised by the pixel read.
  vd::LogCapture log;
  EXPECT_EQ(t->GetPixel(0, 0), vd::Color::Magenta());
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "sprites/strip.png"), 1);
}

// Files that would make the decoder reserve more than they hold, or that are not PNG at all,
// are refused before decoding; the fuzzing of the decoder found a 360-byte file whose data
// chunk claimed a gigabyte.
TEST(RenderAssets, PngFilesThatClaimMoreThanTheyHoldAreRefusedBeforeDecoding) {
  fixtures::TempDir dir("png");
  WriteTestPng(dir.Path() / "good.png");
  std::ifstream in(dir.Path() / "good.png", std::ios::binary);
  const std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Gives the offset of a chunk's length field, or 0 if there is none, which cannot be a real
  // answer because the signature fills the first 8 bytes. A chunk is a 4-byte big-endian length, a
  // 4-byte type, the data and a 4-byte checksum, so the next one is length + 12 further on: IHDR
  // at 8 with 13 bytes of data leads to 33.
  auto chunkAt = [&](const char* type) {
    for (size_t at = 8; at + 8 <= good.size();) {
      if (std::equal(type, type + 4, good.begin() + static_cast<long>(at) + 4)) return at;
      at += 12 + (size_t{good[at]} << 24 | size_t{good[at + 1]} << 16 | size_t{good[at + 2]} << 8 | good[at + 3]);
    }
    return size_t{0};
  };
  // Overwrites bytes in a copy without inserting any, so the file keeps its size and the offsets
  // found above stay valid.
  auto withBytes = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> v = good;
    std::copy(bytes.begin(), bytes.end(), v.begin() + static_cast<long>(at));
    return v;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  // Both offsets point at the length field. Writing there changes the claimed size (0x40000000 is
  // 1,073,741,824 bytes), while 8 further on the data begins, which for IHDR is the width (0x2328
  // is 9000).
  const size_t idat = chunkAt("IDAT"), ihdr = chunkAt("IHDR");
  ASSERT_NE(idat, 0u);
  ASSERT_NE(ihdr, 0u);
  // The end chunk has no data, so it is exactly 12 bytes, and cutting those leaves the chunks
  // before it whole.
  const Case cases[] = {
      {"a data chunk claiming a gigabyte", withBytes(idat, {0x40, 0, 0, 0}), "runs past the end of the file"},
      {"9000 pixels wide", withBytes(ihdr + 8, {0, 0, 0x23, 0x28}), "larger than a texture can be (8192 a side)"},
      {"cut before its end chunk", std::vector<uint8_t>(good.begin(), good.end() - 12), "cut short"},
      {"another format (an uncompressed TGA header)",
       {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 8, 1, 2, 3, 4},
       "does not start as one"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(vd::Texture::FromPngMemory(c.bytes.data(), c.bytes.size(), error), nullptr) << c.name;
    // The reason is checked as well as the refusal, so a file turned away by a different check
    // fails its case.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  // The unaltered bytes load, so the refusals above come from the changes made to them.
  auto texture = vd::Texture::FromPngMemory(good.data(), good.size(), error);
  ASSERT_NE(texture, nullptr) << error;
  EXPECT_EQ(texture->Width(), 4);
}

TEST(RenderAssets, SpriteAssetNamesARegionPivotAndBorders) {
  fixtures::EngineFixture f;
  WriteTestPng(f.Content().Path() / "sprites/strip.png");
  f.WriteContent(
      "sprites/blue.json",
      R"({"type": "Sprite", "texture": "sprites/strip.png", "rect": [2, 0, 1, 1], "pivot": [0, 1], "border": [1, 0, 0, 0]})");
  vd::Sprite* s = vd::Sprite::Load("sprites/blue.json");
  ASSERT_FALSE(s->IsPlaceholder());
  EXPECT_EQ(s->Size(), vd::Vec2(1, 1));
  EXPECT_EQ(s->Pivot(), vd::Vec2(0, 1));
  EXPECT_TRUE(s->HasBorder());
  // The region starts at pixel 2 of 4 and is 1 wide, so u runs from 2/4 to 3/4. It is 1 of 2 rows
  // high from the bottom, so v ends at 1/2.
  EXPECT_FLOAT_EQ(s->UvMin().x, 0.5f);
  EXPECT_FLOAT_EQ(s->UvMax().x, 0.75f);
  EXPECT_FLOAT_EQ(s->UvMax().y, 0.5f);
  // A whole image is a sprite too.
  vd::Sprite* whole = vd::Sprite::Load("sprites/strip.png");
  EXPECT_EQ(whole->Size(), vd::Vec2(4, 2));
}

TEST(RenderAssets, MissingOrBrokenFilesWarnByNameAndDrawMagenta) {
  fixtures::EngineFixture f;
  // This file exists but holds plain text. It is reported with the same words as a file that is
  // not there.
  f.WriteContent("sprites/broken.png", "this is not a png");
  f.WriteScene("Missing", R"({"objects": [
    {"id": "canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
      {"id": "icon", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "sprite": "sprites/nope.png"}]},
      {"id": "broken", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "sprite": "sprites/broken.png"}]},
      {"id": "label", "transform": {"type": "RectTransform", "sizeDelta": [400, 100]},
       "components": [{"type": "Text", "text": "Hi", "font": "fonts/Nope.ttf"}]}]},
    {"id": "world", "components": [{"type": "SpriteRenderer", "sprite": "sprites/alsoMissing.json"}]}
  ]})");
  // The capture has to be in place before the load, since the art is looked up while the scene is
  // read.
  vd::LogCapture log;
  ASSERT_NE(f.LoadScene("Missing"), nullptr) << "missing art never fails a scene";
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "sprite 'sprites/nope.png' is missing"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "sprite 'sprites/broken.png' is missing"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "sprite 'sprites/alsoMissing.json' is missing"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "font 'fonts/Nope.ttf' is missing"), 1);
  EXPECT_TRUE(log.Contains("object 'icon'")) << "the warning says where";

  auto* image = Named(f, "icon")->GetComponent<vd::Image>();
  ASSERT_NE(image->GetSprite(), nullptr);
  EXPECT_TRUE(image->GetSprite()->IsPlaceholder());
  vd::UiGeometry g;
  // White is passed in as the colour, so the magenta in the vertices comes from the placeholder.
  image->Build(g, vd::Color::White());
  ASSERT_FALSE(g.vertices.empty());
  EXPECT_EQ(g.vertices[0].color, vd::PackColor(vd::Color::Magenta()));

  auto* text = Named(f, "label")->GetComponent<vd::Text>();
  EXPECT_TRUE(text->GetFont()->IsPlaceholder());
  vd::UiGeometry tg;
  text->Build(tg, vd::Color::White());
  ASSERT_FALSE(tg.vertices.empty()) << "placeholder glyphs are visible boxes";
  EXPECT_EQ(tg.vertices[0].color, vd::PackColor(vd::Color::Magenta()));

  // The frame still draws all of it.
  f.Frames(1);
  EXPECT_FALSE(f.GetEngine().Module<vd::RenderModule>()->LastFrame().screen.Empty());
}

TEST(RenderAssets, AnUnknownShaderWarnsAndDrawsMagenta) {
  fixtures::EngineFixture f;
  f.WriteContent("materials/odd.json", R"({"type": "Material", "shader": "Toon", "_BaseColor": [0, 1, 0, 1]})");
  f.WriteScene("Shader", R"({"objects": [
    {"id": "cam", "transform": {"position": [0, 0, -5]}, "components": [{"type": "Camera"}]},
    {"id": "cube", "components": [{"type": "MeshRenderer", "mesh": "Cube", "material": "materials/odd.json"}]},
    {"id": "ghost", "transform": {"position": [1, 0, 0]}, "components": [{"type": "MeshRenderer", "mesh": "models/none.json"}]}
  ]})");
  vd::LogCapture log;
  ASSERT_NE(f.LoadScene("Shader"), nullptr);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "unknown shader 'Toon'"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "mesh 'models/none.json' is missing"), 1);
  f.Frames(1);
  const auto& frame = f.GetEngine().Module<vd::RenderModule>()->LastFrame();
  // Both objects must be drawn: the cube with its unknown shader and the ghost whose mesh could
  // not be found. Checking the count first keeps the loop below from passing on an empty list.
  ASSERT_EQ(frame.batches.size(), 2u);
  for (auto& b : frame.batches) EXPECT_EQ(b.shader, vd::ShaderKind::Placeholder);
}

TEST(RenderAssets, MeshAssetsAreCheckedOnLoad) {
  fixtures::EngineFixture f;
  // The file gives no normals, so they are worked out from the winding. The edges from the first
  // corner are (0, 1, 0) and (1, 0, 0), and their cross product is (0, 0, -1).
  f.WriteContent("models/tri.json",
                 R"({"type": "Mesh", "positions": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "indices": [0, 1, 2]})");
  f.WriteContent("models/bad.json", R"({"type": "Mesh", "positions": [[0, 0, 0]], "indices": [0, 1, 2]})");
  auto* tri = f.GetEngine().Assets().Load<vd::Mesh>("models/tri.json");
  ASSERT_NE(tri, nullptr);
  ASSERT_EQ(tri->normals.size(), 3u);
  EXPECT_NEAR(tri->normals[0].z, -1.0f, 1e-5f) << "clockwise seen from -z faces -z";
  vd::LogCapture log;
  auto* bad = f.GetEngine().Assets().Load<vd::Mesh>("models/bad.json");
  ASSERT_NE(bad, nullptr);
  // One vertex makes 0 the only valid index, so 1 and 2 are out of range. The mesh still loads but
  // loses its whole index list, and the two bad indices share one warning.
  EXPECT_TRUE(bad->indices.empty());
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "outside its 1 vertices"), 1);
}

}  // namespace
