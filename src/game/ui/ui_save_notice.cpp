#include "game/ui/ui_save_notice.h"

#include "engine/core/log.h"
#include "game/core/event_manager.h"
#include "game/data/data_manager.h"

namespace game {

void UISaveNotice::Describe(vd::TypeBuilder<UISaveNotice>& t) {
  t.Field("_content", &UISaveNotice::_content);
  t.Field("_seconds", &UISaveNotice::_seconds);
}
VD_REGISTER(UISaveNotice)

void UISaveNotice::OnEnable() {
  EventManager::OnSaveFailed.Add(this, &UISaveNotice::OnSaveFailed);
  if (DataManager::I() && DataManager::I()->LastSaveFailed()) OnSaveFailed();
}

void UISaveNotice::OnDisable() { EventManager::OnSaveFailed.Remove(this, &UISaveNotice::OnSaveFailed); }

void UISaveNotice::OnSaveFailed() {
  // Once is enough: the player cannot free the space from here, and each save tries again.
  if (_told) return;
  _told = true;
  vd::Log::Info("UISaveNotice: the player is told that progress could not be saved");
  StartRoutine(IE_Show());
}

vd::Routine UISaveNotice::IE_Show() {
  vd::SceneObject* content = _content.Get();
  if (!content) co_return;
  content->SetActive(true);
  // Real time: the clash slows the game clock to an eighth.
  co_await vd::WaitRealSeconds(_seconds);
  if (vd::SceneObject* c = _content.Get()) c->SetActive(false);
}

}  // namespace game
