#include "engine/store/atomic_file.h"

#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vd {
namespace {

std::function<void(std::string_view)>& CrashPoint() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

void Point(std::string_view name) {
  if (CrashPoint()) CrashPoint()(name);
}

bool WriteAndSync(const std::filesystem::path& path, std::string_view content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  return ok;
}

void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

void SetWriteCrashPoint(std::function<void(std::string_view)> hook) { CrashPoint() = std::move(hook); }

bool WriteFileAtomic(const std::filesystem::path& file, std::string_view content,
                     AtomicWriteOptions options) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  if (!WriteAndSync(tmp, content)) {
    Log::Warning("Could not write '{}': {}", tmp.string(), std::strerror(errno));
    std::filesystem::remove(tmp, ec);
    return false;
  }
  Point("written");
  if (options.keepPrevious && std::filesystem::exists(file, ec)) {
    // A hard link keeps the current file in place while the copy is made whole.
    std::filesystem::path prev = file;
    prev += ".prev";
    std::filesystem::path prevTmp = prev;
    prevTmp += ".tmp";
    std::filesystem::remove(prevTmp, ec);
    if (::link(file.c_str(), prevTmp.c_str()) == 0) {
      std::filesystem::rename(prevTmp, prev, ec);
    } else {
      auto old = ReadWholeFile(file);
      if (old) WriteFileAtomic(prev, *old);
    }
  }
  Point("before-rename");
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    Log::Warning("Could not replace '{}': {}", file.string(), ec.message());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  SyncDirectory(file.parent_path());
  Point("renamed");
  return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  for (int n = 1; n < 10000; ++n) {
    std::filesystem::path aside = file;
    aside += ".unreadable-" + std::to_string(n);
    if (std::filesystem::exists(aside, ec)) continue;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
      Log::Warning("Could not move '{}' aside: {}", file.string(), ec.message());
      return std::nullopt;
    }
    return aside;
  }
  return std::nullopt;
}

}  // namespace vd
