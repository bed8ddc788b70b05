// StoreReview: the local stand-in of the store's in-app review API. Asking for the review
// flow takes a moment and yields review information (or an error, as scripted); launching
// the flow with unused information "shows" it (logged and recorded) and completes without an
// error; without information, or with information already used, it completes with an error.
// Operations are waitable from step routines (co_await vd::WaitOperation(op)); they complete
// on the main thread, never inside the call.
#pragma once

#include "engine/core/module.h"
#include "engine/routine/routine.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace vd {
struct EngineContext;
}

namespace vd::sdk {

struct ReviewInfo {
  uint64_t id = 0;
};

enum class ReviewError { None, RequestFailed, NoReviewInfo, InfoAlreadyUsed, Unavailable };
const char* ReviewErrorName(ReviewError error);

template <class T>
class ReviewOperation : public AsyncOperation {
 public:
  bool IsDone() const override { return _done; }
  ReviewError Error() const { return _error; }
  const T& Result() const { return _result; }
  void Complete(ReviewError error, T result = T{}) {
    _error = error;
    _result = std::move(result);
    _done = true;
  }

 private:
  bool _done = false;
  ReviewError _error = ReviewError::None;
  T _result{};
};

using ReviewRequest = ReviewOperation<std::shared_ptr<const ReviewInfo>>;
using ReviewLaunch = ReviewOperation<bool>;

class StoreReview : public EngineModule {
 public:
  static constexpr int kRank = 320;

  explicit StoreReview(EngineContext& context);
  static StoreReview* Current();

  // --- scripting: the error of each request in turn (empty: none) ---
  std::deque<ReviewError> requestScript;
  double requestSeconds = 0.3;
  double launchSeconds = 0.5;

  std::shared_ptr<ReviewRequest> RequestReviewFlow();
  std::shared_ptr<ReviewLaunch> LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info);

  // --- records ---
  const std::vector<std::string>& Calls() const { return _calls; }
  int TimesShown() const { return _shown; }

 private:
  EngineContext& _context;
  uint64_t _nextInfo = 0;
  std::vector<uint64_t> _used;
  std::vector<std::string> _calls;
  int _shown = 0;
};

// The API's manager object, made by the game; it reaches the stand-in of the running engine.
// Without one, every operation completes at once with ReviewError::Unavailable.
class ReviewManager {
 public:
  std::shared_ptr<ReviewRequest> RequestReviewFlow();
  std::shared_ptr<ReviewLaunch> LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info);
};

}  // namespace vd::sdk
