/*
 * Decides the outcome of a review call while the call runs, records it in _calls, and hands back
 * an operation that a task on the main-thread queue completes after the configured delay. A
 * request yields a ReviewInfo with a new id; the caller passes it on to a launch, which spends the
 * id in _used. ReviewManager forwards both calls to the running module.
 */
#include "sdk/review/store_review.h"

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/jobs/main_thread_queue.h"

#include <algorithm>

namespace vd::sdk {

VD_ENGINE_MODULE(StoreReview, StoreReview::kRank);

const char* ReviewErrorName(ReviewError error) {
  switch (error) {
    case ReviewError::None:
      return "None";
    case ReviewError::RequestFailed:
      return "RequestFailed";
    case ReviewError::NoReviewInfo:
      return "NoReviewInfo";
    case ReviewError::InfoAlreadyUsed:
      return "InfoAlreadyUsed";
    case ReviewError::Unavailable:
      return "Unavailable";
  }
  return "?";
}

StoreReview::StoreReview(EngineContext& context) : _context(context) {}

StoreReview* StoreReview::Current() { return FindRunningModule<StoreReview>(); }

std::shared_ptr<ReviewRequest> StoreReview::RequestReviewFlow() {
  auto op = std::make_shared<ReviewRequest>();
  ReviewError error = ReviewError::None;
  // Each request takes one entry off the script: with {RequestFailed} the first request fails and
  // the second succeeds.
  if (!requestScript.empty()) {
    error = requestScript.front();
    requestScript.pop_front();
  }
  _calls.push_back(std::string("RequestReviewFlow -> ") + ReviewErrorName(error));
  // A failed request uses up an id too, so after one failure the first info handed out has id 2.
  uint64_t id = ++_nextInfo;
  _context.mainQueue->PostAfter(requestSeconds, [op, error, id] {
    if (error == ReviewError::None) {
      op->Complete(error, std::make_shared<const ReviewInfo>(ReviewInfo{id}));
    } else {
      op->Complete(error);
    }
  });
  return op;
}

std::shared_ptr<ReviewLaunch> StoreReview::LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info) {
  auto op = std::make_shared<ReviewLaunch>();
  ReviewError error = ReviewError::None;
  if (!info) {
    error = ReviewError::NoReviewInfo;
  } else if (std::find(_used.begin(), _used.end(), info->id) != _used.end()) {
    error = ReviewError::InfoAlreadyUsed;
  } else {
    // The id is spent at the call, not when the task runs, so a second launch with the same info
    // is refused even while the first is pending.
    _used.push_back(info->id);
  }
  _calls.push_back(std::string("LaunchReviewFlow ") + (info ? std::to_string(info->id) : "none") + " -> " +
                   ReviewErrorName(error));
  // TimesShown rises when this task runs, so it lags behind Calls by launchSeconds.
  _context.mainQueue->PostAfter(launchSeconds, [this, op, error] {
    if (error == ReviewError::None) {
      ++_shown;
      Log::Info("StoreReview: the review flow is shown");
    }
    op->Complete(error, error == ReviewError::None);
  });
  return op;
}

std::shared_ptr<ReviewRequest> ReviewManager::RequestReviewFlow() {
  if (StoreReview* s = StoreReview::Current()) return s->RequestReviewFlow();
  auto op = std::make_shared<ReviewRequest>();
  op->Complete(ReviewError::Unavailable);
  return op;
}

std::shared_ptr<ReviewLaunch> ReviewManager::LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info) {
  if (StoreReview* s = StoreReview::Current()) return s->LaunchReviewFlow(std::move(info));
  auto op = std::make_shared<ReviewLaunch>();
  op->Complete(ReviewError::Unavailable);
  return op;
}

}  // namespace vd::sdk
