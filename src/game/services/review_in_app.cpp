/*
 * Asks for review information in one routine and spends it in another, the two sharing only the
 * manager and the stored information.
 */
#include "game/services/review_in_app.h"

#include "game/services/tavlo_bridge.h"

namespace game {

VD_REGISTER(ReviewInApp)

void ReviewInApp::OnFirstFrame() {
  if (OnDuplicateBridge(*this)) return;
  _reviewManager = std::make_unique<vd::sdk::ReviewManager>();
  StartRoutine(IE_RequestReview());
}

vd::Routine ReviewInApp::IE_RequestReview() {
  auto request = _reviewManager->RequestReviewFlow();
  co_await vd::WaitOperation(request);
  if (request->Error() == vd::sdk::ReviewError::None) _playReviewInfo = request->Result();
}

void ReviewInApp::ShowInAppReview() { StartRoutine(IE_LaunchReview()); }

vd::Routine ReviewInApp::IE_LaunchReview() {
  // A launch may come before the first frame has made the manager.
  if (!_reviewManager) _reviewManager = std::make_unique<vd::sdk::ReviewManager>();
  // This copy keeps the information alive during the wait and identifies it afterwards; it is null
  // when none has arrived.
  std::shared_ptr<const vd::sdk::ReviewInfo> used = _playReviewInfo;
  auto launch = _reviewManager->LaunchReviewFlow(used);
  co_await vd::WaitOperation(launch);
  // Only the information this launch used is spent; one that arrived meanwhile stays.
  if (_playReviewInfo == used) _playReviewInfo.reset();
  _lastLaunch = launch->Error();
  ++_launches;
}

}  // namespace game
