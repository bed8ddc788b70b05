// The review component's flow and the cross-promotion button of the services bridge.
#include "services_fixture.h"

#include "engine/app/engine.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "game/services/promotion_manager.h"
#include "game/services/review_in_app.h"
#include "sdk/review/store_review.h"
#include "sdk/review/web_access.h"

#include <gtest/gtest.h>

namespace servicestest {
namespace {

using game::CrossPromotionPosition;
using vd::sdk::ReviewError;

// A launch uses up the information that the start-up request brought. In the third case the first
// launch comes at 0 s, before there is any, and fails; the request completes afterwards, so the
// second launch succeeds.
TEST(ReviewInApp, OnlyTheFirstLaunchOfARunHasTheReviewInformation) {
  struct Case {
    const char* what;
    bool requestFails;
    double firstLaunchAfter;  // seconds after the start
    std::vector<ReviewError> outcomes;
  };
  const Case cases[] = {
      {"two launches", false, 2, {ReviewError::None, ReviewError::NoReviewInfo}},
      {"the request failed", true, 2, {ReviewError::NoReviewInfo, ReviewError::NoReviewInfo}},
      {"a launch before the request completed", false, 0, {ReviewError::NoReviewInfo, ReviewError::None}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServicesRun run(RunOptions(vd::sdk::AdsMode::Fill, [&](vd::Engine&) {
      // Scripted before the scene loads, since the review component makes its request during
      // start-up.
      if (c.requestFails) vd::sdk::StoreReview::Current()->requestScript.push_back(ReviewError::RequestFailed);
    }));
    game::ReviewInApp& review = *run.Bridge()->Review();
    std::vector<ReviewError> outcomes;
    run.Seconds(c.firstLaunchAfter);
    for (int i = 0; i < 2; ++i) {
      run.Bridge()->ShowReviewInApp();
      // Each launch must be over before the next begins; otherwise the last error could belong to
      // the wrong one. The count rises by one per launch, failed ones included.
      ASSERT_TRUE(run.RunUntil([&] { return review.LaunchesCompleted() == i + 1; }, 5));
      outcomes.push_back(review.LastLaunchError());
    }
    EXPECT_EQ(outcomes, c.outcomes);
  }
}

// The corner is the button's top left, measured from the top left of the screen with y down. For
// the bottom right that is 1080 - 10 - 200 = 870 and 1920 - 10 - 100 = 1810. A position outside
// the enum gives {0, 0}, without the margin.
TEST(PromotionButton, SitsTenPixelsInFromItsCorner) {
  struct Case {
    CrossPromotionPosition position;
    vd::Vec2 corner;
  };
  const Case cases[] = {
      {CrossPromotionPosition::TopLeft, {10, 10}},      {CrossPromotionPosition::BottomLeft, {10, 1810}},
      {CrossPromotionPosition::TopRight, {870, 10}},    {CrossPromotionPosition::BottomRight, {870, 1810}},
      {static_cast<CrossPromotionPosition>(7), {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::PromotionManager::ButtonCorner(c.position, {1080, 1920}, {200, 100}), c.corner)
        << static_cast<int>(c.position);
  }
}

// A small image served for the promotion's address.
std::filesystem::path PromoImage(const std::filesystem::path& dir) {
  std::string error;
  // Four bytes per pixel, all 255, make an opaque white image.
  std::vector<uint8_t> pixels(32 * 16 * 4, 255);
  auto file = dir / "promo.png";
  vd::WritePng(file, 32, 16, pixels, error);
  return file;
}

// The click address is valid here, so the empty image address alone has to stop the button. The
// second leaves time for a download that shouldn't happen.
TEST(PromotionButton, WithoutAnImageAddressNothingIsDownloadedOrDrawn) {
  ServicesRun run;
  game::PromotionManager& promo = *run.Bridge()->Promotion();
  run.Bridge()->SetupCrossPromotion("https://example.com/game", "", {200, 100}, CrossPromotionPosition::TopLeft);
  run.Bridge()->ShowPromotion();
  run.Seconds(1);
  EXPECT_TRUE(vd::sdk::WebAccess::Current()->Downloads().empty());
  EXPECT_FALSE(promo.IsDrawn());
}

// The click address is checked at the tap, not at set-up: the button is drawn in all three cases
// and the tap is logged in each, but only the https address is opened.
TEST(PromotionButton, ATapOpensOnlyAWebAddressAndIsLogged) {
  struct Case {
    const char* click;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.com/game", true}, {"javascript:alert(1)", false}, {"file:///etc/passwd", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click);
    ServicesRun run;
    auto* web = vd::sdk::WebAccess::Current();
    // Served before the set-up, so that the image is there when it is asked for.
    web->ServeFile("https://example.com/promo.png", PromoImage(run.DataDir()));
    game::PromotionManager& promo = *run.Bridge()->Promotion();
    run.Bridge()->SetupCrossPromotion(c.click, "https://example.com/promo.png", {200, 100},
                                      CrossPromotionPosition::BottomRight);
    run.Seconds(1);
    EXPECT_FALSE(promo.IsDrawn()) << "not before it is shown";
    run.Bridge()->ShowPromotion();
    run.Frames(1);
    ASSERT_TRUE(promo.IsDrawn());
    // Its rectangle on the 540 x 960 screen, y up: 10 px from the right and the bottom.
    vd::SceneObject* view = nullptr;
    // The object is found by its own name and its parent's, as "Button" alone could match another
    // object.
    for (auto* o : run.GetEngine().Objects().AllObjects()) {
      if (o->Name() == "Button" && o->GetTransform().Parent() &&
          o->GetTransform().Parent()->GetObject().Name() == "CrossPromotion") {
        view = o;
      }
    }
    ASSERT_NE(view, nullptr);
    vd::Vec3 corners[4];
    // The cast isn't checked at run time, so the object found must have a RectTransform. Corner 0
    // is the bottom left and corner 2 the top right.
    static_cast<vd::RectTransform&>(view->GetTransform()).GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 540 - 10 - 200, 0.01f);
    EXPECT_NEAR(corners[0].y, 10, 0.01f);
    EXPECT_NEAR(corners[2].x, 530, 0.01f);
    EXPECT_NEAR(corners[2].y, 110, 0.01f);

    // The middle of the rectangle: x from 330 to 530 gives 430, y from 10 to 110 gives 60.
    run.Runner().Tap({430, 60});
    EXPECT_EQ(web->Opened().size(), c.opened ? 1u : 0u);
    EXPECT_EQ(run.Analytics().CountEvents("click_cross_promotion"), 1);
    run.Bridge()->HidePromotion();
    run.Frames(1);
    EXPECT_FALSE(promo.IsDrawn());
  }
}

}  // namespace
}  // namespace servicestest
