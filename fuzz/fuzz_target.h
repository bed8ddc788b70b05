// Fuzz targets: each reader of outside data gets one, a function fed the bytes of one input
// (a file as a player, a modder or a broken disk could leave it). The same target runs under
// libFuzzer (the fuzz preset, scripts/fuzz) and in the replay driver of the test builds, which
// feeds it the committed corpus (fuzz/corpus/<target>/).
//
//   VD_FUZZ_TARGET(wav) {          // data, size: the input
//     ...
//     fuzz::Check(ok || !error.empty(), "a refusal says why");
//   }
//
// A target runs the real code path, in memory or on a scratch folder, and checks what the
// reader promises (fuzz::Check ends the process with the message, which libFuzzer records as
// a crash with its input).
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using TargetFn = void (*)(const uint8_t* data, size_t size);

struct Target {
  const char* name;
  TargetFn run;
};

bool Register(const char* name, TargetFn run);
const std::vector<Target>& Targets();

// Quiets the log (VD_FUZZ_VERBOSE=1 keeps it) and the like; called once before the first input.
void Init();

[[noreturn]] void Fail(std::string_view message);
template <class... A>
void Check(bool ok, fmt::format_string<A...> f, A&&... args) {
  if (!ok) Fail(fmt::format(f, std::forward<A>(args)...));
}

std::string_view Text(const uint8_t* data, size_t size);

// A folder of this process's own below VD_FUZZ_TMP (or the system's temp folder), emptied by
// each call, so that every input starts from the same files; removed at exit.
std::filesystem::path Scratch(std::string_view tag);
void WriteFile(const std::filesystem::path& file, std::string_view content);
// The file's bytes, or "<missing>".
std::string ReadFile(const std::filesystem::path& file);
// The files directly in a folder, by name.
std::vector<std::string> FileNames(const std::filesystem::path& folder);

// The project's content folders (content-dirs.json beside the program).
std::vector<std::filesystem::path> ProjectContent();

}  // namespace fuzz

#define VD_FUZZ_TARGET(name)                                                                                    \
  static void VdFuzzTarget_##name(const uint8_t* data, size_t size);                                            \
  [[maybe_unused]] static const bool vd_fuzz_registered_##name = ::fuzz::Register(#name, &VdFuzzTarget_##name); \
  static void VdFuzzTarget_##name([[maybe_unused]] const uint8_t* data, [[maybe_unused]] size_t size)
