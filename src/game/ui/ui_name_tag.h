// UINameTag: a fighter's name on the screen, in the game's font with its dark outline. The
// fighter's world label (SkinController) still holds the name and says when it is hidden; the
// tag draws it in its place at the label's point on the screen as the view shows it, kept
// inside the screen's margins and below the top bar, so that a fighter near an edge keeps its
// whole name. It draws nothing while the label is off or empty, while the label's point is
// left or right of the screen or behind the view, and while a screen other than the duel's
// or the home screen is open over the scene.
//
//   {"type": "UINameTag", "_label": "enemy/name"}   beside a Text, below a canvas
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/render/text_label.h"
#include "engine/ui/text.h"

namespace game {

class UINameTag : public vd::Component {
  VD_TYPE(UINameTag, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<UINameTag>& t);

  // Kept clear at the sides and the bottom (reference units), and the top bar's height.
  static constexpr float kEdgeMargin = 48;
  static constexpr float kBottomMargin = 220;
  static constexpr float kTopBar = 160;

  vd::TextLabel* Label() const { return _label.Get(); }
  // Whether the tag shows the name now.
  bool Shows() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterFrame() override;

 private:
  void Place();
  void SetShown(bool shown);

  vd::Ref<vd::TextLabel> _label;
  vd::Ref<vd::Text> _text;
};

}  // namespace game
