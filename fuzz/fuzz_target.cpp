/*
 * Keeps the registry of fuzz targets and gives them a per-process scratch tree, file helpers and a
 * failure exit. Targets add themselves during static initialization, and a driver calls Init and
 * then runs them from Targets. Scratch folders hang below one root, created on first use and
 * removed on normal exit.
 */
#include "fuzz_target.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace fuzz {

namespace {

std::vector<Target>& List() {
  // Built on first use, because Register is called from static initializers of other translation
  // units, whose order is unspecified.
  static std::vector<Target> list;
  return list;
}

// The transparent comparator lets Scratch look up a string_view without building a string.
std::map<std::string, std::filesystem::path, std::less<>>& Folders() {
  static auto* folders = new std::map<std::string, std::filesystem::path, std::less<>>();
  return *folders;
}

const std::filesystem::path& Root() {
  // Never destroyed: the exit handler that removes the folder runs after static destructors.
  static const std::filesystem::path* root = [] {
    const char* base = std::getenv("VD_FUZZ_TMP");
    // An empty variable counts as unset. With VD_FUZZ_TMP=/tmp/x and process 4242 the root is
    // /tmp/x/vd-fuzz-4242.
    std::filesystem::path b = base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    auto* r = new std::filesystem::path(b / ("vd-fuzz-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*r);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Root(), ec);
    });
    return r;
  }();
  return *root;
}

}  // namespace

// The result exists only so that a static variable's initializer can make the call.
bool Register(const char* name, TargetFn run) {
  List().push_back({name, run});
  return true;
}

const std::vector<Target>& Targets() { return List(); }

void Init() {
  const char* verbose = std::getenv("VD_FUZZ_VERBOSE");
  if (!verbose || std::string_view(verbose) != "1") vd::Log::SetStderrEnabled(false);
}

void Fail(std::string_view message) {
  std::fprintf(stderr, "fuzz: check failed: %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  // abort skips the atexit handlers, so the scratch folder stays on disk after a failed check.
  std::abort();
}

// The view borrows the input's bytes and must not outlive them.
std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

std::filesystem::path Scratch(std::string_view tag) {
  auto it = Folders().find(tag);
  if (it == Folders().end()) it = Folders().emplace(std::string(tag), Root() / std::string(tag)).first;
  std::error_code ec;
  std::filesystem::remove_all(it->second, ec);
  std::filesystem::create_directories(it->second);
  return it->second;
}

void WriteFile(const std::filesystem::path& file, std::string_view content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) Fail("cannot write the scratch file " + file.string());
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "<missing>";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list.
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  // Directory iteration order is unspecified; sorting makes results repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::filesystem::path> ProjectContent() { return vd::EngineConfig::DefaultContentDirs(); }

}  // namespace fuzz
