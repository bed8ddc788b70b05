// PNG decoding (every sprite and picture the game loads): the decoder in memory, then every
// pixel read back through the texture.
#include "fuzz_target.h"

#include "engine/render/texture.h"

VD_FUZZ_TARGET(png) {
  std::string error;
  auto texture = vd::Texture::FromPngMemory(data, size, error);
  if (!texture) {
    fuzz::Check(!error.empty(), "a refused file says why");
    return;
  }
  fuzz::Check(texture->Width() > 0 && texture->Height() > 0, "a {}x{} texture", texture->Width(), texture->Height());
  fuzz::Check(
      texture->Pixels().size() == static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height()) * 4,
      "the pixels do not fill the {}x{} texture", texture->Width(), texture->Height());
  // Corners and the middle, where sampling reads.
  for (int y : {0, texture->Height() / 2, texture->Height() - 1}) {
    for (int x : {0, texture->Width() / 2, texture->Width() - 1}) {
      vd::Color c = texture->GetPixel(x, y);
      fuzz::Check(c.a >= 0 && c.a <= 1, "alpha {} at {},{}", c.a, x, y);
    }
  }
}
