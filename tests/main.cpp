#include "engine/core/log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read what they need through LogCapture; stderr keeps only errors.
  vd::Log::SetStderrLevel(vd::LogLevel::Error);
  return RUN_ALL_TESTS();
}
