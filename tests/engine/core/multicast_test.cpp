#include "engine/core/multicast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Listener {
  std::vector<std::string>* calls;
  int answer;
  int Answer(int asked) {
    calls->push_back("listener " + std::to_string(asked));
    return answer;
  }
};

// Handlers that answer: the raise answers the last one called, nothing called gives R{}, and a
// handler that a raise removes before its turn neither runs nor answers.
TEST(BasicMulticast, ARaiseAnswersTheLastHandlerCalled) {
  vd::BasicMulticast<int, int> requests;
  EXPECT_EQ(requests.Invoke(1), 0) << "nobody listens";

  std::vector<std::string> calls;
  Listener listener{&calls, 7};
  vd::BasicMulticast<int, int>::Id last = 0;
  requests.Add([&](int asked) {
    calls.push_back("first " + std::to_string(asked));
    requests.Remove(last);
    return 1;
  });
  requests.Add(&listener, &Listener::Answer);
  last = requests.Add([&](int) {
    calls.push_back("removed before its turn");
    return 99;
  });
  EXPECT_EQ(requests.Invoke(4), 7);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 4", "listener 4"}));

  requests.RemoveOwner(&listener);
  calls.clear();
  EXPECT_EQ(requests(5), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 5"}));
  EXPECT_EQ(requests.Count(), 1u);
}

}  // namespace
