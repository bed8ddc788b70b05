// A skin record (assets/skins/*.json) in place of the first skin.
#include "content_record.h"

#include "game/data/skin_info.h"

VD_FUZZ_TARGET(skin) {
  fuzz::ScratchEngine scratch("skin");
  fuzz::LoadRecord<game::SkinInfoSO>(scratch, "assets/skins/Blue.json", data, size);
}
