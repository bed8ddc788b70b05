// ScreensLab: the developer scene of the screens between duels ("--scene ScreensLab"): the
// home screen, the settings, the result screens, the game-over screen and the best deal under
// one panel manager, one page at a time (the arrows at the bottom turn the pages), each page
// set up as the game would open it (the level just won, the bonus kind). The scene has no game
// flow: a start or a reload that a screen asks for is logged and opens the page afresh.
// Progress is that of the data folder it runs on (pass --data-dir for a scratch one).
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/data/types.h"
#include "game/ui/ui_manager.h"

#include <string>
#include <vector>

namespace vd {
class SceneObject;
class Text;
}  // namespace vd

namespace game {

class ScreensLab : public vd::Component {
  VD_TYPE(ScreensLab, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ScreensLab>& t);

  struct Page {
    std::string name;
    std::string panel;  // object name of the panel
    int level = -1;     // the level index the panel reads (the one after the level won); -1: as it is
    int bonus = 0;      // the bonus kind (1 coins x3, 2 coins x5, 3 a weapon); 0: as it is
    TypeWeapon weapon = TypeWeapon::Sword;
  };
  static const std::vector<Page>& Pages();

  int PageCount() const { return static_cast<int>(Pages().size()); }
  int CurrentPage() const { return _current; }
  void ShowPage(int index);
  // Prepares what the page's panel reads when it opens, and opens it (the others closed).
  void Open(int index);
  void Next_OnClick();
  void Prev_OnClick();

  int Starts() const { return _starts; }
  int Reloads() const { return _reloads; }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  // Keeps the page label on the open panel, however it was opened.
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  PanelBase* PanelNamed(const std::string& name) const;
  void UpdateLabel();

  vd::Ref<vd::Text> _pageLabel;
  // Switched on once the catalogs are there, which it shows its weapons from.
  vd::Ref<vd::SceneObject> _stand;
  int _coinBonus = 150;
  int _current = 0;
  int _starts = 0;
  int _reloads = 0;
};

}  // namespace game
