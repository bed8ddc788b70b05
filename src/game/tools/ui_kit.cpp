/*
 * Shows the kit's pages one at a time and builds a gallery of cells from a JSON sprite index. The
 * first frame writes the sample numbers, fills the gallery and opens page 0. The next and previous
 * buttons both go through ShowPage, which wraps the index, switches the other pages off and opens
 * the chosen one. Each frame then reads back which page is active, so _current and the label
 * follow the pages themselves and not just the buttons.
 */
#include "game/tools/ui_kit.h"

#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"
#include "engine/render/font.h"
#include "engine/render/sprite.h"
#include "engine/serial/json_read.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <nlohmann/json.hpp>

namespace game {

void UiKitController::Describe(vd::TypeBuilder<UiKitController>& t) {
  t.Field("_pages", &UiKitController::_pages);
  t.Field("_gallery", &UiKitController::_gallery);
  t.Field("_pageLabel", &UiKitController::_pageLabel);
  t.Field("_numbers", &UiKitController::_numbers);
  t.Field("_numberValues", &UiKitController::_numberValues);
  t.Field("_index", &UiKitController::_index);
  t.Method("Next_OnClick", &UiKitController::Next_OnClick);
  t.Method("Prev_OnClick", &UiKitController::Prev_OnClick);
}

VD_REGISTER(UiKitController)

void UiKitController::OnFirstFrame() {
  // The two lists are paired by index and the shorter one ends the loop, so a label without a
  // value keeps its configured text.
  for (size_t i = 0; i < _numbers.size() && i < _numberValues.size(); ++i) {
    if (vd::Text* t = _numbers[i].Get()) t->SetText(vd::FormatThousands(_numberValues[i]));
  }
  BuildGallery();
  ShowPage(0);
}

void UiKitController::ShowPage(int index) {
  if (_pages.empty()) return;
  int n = PageCount();
  // Wraps in both directions. With 5 pages, index 5 gives 0; index -1 gives -1 % 5 = -1, then (-1
  // + 5) % 5 = 4, the last page. The second modulo brings non-negative indices back into range.
  _current = ((index % n) + n) % n;
  for (int i = 0; i < n; ++i) {
    PanelBase* p = _pages[static_cast<size_t>(i)].Get();
    // The others go off before the chosen page opens; one left on could be taken for the current
    // page by OnFrame.
    if (p && i != _current && p->GetObject().ActiveSelf()) p->GetObject().SetActive(false);
  }
  PanelBase* page = _pages[static_cast<size_t>(_current)].Get();
  if (page) page->ActiveMe(nullptr);
  UpdateLabel();
}

void UiKitController::OnFrame() {
  for (int i = 0; i < PageCount(); ++i) {
    PanelBase* p = _pages[static_cast<size_t>(i)].Get();
    // With several pages active the last in the list wins; with none active _current keeps its
    // value.
    if (p && p->GetObject().ActiveSelf()) _current = i;
  }
  UpdateLabel();
}

void UiKitController::UpdateLabel() {
  vd::Text* label = _pageLabel.Get();
  // _current is a valid index whenever there are pages, as ShowPage wraps it and OnFrame takes it
  // from the loop.
  PanelBase* page = _pages.empty() ? nullptr : _pages[static_cast<size_t>(_current)].Get();
  if (label && page) label->SetText(fmt::format("{}/{}  {}", _current + 1, PageCount(), page->GetObject().Name()));
}

void UiKitController::Next_OnClick() { ShowPage(_current + 1); }
void UiKitController::Prev_OnClick() { ShowPage(_current - 1); }

// One cell per sprite of the kit's index: the sprite at a size that shows it (sliced ones
// stretched wider than their borders), and its name below.
void UiKitController::BuildGallery() {
  vd::RectTransform* grid = _gallery.Get();
  if (!grid) return;
  std::string error;
  auto text = vd::Engine::Current().Assets().ReadText(_index, error);
  if (!text) {
    vd::Log::Warning("UiKit: the sprite index '{}' is missing ({}); the gallery stays empty", _index, error);
    return;
  }
  const nlohmann::json index = vd::ReadJson(*text).value;
  if (!index.is_object() || !index.contains("sprites") || !index["sprites"].is_array()) {
    vd::Log::Warning("UiKit: the sprite index '{}' is not a sprite list; the gallery stays empty", _index);
    return;
  }
  vd::Font* bold = nullptr;
  bold = vd::Engine::Current().Assets().Load<vd::Font>(vd::kBoldFontPath);
  for (const auto& entry : index["sprites"]) {
    std::string name = entry.value("name", std::string());
    std::string path = entry.value("path", std::string());
    // An entry without a name or a path gets no cell and is not counted in _galleryCount.
    if (name.empty() || path.empty()) continue;
    vd::SceneObject* cell = vd::CreateUIObject(name, grid);
    auto* bg = cell->AddComponent<vd::Image>();
    bg->SetSprite(vd::Sprite::Load("sprites/ui/inset_light.json"));
    bg->SetImageType(vd::ImageType::Sliced);
    bg->SetRaycastTarget(false);

    vd::SceneObject* pic = vd::CreateUIObject("Sprite", &cell->GetTransform());
    auto& pr = static_cast<vd::RectTransform&>(pic->GetTransform());
    pr.SetAnchoredPosition({0, 22});
    auto* image = pic->AddComponent<vd::Image>();
    image->SetSprite(vd::Sprite::Load(path));
    image->SetRaycastTarget(false);
    vd::Vec2 size(entry["size"][0].get<float>(), entry["size"][1].get<float>());
    // Four zero borders mean a plain sprite; a border on one side is enough to show it sliced.
    bool sliced = entry["border"] != nlohmann::json::array({0, 0, 0, 0});
    vd::Vec2 box(190, 150);
    if (sliced) {
      image->SetImageType(vd::ImageType::Sliced);
      // Wide enough to show the stretch, no larger than the cell.
      vd::Vec2 want(std::min(box.x, std::max(size.x * 1.6f, 120.0f)), std::min(box.y, std::max(size.y, 60.0f)));
      // A sliced 100 x 40 sprite is shown at 160 x 60: the width is stretched by 1.6, the height
      // raised to its minimum of 60. A 20 x 20 one gets 120 x 60.
      pr.SetSizeDelta(want);
    } else {
      // Shrinks to fit and keeps the proportions, but never enlarges: 380 x 150 gives k = 0.5 and
      // a size of 190 x 75, while 64 x 64 stays as it is because of the 1.0 limit.
      float k = std::min({box.x / size.x, box.y / size.y, 1.0f});
      pr.SetSizeDelta(size * k);
    }

    vd::SceneObject* cap = vd::CreateUIObject("Caption", &cell->GetTransform());
    auto& cr = static_cast<vd::RectTransform&>(cap->GetTransform());
    // Anchored along the cell's bottom edge: the caption is 12 units narrower than the cell, 46
    // high, and starts 8 above the edge.
    cr.SetAnchorMin({0, 0});
    cr.SetAnchorMax({1, 0});
    cr.SetPivot({0.5f, 0});
    cr.SetSizeDelta({-12, 46});
    cr.SetAnchoredPosition({0, 8});
    auto* caption = cap->AddComponent<vd::Text>();
    caption->SetFont(bold);
    caption->SetText(name);
    caption->SetAlignment(vd::TextAnchor::MiddleCenter);
    // Without wrapping, a long name is fitted on one line by the font size, between 18 and 30.
    caption->SetWrap(false);
    caption->SetBestFit(true, 18, 30);
    caption->SetColor({0.169f, 0.227f, 0.361f, 1});
    ++_galleryCount;
  }
}

}  // namespace game
