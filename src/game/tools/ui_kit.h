// UiKit: the developer scene that shows the UI kit (--scene UiKit): every generated sprite,
// the reusable prefabs under content/prefabs/ui and the engine's widgets, one page (panel)
// at a time. Screens are built from these pieces; the panel screenshot tool shoots every
// page (tests/game/tools/ui_kit_test.cpp).
#pragma once

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "game/ui/ui_manager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vd {
class RectTransform;
class Text;
}  // namespace vd

namespace game {

class UiKitController : public vd::Component {
  VD_TYPE(UiKitController, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UiKitController>& t);

  int PageCount() const { return static_cast<int>(_pages.size()); }
  int CurrentPage() const { return _current; }
  void ShowPage(int index);
  void Next_OnClick();
  void Prev_OnClick();

  // Cells of the sprite gallery (one per generated sprite).
  int GalleryCount() const { return _galleryCount; }

 protected:
  void OnFirstFrame() override;
  // Keeps the page label on the open page, however it was opened.
  void OnFrame() override;

 private:
  void BuildGallery();
  void UpdateLabel();

  std::vector<vd::Ref<PanelBase>> _pages;
  vd::Ref<vd::RectTransform> _gallery;
  vd::Ref<vd::Text> _pageLabel;
  std::vector<vd::Ref<vd::Text>> _numbers;  // each shows the value of the same index below
  std::vector<int64_t> _numberValues;
  std::string _index = "sprites/ui/index.json";
  int _current = 0;
  int _galleryCount = 0;
};

}  // namespace game
