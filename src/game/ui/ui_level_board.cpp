/*
 * Writes the saved level into a label once, counting from one: a stored 0 reads "Level 1", as it
 * does without a data manager.
 */
#include "game/ui/ui_level_board.h"

#include "engine/ui/text.h"
#include "game/data/data_manager.h"

#include <fmt/format.h>

#include <cstdint>

namespace game {

void UILevelBoard::Describe(vd::TypeBuilder<UILevelBoard>& t) { t.Field("_tmpLevel", &UILevelBoard::_tmpLevel); }
VD_REGISTER(UILevelBoard)

void UILevelBoard::OnFirstFrame() {
  const int64_t level = DataManager::I() ? DataManager::I()->LEVEL() : 0;
  if (vd::Text* text = _tmpLevel.Get()) text->SetText(fmt::format("Level {}", level + 1));
}

}  // namespace game
