#include "engine/store/save_file_store.h"

#include "engine/core/log.h"
#include "engine/store/atomic_file.h"

namespace vd {

SaveFileStore::SaveFileStore(std::filesystem::path folder) : _folder(std::move(folder)) {}

bool SaveFileStore::IsValidKey(std::string_view key) {
  if (key.empty() || key.size() > 128 || key[0] == '.') return false;
  for (char c : key) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::filesystem::path SaveFileStore::FileOf(std::string_view key) const {
  return _folder / (std::string(key) + ".save");
}

bool SaveFileStore::Save(std::string_view key, const nlohmann::json& value) {
  if (!IsValidKey(key)) {
    Log::Warning("Save refused: '{}' is not a valid save key", key);
    return false;
  }
  return WriteFileAtomic(FileOf(key), value.dump(), {.keepPrevious = true});
}

namespace {
bool Parse(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
  auto text = ReadWholeFile(file);
  if (!text) {
    error = "cannot read";
    return false;
  }
  if (text->empty()) {
    error = "empty file";
    return false;
  }
  try {
    out = nlohmann::json::parse(*text);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}
}  // namespace

SaveFileStore::LoadResult SaveFileStore::Load(std::string_view key) const {
  LoadResult r;
  if (!IsValidKey(key)) {
    r.status = LoadStatus::Missing;
    r.error = "invalid key";
    return r;
  }
  std::filesystem::path file = FileOf(key);
  std::filesystem::path prev = file;
  prev += ".prev";
  std::error_code ec;
  bool hasCurrent = std::filesystem::exists(file, ec);
  bool hasPrev = std::filesystem::exists(prev, ec);
  if (!hasCurrent && !hasPrev) return r;
  if (hasCurrent && Parse(file, r.value, r.error)) {
    r.status = LoadStatus::Ok;
    return r;
  }
  std::string currentError = hasCurrent ? r.error : "missing";
  if (hasPrev && Parse(prev, r.value, r.error)) {
    Log::Warning("Save '{}' unreadable ({}); using the previous copy", key, currentError);
    r.status = LoadStatus::RecoveredPrevious;
    r.error = currentError;
    return r;
  }
  r.status = LoadStatus::Unreadable;
  r.error = currentError;
  return r;
}

bool SaveFileStore::Exists(std::string_view key) const {
  if (!IsValidKey(key)) return false;
  std::error_code ec;
  std::filesystem::path prev = FileOf(key);
  prev += ".prev";
  return std::filesystem::exists(FileOf(key), ec) || std::filesystem::exists(prev, ec);
}

bool SaveFileStore::Delete(std::string_view key) {
  if (!IsValidKey(key)) return false;
  std::error_code ec;
  std::filesystem::path prev = FileOf(key);
  prev += ".prev";
  bool a = std::filesystem::remove(FileOf(key), ec);
  bool b = std::filesystem::remove(prev, ec);
  return a || b;
}

std::optional<std::filesystem::path> SaveFileStore::KeepAside(std::string_view key) {
  if (!IsValidKey(key)) return std::nullopt;
  return vd::KeepAside(FileOf(key));
}

}  // namespace vd
