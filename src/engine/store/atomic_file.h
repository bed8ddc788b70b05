// Files written so that a crash at any moment leaves either the old or the new content:
// write a temporary file, flush it to disk, then rename it over the target.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

struct AtomicWriteOptions {
  // Keep the previous content as `<file>.prev` (replaced only by a complete copy).
  bool keepPrevious = false;
};

// False (with a warning naming the file) when the file could not be written.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view content, AtomicWriteOptions options = {});
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Moves an unreadable file out of the way under a new name ("<file>.unreadable-<n>", n one
// past the highest so far) and returns that name; the original is never overwritten. Only the
// newest kKeptAside copies of one file are kept: older ones are removed.
constexpr int kKeptAside = 3;
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file);

// Removes what an interrupted write of `file` can leave beside it ("<file>.tmp",
// "<file>.prev.tmp"); returns the names removed.
std::vector<std::filesystem::path> RemoveWriteLeftovers(const std::filesystem::path& file);

// Tests: a write of a file for which `fault` returns an error number fails with that error, as a
// full disk (ENOSPC) fails it; an empty function restores normal writes.
void SetWriteFault(std::function<int(const std::filesystem::path& file)> fault);

// Tests: called at named points of a write ("written", "previous-linked", "before-rename",
// "renamed"); a test can end the process there to see what a crash leaves behind.
void SetWriteCrashPoint(std::function<void(std::string_view point)> hook);

}  // namespace vd
