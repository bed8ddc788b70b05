// The store-review and web stand-ins on their own: the request and launch flow, the address
// check, and downloads that never use the network.
#include "fixtures/engine_fixture.h"

#include "engine/render/texture.h"
#include "sdk/review/store_review.h"
#include "sdk/review/web_access.h"

#include <gtest/gtest.h>

namespace {

using vd::sdk::ReviewError;

// The info from one finished request is launched twice and then a null is launched, so a single
// run covers success, reuse and absence.
TEST(StoreReviewStandIn, InformationServesOneLaunch) {
  fixtures::EngineFixture f;
  vd::sdk::ReviewManager manager;
  auto request = manager.RequestReviewFlow();
  EXPECT_FALSE(request->IsDone()) << "never inside the call";
  f.Frames(30);
  // ASSERT stops the test here, because the error and result read next only mean something once
  // the request is done.
  ASSERT_TRUE(request->IsDone());
  ASSERT_EQ(request->Error(), ReviewError::None);
  auto info = request->Result();
  ASSERT_TRUE(info);

  struct Launch {
    std::shared_ptr<const vd::sdk::ReviewInfo> info;
    ReviewError expect;
  };
  // Row order matters: the first two rows share one info object, so the first launch uses it up
  // and the second must report InfoAlreadyUsed.
  const Launch launches[] = {
      {info, ReviewError::None}, {info, ReviewError::InfoAlreadyUsed}, {nullptr, ReviewError::NoReviewInfo}};
  for (const Launch& l : launches) {
    auto launch = manager.LaunchReviewFlow(l.info);
    EXPECT_FALSE(launch->IsDone());
    f.Frames(40);
    ASSERT_TRUE(launch->IsDone());
    EXPECT_EQ(launch->Error(), l.expect) << vd::sdk::ReviewErrorName(launch->Error());
  }
  // Three launches finish but only the first ends in None, so the refused two must not raise the
  // count.
  EXPECT_EQ(vd::sdk::StoreReview::Current()->TimesShown(), 1);
}

TEST(StoreReviewStandIn, AScriptedRequestFails) {
  fixtures::EngineFixture f;
  // The failure has to be queued before the request is made.
  vd::sdk::StoreReview::Current()->requestScript.push_back(ReviewError::RequestFailed);
  // The temporary manager is destroyed at the end of this statement, so the request must still
  // finish in later frames without it.
  auto request = vd::sdk::ReviewManager().RequestReviewFlow();
  f.Frames(30);
  EXPECT_EQ(request->Error(), ReviewError::RequestFailed);
  EXPECT_FALSE(request->Result());
}

TEST(WebAccessStandIn, OnlyHttpAndHttpsAddressesAreOpenedAndNoneThroughAShell) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.com/game", true},
      {"HTTP://example.com", true},
      {"http://example.com/a?b=c#d", true},
      {"https://", false},
      {"https:///path", false},
      {"ftp://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n; rm -rf ~", false},
      {" https://example.com", false},
      {"", false},
  };
  fixtures::EngineFixture f;
  auto* web = vd::sdk::WebAccess::Current();
  int opened = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(vd::sdk::WebAccess::IsWebAddress(c.url), c.ok) << c.url;
    EXPECT_EQ(web->OpenAddress(c.url), c.ok) << c.url;
    // A true adds 1, so the table's three accepted rows give 3; refused addresses are passed to
    // OpenAddress too and must leave no entry.
    opened += c.ok;
  }
  EXPECT_EQ(static_cast<int>(web->Opened().size()), opened);
}

TEST(WebAccessStandIn, DownloadsAreAnsweredLocallyOrFailAsOffline) {
  fixtures::EngineFixture f;
  auto* web = vd::sdk::WebAccess::Current();
  std::string error;
  // 4 x 2 pixels of 4 bytes make 32 bytes; unequal sides let the width check below catch swapped
  // dimensions.
  auto texture = std::make_shared<vd::Texture>(4, 2, vd::TextureFormat::RGBA8, std::vector<uint8_t>(4 * 2 * 4, 200));
  auto png = f.Data().Path() / "promo.png";
  ASSERT_TRUE(vd::WritePng(png, 4, 2, texture->Pixels(), error)) << error;
  web->ServeFile("https://example.com/promo.png", png);
  auto served = web->DownloadTexture("https://example.com/promo.png");
  auto offline = web->DownloadTexture("https://example.com/other.png");
  auto refused = web->DownloadTexture("file:///etc/hostname");
  EXPECT_FALSE(served->IsDone());
  f.Frames(30);
  // Failed downloads must finish as well, not stay pending.
  ASSERT_TRUE(served->IsDone() && offline->IsDone() && refused->IsDone());
  ASSERT_TRUE(served->GetTexture());
  EXPECT_EQ(served->GetTexture()->Width(), 4);
  EXPECT_FALSE(offline->GetTexture());
  EXPECT_EQ(offline->Error(), "offline");
  EXPECT_FALSE(refused->GetTexture());
}

}  // namespace
