// The engine log's contexts: a line can point at an object; sinks of either kind see it.
#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace {

TEST(LogContext, ALinePointsAtItsObjectAndPlainSinksStillSeeIt) {
  vd::Log::SetStderrEnabled(false);
  vd::LogCapture capture;
  std::vector<std::string> plain;
  const int sink = vd::Log::AddSink([&](vd::LogLevel, std::string_view text) { plain.emplace_back(text); });
  const vd::LogContext crate{42, "Crate"};
  vd::Log::Write(vd::LogLevel::Warning, "tilted", &crate);
  vd::Log::Info("plain {}", 1);
  vd::Log::RemoveSink(sink);
  vd::Log::SetStderrEnabled(true);

  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "tilted") << "the context is not part of the text";
  EXPECT_EQ(lines[0].contextId, 42);
  EXPECT_EQ(lines[1].contextId, 0);
  EXPECT_EQ(plain, (std::vector<std::string>{"tilted", "plain 1"}));
}

}  // namespace
