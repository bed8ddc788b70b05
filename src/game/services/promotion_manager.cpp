/*
 * Keeps the cross-promotion button in step with a few fields. Set-up, show and hide only change
 * those fields, a routine delivers the image into TextureLoaded, and UpdateView compares them with
 * the current view each frame to build, place or hide it. Set-up, download and showing can
 * therefore happen in any order: the button appears once canShow is set and a texture has arrived.
 */
#include "game/services/promotion_manager.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/services/analytics_manager.h"
#include "game/services/tavlo_bridge.h"
#include "sdk/review/web_access.h"

namespace game {

void PromotionManager::Describe(vd::TypeBuilder<PromotionManager>& t) {
  t.Field("CrossPromotionUrl", &PromotionManager::CrossPromotionUrl);
  t.Field("ImageUrl", &PromotionManager::ImageUrl);
  t.Field("canShow", &PromotionManager::canShow);
  t.Field("size", &PromotionManager::size);
  t.Field("position", &PromotionManager::position);
}
VD_REGISTER(PromotionManager)

void PromotionManager::SetupCrossPromotion(const std::string& clickUrl, const std::string& imageUrl,
                                           vd::Vec2 buttonSize, CrossPromotionPosition corner) {
  CrossPromotionUrl = clickUrl;
  ImageUrl = imageUrl;
  size = buttonSize;
  position = corner;
  LoadImage();
}

void PromotionManager::LoadImage() {
  // Both addresses are needed: without an image there is nothing to draw, and without a target a
  // tap would lead nowhere.
  if (ImageUrl.empty() || CrossPromotionUrl.empty()) return;
  StartRoutine(IE_Download(ImageUrl));
}

// The address is taken by value because the routine outlives the call that starts it; a reference
// to ImageUrl could change while it waits.
vd::Routine PromotionManager::IE_Download(std::string url) {
  vd::sdk::WebAccess* web = vd::sdk::WebAccess::Current();
  if (!web) co_return;
  auto download = web->DownloadTexture(url);
  co_await vd::WaitOperation(download);
  // UpdateView notices the new texture on its next run. A null result counts as no image and keeps
  // the button hidden.
  TextureLoaded = download->GetTexture();
}

// Example: on a 1080 x 1920 screen a 200 x 100 button at BottomRight gets x = 1080 - 200 - 10 =
// 870 and y = 1920 - 100 - 10 = 1810.
vd::Vec2 PromotionManager::ButtonCorner(CrossPromotionPosition corner, vd::Vec2 screen, vd::Vec2 buttonSize) {
  switch (corner) {
    case CrossPromotionPosition::TopLeft:
      return {10, 10};
    case CrossPromotionPosition::BottomLeft:
      return {10, screen.y - buttonSize.y - 10};
    case CrossPromotionPosition::TopRight:
      return {screen.x - buttonSize.x - 10, 10};
    case CrossPromotionPosition::BottomRight:
      return {screen.x - buttonSize.x - 10, screen.y - buttonSize.y - 10};
  }
  return {0, 0};
}

bool PromotionManager::IsDrawn() const {
  vd::SceneObject* view = _view.Get();
  return view && view->ActiveSelf();
}

void PromotionManager::OnFrame() { UpdateView(); }

void PromotionManager::OnDestroyed() { _view.Reset(); }

void PromotionManager::UpdateView() {
  vd::SceneObject* view = _view.Get();
  if (!canShow || !TextureLoaded) {
    // Hidden rather than destroyed, so showing it again with the same texture needs no rebuild.
    if (view && view->ActiveSelf()) view->SetActive(false);
    return;
  }
  // Builds on first use and again whenever the texture has been replaced, since the sprite is set
  // only while building.
  if (!view || _viewTexture != TextureLoaded.get()) {
    if (view) vd::Destroy(view);
    // A canvas of its own, one reference unit to the pixel, below the advertisements.
    view = vd::CreateUIObject("CrossPromotion", &GetTransform());
    view->AddComponent<vd::Canvas>()->SetSortingOrder(1000);
    vd::SceneObject* button = vd::CreateUIObject("Button", &view->GetTransform());
    auto* image = button->AddComponent<vd::Image>();
    image->SetSprite(TextureLoaded->WholeSprite());
    vd::Ref<PromotionManager> self(this);
    button->AddComponent<vd::Button>()->onClick.listeners.Add([self] {
      if (PromotionManager* p = self.Get()) p->OnPromotionClick();
    });
    _view = vd::Ref<vd::SceneObject>(view);
    // Kept for the comparison above only and never dereferenced.
    _viewTexture = TextureLoaded.get();
  }
  const vd::Input& in = vd::Engine::Current().GetInput();
  vd::Vec2 screen{static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight())};
  // Repeated on each update, like the placement below, so the button follows a change of screen
  // size.
  view->GetComponent<vd::Canvas>()->SetReferenceResolution(screen);
  vd::Transform* child = view->GetTransform().Children().empty() ? nullptr : view->GetTransform().Children().front();
  if (auto* rect = child ? dynamic_cast<vd::RectTransform*>(child) : nullptr) {
    vd::Vec2 corner = ButtonCorner(position, screen, size);
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta(size);
    // ButtonCorner counts y downwards from the top, while anchored positions grow upwards, hence
    // the minus: (10, 10) becomes (10, -10) from the top-left anchor.
    rect->SetAnchoredPosition({corner.x, -corner.y});
  }
  if (!view->ActiveSelf()) view->SetActive(true);
}

void PromotionManager::OnPromotionClick() {
  vd::sdk::WebAccess* web = vd::sdk::WebAccess::Current();
  // The click is logged below even when there is no web access to open the address.
  if (web) web->OpenAddress(CrossPromotionUrl);
  if (TavloBridge* bridge = TavloBridge::instance(); bridge && bridge->Analytics()) {
    bridge->Analytics()->LogGameEvent("click_cross_promotion");
  }
}

}  // namespace game
