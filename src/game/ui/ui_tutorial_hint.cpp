/*
 * Keeps two kinds of tutorial hint up to date by polling in each frame, so nothing has to notify
 * them. One copies the visibility of a watched widget to its content; the other looks up the
 * player's fighter anew, projects a named handle to the screen and moves the hand along a looped
 * drag from there, which lets it follow a moving fighter or a changed skin.
 */
#include "game/ui/ui_tutorial_hint.h"

#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/tween/ease.h"
#include "game/fighters/character_dummy_point.h"
#include "game/fighters/player_controller.h"
#include "game/gameflow/game_play_controller.h"

#include <algorithm>
#include <cmath>

namespace game {

void UITutorialHint::Describe(vd::TypeBuilder<UITutorialHint>& t) {
  t.Field("_showWhile", &UITutorialHint::_showWhile);
  t.Field("_content", &UITutorialHint::_content);
}
VD_REGISTER(UITutorialHint)

void UITutorialHint::OnEnable() { Sync(); }
void UITutorialHint::OnFrame() { Sync(); }

void UITutorialHint::Sync() {
  vd::SceneObject* content = _content.Get();
  if (!content) return;
  vd::SceneObject* widget = _showWhile.Get();
  const bool show = widget && widget->ActiveInHierarchy();
  if (content->ActiveSelf() != show) content->SetActive(show);
}

void UIHandPointer::Describe(vd::TypeBuilder<UIHandPointer>& t) {
  t.Field("_handle", &UIHandPointer::_handle);
  t.Field("_tipOffset", &UIHandPointer::_tipOffset);
  t.Field("_dragOffset", &UIHandPointer::_dragOffset);
  t.Field("_seconds", &UIHandPointer::_seconds);
}
VD_REGISTER(UIHandPointer)

namespace {

// Depth-first and including the root itself; the first match in child order wins when names
// repeat.
vd::Transform* FindNamed(vd::Transform& root, const std::string& name) {
  if (root.GetObject().Name() == name) return &root;
  for (vd::Transform* child : root.Children()) {
    if (vd::Transform* found = FindNamed(*child, name)) return found;
  }
  return nullptr;
}

float CanvasScale(const vd::Component& c) {
  vd::Canvas* canvas = c.GetComponentInParent<vd::Canvas>(true);
  return canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
}

CharacterDummyPoint* PlayerHandles() {
  GamePlayController* level = GamePlayController::I();
  PlayerController* player = level ? level->Player() : nullptr;
  CharacterSkin* skin = player ? player->CurrentSkin() : nullptr;
  return skin ? skin->CharacterDummyPoint() : nullptr;
}

}  // namespace

bool UIHandPointer::StartPoint(vd::Vec2& out) const {
  CharacterDummyPoint* handles = PlayerHandles();
  vd::Camera* camera = vd::Camera::Active();
  if (!handles || !camera) return false;
  vd::Transform* handle = FindNamed(handles->GetTransform(), _handle);
  if (!handle) return false;
  vd::Vec3 p = camera->WorldToScreenPoint(handle->Position());
  // A depth of zero or less lies at or behind the camera, where x and y name no visible place.
  if (p.z <= 0) return false;
  out = {p.x, p.y};
  return true;
}

void UIHandPointer::OnEnable() { _elapsed = 0; }

void UIHandPointer::OnFrame() {
  // Once the player has taken a ring the hand has made its point; it goes for the duel.
  if (CharacterDummyPoint* handles = PlayerHandles(); handles && handles->_curDummyPoint) {
    GetObject().SetActive(false);
    return;
  }
  vd::Vec2 start;
  // Without a start point the hand stays where it is and the cycle's time stands still.
  if (!StartPoint(start)) return;
  // A drag from the handle, a short rest at its end, then again from the handle.
  _elapsed += vd::Time::UnscaledDelta();
  // With 1.2 s the cycle lasts 1.6 s: at 2.0 s elapsed the remainder is 0.4, so t is 0.33; at 1.4
  // s the quotient passes 1 and is capped, which makes the rest.
  const float cycle = _seconds + 0.4f;
  const float t = std::min(1.0f, std::fmod(_elapsed, cycle) / _seconds);
  const float eased = vd::ApplyEase(vd::Ease::InOutQuad, t);
  const float scale = CanvasScale(*this);
  // start is in pixels and the offsets in reference units, so only the offsets are scaled: at
  // scale 2 the default drag ends 320 by 240 pixels away.
  const vd::Vec2 p = start + (_tipOffset + _dragOffset * eased) * scale;
  vd::Vec3 current = GetTransform().Position();
  GetTransform().SetPosition({p.x, p.y, current.z});
}

}  // namespace game
