// ReviewInApp: the review component of the services bridge. At its first frame it asks the
// store's review API for review information; the rating prompt (through the bridge) launches
// the review flow with it. Information serves one launch: the launch that used it drops it,
// so a later launch in the same run passes none. Errors are silent.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "engine/routine/routine.h"
#include "sdk/review/store_review.h"

#include <memory>

namespace game {

class ReviewInApp : public vd::Component {
  VD_TYPE(ReviewInApp, vd::Component)
 public:
  void ShowInAppReview();
  bool HasReviewInfo() const { return static_cast<bool>(_playReviewInfo); }
  // The outcome of the last launch that completed.
  vd::sdk::ReviewError LastLaunchError() const { return _lastLaunch; }
  int LaunchesCompleted() const { return _launches; }

 protected:
  void OnFirstFrame() override;

 private:
  vd::Routine IE_RequestReview();
  vd::Routine IE_LaunchReview();

  std::unique_ptr<vd::sdk::ReviewManager> _reviewManager;
  std::shared_ptr<const vd::sdk::ReviewInfo> _playReviewInfo;
  vd::sdk::ReviewError _lastLaunch = vd::sdk::ReviewError::None;
  int _launches = 0;
};

}  // namespace game
