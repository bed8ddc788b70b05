/*
 * Keeps a text in step with the saved coin total. While enabled, the board listens for the
 * coins-changed event; enabling shows the total at once, and each event pulses the icon and starts
 * a count from the total last taken to the new one. Both ways end by writing the exact figure and
 * noting it in the trace.
 */
#include "game/ui/ui_money_board.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/number_text.h"
#include "engine/object/scene_object.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/core/event_manager.h"
#include "game/data/data_manager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace game {

void UIMoneyBoard::Describe(vd::TypeBuilder<UIMoneyBoard>& t) {
  t.Field("_tmp", &UIMoneyBoard::_tmp);
  t.Field("_coinObject", &UIMoneyBoard::_coinObject);
  t.Method("CheatCoin", &UIMoneyBoard::CheatCoin);
}
VD_REGISTER(UIMoneyBoard)

namespace {
// Without a data manager the board shows 0.
int64_t Total() { return DataManager::I() ? DataManager::I()->COIN() : 0; }

void Label(const vd::Ref<vd::Text>& text, int64_t value) {
  if (vd::Text* t = text.Get()) t->SetText(vd::FormatThousands(value));
}

// A traced run notes each figure a board comes to rest on, so a check from outside can compare
// what the player saw with what was saved.
void NoteShown(const std::string& board, const std::string& scene, int64_t value) {
  vd::TraceLog* trace = vd::Engine::HasCurrent() ? vd::Engine::Current().GetTrace() : nullptr;
  if (!trace) return;
  // Both names go through a JSON dump, which adds the quotes and escapes them, so an odd object
  // name cannot break the line.
  trace->Write("coins_shown", fmt::format("\"object\":{},\"scene\":{},\"coins\":{}", nlohmann::json(board).dump(),
                                          nlohmann::json(scene).dump(), value));
}
}  // namespace

void UIMoneyBoard::OnEnable() {
  EventManager::OnChangeCoin.Add(this, &UIMoneyBoard::OnUpdateCoin);
  // Changes made while the board was disabled went unheard, so the total is read afresh, which
  // also sets the start of the next count.
  UpdateText(false);
}

void UIMoneyBoard::OnDisable() { EventManager::OnChangeCoin.Remove(this, &UIMoneyBoard::OnUpdateCoin); }

void UIMoneyBoard::OnUpdateCoin() { UpdateText(true); }

void UIMoneyBoard::Show(int64_t value) {
  Label(_tmp, value);
  NoteShown(BoardName(), SceneName(), value);
}

std::string UIMoneyBoard::BoardName() const { return GetObject().Name(); }

std::string UIMoneyBoard::SceneName() const {
  const vd::Scene* scene = GetObject().GetScene();
  return scene ? scene->Name() : std::string();
}

void UIMoneyBoard::UpdateText(bool isAnim) {
  const int64_t total = Total();
  if (!isAnim) {
    Show(total);
  } else {
    if (vd::Transform* coin = _coinObject.Get()) {
      // A pulse cut short would leave the icon part grown, so it is stopped and the scale put back
      // to 1 before the next. Two loops of 0.15 s take it to 1.15 and back.
      vd::tween::KillTarget(coin);
      coin->SetLocalScale(vd::Vec3(1));
      vd::tween::ScaleTo(coin, kPulseScale, kPulseSeconds, {.loops = 2, .loopMode = vd::LoopMode::BackAndForth});
    }
    // An earlier count still running goes on; the one started last ends last, on the latest
    // total. The step is done in 64 bits, so totals past two billion count right too.
    const int64_t from = _oldCoin;
    const int64_t to = total;
    vd::Ref<vd::Text> label = _tmp;
    vd::Text* text = label.Get();
    // The callback holds copies and a reference to the text, never the board itself. From 100 to
    // 350, t = 0.5 gives 100 + 125 = 225.
    vd::tween::Float(
        0, 1, kCountSeconds,
        [label, from, to, board = BoardName(), scene = SceneName()](float t) {
          if (t >= 1.0f) {
            Label(label, to);
            NoteShown(board, scene, to);
            return;
          }
          long double step = static_cast<long double>(to) - static_cast<long double>(from);
          Label(label, from + static_cast<int64_t>(std::llroundl(step * t)));
        },
        {}, text ? static_cast<vd::EngineObject*>(&text->GetObject()) : static_cast<vd::EngineObject*>(&GetObject()));
  }
  // Set at once, not when the count ends, so a change in mid-count starts from this total and not
  // from the figure on the screen.
  _oldCoin = total;
}

void UIMoneyBoard::CheatCoin() {
  if (!vd::Engine::Current().Config().developer) {
    vd::Log::Warning("UIMoneyBoard: the coin cheat works only in a developer run (--developer)");
    return;
  }
  if (!DataManager::I()) return;
  DataManager::I()->COIN(DataManager::I()->COIN() + kCheatCoins);
}

}  // namespace game
