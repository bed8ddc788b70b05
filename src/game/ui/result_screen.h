// What the result screens share: the amounts, the delays, paying through the coin flight and
// the reload step of a won level (the best deal instead, every sixth level, while a weapon is
// left to offer).
#pragma once

#include <cstdint>

namespace game {

class CollectionSystem;

namespace result_screen {

inline constexpr int64_t kCoinsAd = 600;
inline constexpr int64_t kCoinsPlain = 200;
// The plain choice's button shows this long after the screen opens.
inline constexpr float kNoThanksDelay = 3;
// From a choice to the reload.
inline constexpr float kReloadDelay = 1.5f;
inline constexpr const char* kRewardWin = "Reward_Claim_Win";

// The coins arrive with the flight (at once when the screen has none); added to the record,
// which saves and announces them.
void Pay(CollectionSystem* flight, int64_t coins);
void LogEvent(const char* name);
// The best deal follows a won level whose new index is a multiple of six while it has a
// weapon to offer.
bool IsBestDealDue();
// Opens the best deal and closes the in-game screen (the caller closes itself next); or
// reloads when the deal is not due. True when the best deal took over.
bool ReloadOrBestDeal();

}  // namespace result_screen
}  // namespace game
