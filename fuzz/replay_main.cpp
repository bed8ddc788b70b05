// Runs fuzz targets over files, without libFuzzer: the tests feed each target its committed
// corpus this way, in the normal and the sanitizer builds.
//
//   vd_fuzz_replay TARGET PATH...   every file of the paths (folders searched recursively)
//   vd_fuzz_replay --list           the targets
#include "fuzz_target.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string g_current;

void OnFatalSignal(int sig) {
  // Names the input that brought the process down; the sanitizer's report comes before.
  const char* head = "vd_fuzz_replay: the input was ";
  [[maybe_unused]] auto a = ::write(2, head, std::strlen(head));
  [[maybe_unused]] auto b = ::write(2, g_current.data(), g_current.size());
  [[maybe_unused]] auto c = ::write(2, "\n", 1);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (auto& t : fuzz::Targets()) std::printf("%s\n", t.name);
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: vd_fuzz_replay TARGET PATH... | --list\n");
    return 2;
  }
  const fuzz::Target* target = nullptr;
  for (auto& t : fuzz::Targets()) {
    if (std::strcmp(t.name, argv[1]) == 0) target = &t;
  }
  if (!target) {
    std::fprintf(stderr, "vd_fuzz_replay: no target '%s' (--list names them)\n", argv[1]);
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (int i = 2; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
      for (auto& e : std::filesystem::recursive_directory_iterator(p)) {
        if (e.is_regular_file()) files.push_back(e.path());
      }
    } else if (std::filesystem::is_regular_file(p, ec)) {
      files.push_back(p);
    } else {
      std::fprintf(stderr, "vd_fuzz_replay: '%s' is neither a file nor a folder\n", argv[i]);
      return 2;
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "vd_fuzz_replay: no inputs for '%s'\n", target->name);
    return 2;
  }
  std::sort(files.begin(), files.end());
  for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, OnFatalSignal);
  fuzz::Init();
  for (auto& f : files) {
    g_current = f.string();
    std::ifstream in(f, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target->run(bytes.data(), bytes.size());
  }
  std::printf("%s: %zu inputs replayed\n", target->name, files.size());
  return 0;
}
