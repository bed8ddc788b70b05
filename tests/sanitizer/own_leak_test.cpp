// The leak suppressions name only system libraries: a leak in our own code must still be
// reported. The sanitizer build runs this with VD_LEAK_ON_PURPOSE=1 and expects the report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Out of the optimiser's sight, so the allocation is really made and lost.
void* volatile g_lost = nullptr;

TEST(SanitizerCheck, OurLeaksAreStillReported) {
  const char* asked = std::getenv("VD_LEAK_ON_PURPOSE");
  if (!asked || std::strcmp(asked, "1") != 0) GTEST_SKIP() << "leaks only when VD_LEAK_ON_PURPOSE=1";
  g_lost = new char[4242];
  std::memset(g_lost, 1, 4242);
  g_lost = nullptr;
}

}  // namespace
