// The rating prompt: it opens until the player has rated once; the rate button waits for a
// star, pays its promised coins once and only with the reward setting, and starts the store's
// review for four or five stars; the later button shows after 3 s and closes it directly.
#include "meta_fixture.h"

#include "fixtures/game_flow.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/panel_rating.h"
#include "sdk/review/store_review.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace metatest {
namespace {

using game::PanelRating;

MetaOptions RatingScene(std::function<void(game::DataManager&)> before = {}) {
  MetaOptions o;
  o.canvasObjects = {Instance("rating", "prefabs/panels/PanelRating.json")};
  o.before = std::move(before);
  return o;
}

PanelRating* Rating(MetaRun& run) { return run.UI().Get<PanelRating>(); }
bool Open(MetaRun& run) { return run.Find("PanelRating")->ActiveSelf(); }

int ReviewLaunches() {
  int n = 0;
  for (const std::string& c : vd::sdk::StoreReview::Current()->Calls()) n += c.find("Launch") != std::string::npos;
  return n;
}

// Reads the file on disk rather than the preferences object, so a value held only in memory is not
// found. A file that cannot be opened gives an empty string.
std::string PrefsFile(MetaRun& run) {
  std::ifstream in(run.Prefs().File());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RatingSchedule, ItOpensUntilThePlayerRatedOnce) {
  MetaRun run(RatingScene());
  ASSERT_TRUE(run.Loaded());
  Rating(run)->CheckShow();
  run.Seconds(0.6);
  EXPECT_TRUE(Open(run));
  // Later: closed at once, without its animation and without the panel manager.
  run.Seconds(3);
  // By now 3.6 s have passed since the opening, beyond the 3 s the button is held back. No time is
  // stepped before the next check, so a hide animation would be caught.
  ASSERT_TRUE(run.Tap("Later"));
  EXPECT_FALSE(Open(run));
  EXPECT_EQ(run.Prefs().GetInt(PanelRating::kKeyRated), 0);
  Rating(run)->CheckShow();
  run.Seconds(0.6);
  ASSERT_TRUE(Open(run)) << "later keeps asking";
  ASSERT_TRUE(run.Tap("Star1"));
  ASSERT_TRUE(run.Tap("Rate"));
  run.Seconds(0.5);
  EXPECT_FALSE(Open(run));
  EXPECT_EQ(run.Prefs().GetInt(PanelRating::kKeyRated), 1);
  Rating(run)->CheckShow();
  run.Seconds(0.6);
  EXPECT_FALSE(Open(run)) << "never again once rated";
}

TEST(RatingButtons, RateWaitsForAStarAndLaterForThreeSeconds) {
  MetaRun run(RatingScene());
  ASSERT_TRUE(run.Loaded());
  run.UI().Show<PanelRating>();
  run.Seconds(0.5);
  EXPECT_FALSE(Rating(run)->RateButton()->Interactable());
  EXPECT_FALSE(run.Find("Later")->ActiveSelf());
  run.Seconds(2.4);
  EXPECT_FALSE(run.Find("Later")->ActiveSelf());
  run.Seconds(0.2);
  EXPECT_TRUE(run.Find("Later")->ActiveSelf());

  // Stars light up one by one; a new choice replaces the one still lighting up.
  auto lit = [&] {
    int n = 0;
    for (int i = 0; i < 5; ++i)
      n += Rating(run)->Star(i)->TargetGraphic() &&
           static_cast<vd::Image*>(Rating(run)->Star(i)->TargetGraphic())->GetSprite()->ReferencePath() ==
               "sprites/ui/glyph_star.json";
    return n;
  };
  Rating(run)->OnChooseStar(4);
  EXPECT_EQ(lit(), 1);
  EXPECT_TRUE(Rating(run)->RateButton()->Interactable());
  run.Seconds(0.2);
  Rating(run)->OnChooseStar(1);
  run.Seconds(1);
  EXPECT_EQ(lit(), 2);
  EXPECT_EQ(Rating(run)->RateCount(), 1);
}

struct RateCase {
  const char* name;
  int typeRate;
  // Zero-based index: 3 is the object Star4, a four-star rating.
  int star;
  // The whole balance expected afterwards, not an increase, so the cases rely on a fresh run
  // starting with 0 coins.
  int64_t coins;
  bool review;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the raw bytes.
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class RatingRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(RatingRate, RatePaysOnceByTheSettingAndReviewsForFourOrFiveStars) {
  const RateCase c = GetParam();
  MetaRun run(RatingScene());
  ASSERT_TRUE(run.Loaded());
  game::TavloBridge::instance()->TypeRate(c.typeRate);
  run.UI().Show<PanelRating>();
  run.Seconds(0.6);
  EXPECT_EQ(run.Find("DesReward")->ActiveSelf(), c.typeRate == 1);
  EXPECT_EQ(run.Find("DesNormal")->ActiveSelf(), c.typeRate != 1);
  ASSERT_TRUE(run.Tap("Star" + std::to_string(c.star + 1)));
  ASSERT_TRUE(run.Tap("Rate"));
  ASSERT_TRUE(run.Tap("Rate"));
  ASSERT_TRUE(run.Tap("Rate"));
  EXPECT_EQ(run.Data().COIN(), c.coins) << "paid once whatever the presses";
  EXPECT_EQ(run.Stored()->Coin, c.coins);
  EXPECT_EQ(run.Prefs().GetInt(PanelRating::kKeyRated), 1);
  EXPECT_NE(PrefsFile(run).find(PanelRating::kKeyRated), std::string::npos) << "written to storage at once";
  run.Seconds(1);
  EXPECT_EQ(ReviewLaunches() > 0, c.review);
  EXPECT_FALSE(Open(run));
}

// Indexes 2 and 3 sit on either side of the review threshold. Setting 2 shows that the reward
// belongs to the value 1 alone, not to every non-zero setting. The case names become part of the
// test names, so they must stay unique.
INSTANTIATE_TEST_SUITE_P(Ratings, RatingRate,
                         ::testing::Values(RateCase{"OneStarPlain", 0, 0, 0, false},
                                           RateCase{"OneStarRewarded", 1, 0, 2000, false},
                                           RateCase{"ThreeStarsRewarded", 1, 2, 2000, false},
                                           RateCase{"FourStarsPlain", 0, 3, 0, true},
                                           RateCase{"FiveStarsRewarded", 1, 4, 2000, true},
                                           RateCase{"FiveStarsOtherSetting", 2, 4, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RatingClose, FourStarsCloseAfterTheReviewStartsOneStarAtOnce) {
  for (int star : {0, 3}) {
    MetaRun run(RatingScene());
    ASSERT_TRUE(run.Loaded());
    run.UI().Show<PanelRating>();
    run.Seconds(0.6);
    Rating(run)->OnChooseStar(star);
    run.Seconds(0.6);
    ASSERT_TRUE(run.Tap("Rate"));
    // The hide animation runs 0.2 s after the close; the review's wait adds 0.15 s before it.
    run.Seconds(0.25);
    // One star is hidden after 0.2 s, so the panel is closed at 0.25 s. Four stars need 0.15 + 0.2
    // = 0.35 s, so the panel is still open here and closed at the next reading, 0.55 s after the
    // press.
    EXPECT_EQ(Open(run), star == 3) << star;
    run.Seconds(0.3);
    EXPECT_FALSE(Open(run));
  }
}

// The promised coins and the mark that the player rated part at no instant: in every state a
// stop can leave on disk around the press, the record and the preferences tell the same story,
// and a start on it neither pays again (the prompt stays away) nor loses the coins.
TEST(RatingStop, TheCoinsAndTheMarkAreSavedTogether) {
  fixtures::TempDir copies("rating-stops");
  std::vector<std::filesystem::path> states;
  {
    MetaRun run(RatingScene([](game::DataManager& d) { d.COIN(50); }));
    ASSERT_TRUE(run.Loaded());
    game::TavloBridge::instance()->TypeRate(1);
    run.UI().Show<PanelRating>();
    run.Seconds(0.6);
    ASSERT_TRUE(run.Tap("Star4"));
    run.Seconds(0.5);
    fixtures::StopPoints stops(run.DataDir(), copies.Path());
    game::TavloBridge::instance()->TypeRate(1);  // as the remote settings may have said meanwhile
    ASSERT_TRUE(run.Tap("Rate"));
    run.Seconds(0.5);
    states = stops.Copies();
  }
  ASSERT_GE(states.size(), 2u);
  for (const auto& state : states) {
    SCOPED_TRACE(state.filename().string());
    MetaOptions o = RatingScene();
    o.data = state;
    MetaRun next(o);
    ASSERT_TRUE(next.Loaded());
    const bool rated = next.Prefs().GetInt(PanelRating::kKeyRated) == 1;
    EXPECT_EQ(next.Data().COIN(), rated ? 50 + PanelRating::kRewardCoins : 50);
    EXPECT_TRUE(next.Stored()->PendingPrefs.empty());
  }
}

}  // namespace
}  // namespace metatest
