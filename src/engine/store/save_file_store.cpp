/*
 * Stores one JSON value per key as "<key>.save" in a folder, with the content before the last save
 * beside it as "<key>.save.prev". Save hands the writing to WriteFileAtomic; Load tries the
 * current file and falls back to the previous one, and both go through Parse, where the caller's
 * Accept can refuse content that is valid JSON. FileOf and PreviousOf build paths without checking
 * the key, so the methods that touch a key's files call IsValidKey first, directly or through
 * HasCurrent and HasPrevious.
 */
#include "engine/store/save_file_store.h"

#include "engine/core/log.h"
#include "engine/serial/json_read.h"
#include "engine/store/atomic_file.h"

namespace vd {

// Does not touch the disk; the first Save creates the folder through WriteFileAtomic.
SaveFileStore::SaveFileStore(std::filesystem::path folder) : _folder(std::move(folder)) {}

// The key becomes part of a file name. Without slashes or a leading dot it cannot name another
// folder. At 128 characters the longest temporary name, with ".save.prev.tmp", has 142, below the
// usual limit of 255.
bool SaveFileStore::IsValidKey(std::string_view key) {
  if (key.empty() || key.size() > 128 || key[0] == '.') return false;
  for (char c : key) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::filesystem::path SaveFileStore::FileOf(std::string_view key) const {
  // The suffix is appended, not set as an extension, so "a.b" becomes "a.b.save" and keeps its own
  // dot.
  return _folder / (std::string(key) + ".save");
}

bool SaveFileStore::Save(std::string_view key, const nlohmann::json& value) {
  if (!IsValidKey(key)) {
    Log::Warning("Save refused: '{}' is not a valid save key", key);
    return false;
  }
  // After saving A, B and C under one key, the file holds C and the previous copy holds B.
  return WriteFileAtomic(FileOf(key), value.dump(), {.keepPrevious = true});
}

// The suffix must match the one WriteFileAtomic gives its previous copy.
std::filesystem::path SaveFileStore::PreviousOf(std::string_view key) const {
  std::filesystem::path prev = FileOf(key);
  prev += ".prev";
  return prev;
}

namespace {
bool Parse(const std::filesystem::path& file, const SaveFileStore::Accept& accept, nlohmann::json& out,
           std::string& error) {
  auto text = ReadWholeFile(file);
  if (!text) {
    error = "cannot read";
    return false;
  }
  if (text->empty()) {
    error = "empty file";
    return false;
  }
  JsonRead read = ReadJson(*text);
  if (!read.ok()) {
    error = std::move(read.error);
    return false;
  }
  // Filled before `accept` decides, so `out` counts only when the result is true.
  out = std::move(read.value);
  return !accept || accept(out, error);
}
}  // namespace

SaveFileStore::LoadResult SaveFileStore::Load(std::string_view key, const Accept& accept) const {
  LoadResult r;
  if (!IsValidKey(key)) {
    r.status = LoadStatus::Missing;
    r.error = "invalid key";
    return r;
  }
  bool hasCurrent = HasCurrent(key);
  bool hasPrev = HasPrevious(key);
  if (!hasCurrent && !hasPrev) return r;
  if (hasCurrent && Parse(FileOf(key), accept, r.value, r.error)) {
    r.status = LoadStatus::Ok;
    return r;
  }
  // Saved now because the second Parse writes to r.error as well. Callers thus learn why the
  // current file failed, even when the previous one could be used.
  std::string currentError = hasCurrent ? r.error : "missing";
  if (hasPrev && Parse(PreviousOf(key), accept, r.value, r.error)) {
    r.status = LoadStatus::RecoveredPrevious;
    r.error = currentError;
    return r;
  }
  r.status = LoadStatus::Unreadable;
  r.error = currentError;
  return r;
}

SaveFileStore::LoadResult SaveFileStore::LoadPrevious(std::string_view key, const Accept& accept) const {
  LoadResult r;
  if (!HasPrevious(key)) return r;
  // The previous copy was asked for by name, so reading it is Ok here and not RecoveredPrevious.
  r.status = Parse(PreviousOf(key), accept, r.value, r.error) ? LoadStatus::Ok : LoadStatus::Unreadable;
  return r;
}

bool SaveFileStore::HasCurrent(std::string_view key) const {
  std::error_code ec;
  // The key is tested before a path is built from it. A file system error counts as absent and
  // does not throw.
  return IsValidKey(key) && std::filesystem::exists(FileOf(key), ec);
}

bool SaveFileStore::HasPrevious(std::string_view key) const {
  std::error_code ec;
  return IsValidKey(key) && std::filesystem::exists(PreviousOf(key), ec);
}

// A key with only a previous copy exists too, since Load can recover it.
bool SaveFileStore::Exists(std::string_view key) const { return HasCurrent(key) || HasPrevious(key); }

bool SaveFileStore::Delete(std::string_view key) {
  if (!IsValidKey(key)) return false;
  std::error_code ec;
  bool a = std::filesystem::remove(FileOf(key), ec);
  // A separate statement, so it runs whatever the first removal returned; a previous copy left
  // behind would be brought back by Load.
  bool b = std::filesystem::remove(PreviousOf(key), ec);
  return a || b;
}

std::optional<std::filesystem::path> SaveFileStore::KeepAside(std::string_view key, bool previous) {
  if (!IsValidKey(key)) return std::nullopt;
  // The qualifier is needed: inside the class the plain name finds this method and not the free
  // function.
  return vd::KeepAside(previous ? PreviousOf(key) : FileOf(key));
}

void SaveFileStore::RemoveLeftovers() {
  std::error_code ec;
  // Collected first and removed after the loop, so the folder does not change while it is being
  // listed.
  std::vector<std::filesystem::path> saves;
  for (auto it = std::filesystem::directory_iterator(_folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    // "<key>.save.tmp" and "<key>.save.prev.tmp": the ".save" file they belong to need not exist.
    std::string name = it->path().filename().string();
    for (const char* tail : {".save.tmp", ".save.prev.tmp"}) {
      std::string_view t(tail);
      if (name.size() > t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0) {
        // "slot1.save.prev.tmp" gives "slot1.save". With both leftovers present a file is listed
        // twice, and the second pass finds nothing to remove.
        saves.push_back(_folder / (name.substr(0, name.size() - t.size()) + ".save"));
      }
    }
  }
  for (auto& file : saves) {
    for (auto& removed : RemoveWriteLeftovers(file)) {
      Log::Info("Removed '{}', left by an interrupted save", removed.string());
    }
  }
}

}  // namespace vd
