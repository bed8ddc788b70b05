/*
 * Replaces a file by writing its new content to a ".tmp" sibling, flushing that to disk and
 * renaming it over the target; it also reads whole files and moves unreadable ones aside under
 * numbered names. WriteFileAtomic drives the write: WriteAndSync first, then the optional ".prev"
 * copy, then the rename, then SyncDirectory. The temporary names are fixed for each target, so two
 * writes of one file must not overlap. The two test hooks are static state shared by the whole
 * process and are not guarded by a lock.
 */
#include "engine/store/atomic_file.h"

#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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

std::function<int(const std::filesystem::path&)>& WriteFault() {
  static std::function<int(const std::filesystem::path&)> fault;
  return fault;
}

bool WriteAndSync(const std::filesystem::path& path, std::string_view content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Asked after the open, so a simulated failure leaves an empty temporary file behind, as a full
  // disk can.
  if (int error = WriteFault() ? WriteFault()(path) : 0) {
    ::close(fd);
    // Set after the close, which could change errno itself; the caller prints this value.
    errno = error;
    return false;
  }
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    // write may take only part of the data, so the loop goes on from where it stopped; a call
    // interrupted by a signal is simply repeated.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data must be on disk before the caller renames the file; otherwise a power loss could
  // leave the new name on incomplete content.
  bool ok = ::fsync(fd) == 0;
  // close stands on the left so that it runs even when the flush failed.
  ok = (::close(fd) == 0) && ok;
  return ok;
}

// A rename changes the directory, so the directory needs its own flush to make the new name last.
// A failure is ignored, because the target has its new content by then. An empty path comes from a
// bare file name and means the current folder.
void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

void SetWriteCrashPoint(std::function<void(std::string_view)> hook) { CrashPoint() = std::move(hook); }

void SetWriteFault(std::function<int(const std::filesystem::path&)> fault) { WriteFault() = std::move(fault); }

bool WriteFileAtomic(const std::filesystem::path& file, std::string_view content, AtomicWriteOptions options) {
  std::error_code ec;
  // The result is not checked: if the folder is still missing, opening the temporary file fails
  // and is reported below.
  std::filesystem::create_directories(file.parent_path(), ec);
  // The temporary file stays in the target's folder, because a rename replaces a file in one step
  // only within one file system.
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  if (!WriteAndSync(tmp, content)) {
    Log::Warning("Could not write '{}': {}", tmp.string(), std::strerror(errno));
    std::filesystem::remove(tmp, ec);
    return false;
  }
  Point("written");
  std::filesystem::path prev = file;
  prev += ".prev";
  // A stop between making the previous copy and the rename below leaves the two names on one
  // file: the previous copy is there already (and renaming a link onto its twin does nothing).
  if (options.keepPrevious && std::filesystem::exists(file, ec) && !std::filesystem::equivalent(file, prev, ec)) {
    // A hard link keeps the current file in place while the copy is made whole.
    std::filesystem::path prevTmp = prev;
    prevTmp += ".tmp";
    // link fails if the name exists, so a leftover from an interrupted write has to go first.
    std::filesystem::remove(prevTmp, ec);
    if (::link(file.c_str(), prevTmp.c_str()) == 0) {
      Point("previous-linked");
      // The older previous copy stays in place until this rename replaces it. Afterwards the
      // target and ".prev" name the same old content, and the rename of the new file below parts
      // them.
      std::filesystem::rename(prevTmp, prev, ec);
    } else {
      // Where no link can be made, the content is copied. The inner call uses the default options,
      // so it makes no previous copy of its own and goes no deeper.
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
  std::string text;
  std::error_code ec;
  // Something other than a regular file, such as a pipe, has no useful size and is read by the
  // stream copy below.
  const uintmax_t size = std::filesystem::is_regular_file(file, ec) ? std::filesystem::file_size(file, ec) : 0;
  if (!ec && size > 0) {
    // One read of the size the file has; what it gained since comes below.
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    // A short read means that the file shrank in the meantime and its end was reached, so there is
    // nothing more to fetch.
    if (!in) return text;
  }
  std::ostringstream rest;
  rest << in.rdbuf();
  if (in.bad()) return std::nullopt;
  text += rest.str();
  return text;
}

namespace {

// The copies kept aside for `file`, by their number.
std::vector<std::pair<long, std::filesystem::path>> KeptAsideCopies(const std::filesystem::path& file) {
  std::vector<std::pair<long, std::filesystem::path>> out;
  std::error_code ec;
  const std::string prefix = file.filename().string() + ".unreadable-";
  const std::filesystem::path dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string digits = name.substr(prefix.size());
    // Nine digits at most always fit a long, so stol cannot throw; other names are not copies made
    // here.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    out.emplace_back(std::stol(digits), it->path());
  }
  // Sorts by number, not by name, so 10 comes after 9 and back() is the highest.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  auto copies = KeptAsideCopies(file);
  long n = copies.empty() ? 1 : copies.back().first + 1;
  std::filesystem::path aside = file;
  aside += ".unreadable-" + std::to_string(n);
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    Log::Warning("Could not move '{}' aside: {}", file.string(), ec.message());
    return std::nullopt;
  }
  // The newest copies tell what went wrong; more of them only fill the folder.
  copies.emplace_back(n, aside);
  // With copies 2, 3 and 4 present the new one is 5, and only 2 is removed. Adding on the left
  // avoids the wrap-around that size() - kKeptAside would give for fewer than three copies.
  for (size_t i = 0; i + kKeptAside < copies.size(); ++i) {
    std::filesystem::remove(copies[i].second, ec);
    if (!ec) Log::Info("Removed the old unreadable copy '{}'", copies[i].second.string());
  }
  return aside;
}

std::vector<std::filesystem::path> RemoveWriteLeftovers(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> removed;
  std::error_code ec;
  for (const char* suffix : {".tmp", ".prev.tmp"}) {
    std::filesystem::path p = file;
    p += suffix;
    // Only regular files are removed, so a folder with such a name stays. This must not run during
    // a write of the same file, whose temporary file it would take away.
    if (std::filesystem::is_regular_file(p, ec) && std::filesystem::remove(p, ec)) removed.push_back(p);
  }
  return removed;
}

}  // namespace vd
