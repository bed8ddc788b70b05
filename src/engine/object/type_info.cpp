/*
 * Keeps the process-wide map from short type names to type descriptions, and turns the text of an
 * enumeration into a table of names and values. Types add themselves during static initialisation
 * and are then looked up by name. The mutex guards the map alone, not the descriptions it points
 * to.
 */
#include "engine/object/type_info.h"

#include "engine/core/log.h"

#include <map>
#include <mutex>

namespace vd {
namespace {
struct Registry {
  std::mutex mutex;
  // std::less<> lets Find search with a string_view without building a string.
  std::map<std::string, const TypeInfo*, std::less<>> types;
};
// Created on first use, since registrations run from static initialisers in other source files,
// whose relative order isn't fixed.
Registry& Reg() {
  static Registry r;
  return r;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (auto& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
  for (auto& m : methods) {
    if (m.name == method) return &m;
  }
  return nullptr;
}

void TypeRegistry::Register(const TypeInfo* info) {
  auto& r = Reg();
  std::lock_guard lock(r.mutex);
  // On a name clash emplace keeps the first type; registering the same pointer again is fine.
  auto [it, inserted] = r.types.emplace(info->name, info);
  if (!inserted && it->second != info) {
    Log::Error("Two types registered under the name '{}'", info->name);
  }
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& r = Reg();
  std::lock_guard lock(r.mutex);
  auto it = r.types.find(name);
  return it == r.types.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  auto& r = Reg();
  std::lock_guard lock(r.mutex);
  std::vector<const TypeInfo*> out;
  // Comes out sorted by name, as the map is ordered.
  for (auto& [n, t] : r.types) out.push_back(t);
  return out;
}

std::string ShortTypeName(std::string_view qualified) {
  // Template arguments go first, so that a "::" inside them isn't taken for the last one:
  // "vd::Box<ns::Item>" gives "Box".
  size_t lt = qualified.find('<');
  std::string_view head = lt == std::string_view::npos ? qualified : qualified.substr(0, lt);
  size_t colon = head.rfind("::");
  if (colon != std::string_view::npos) head = head.substr(colon + 2);
  return std::string(Trim(head));
}

EnumInfo EnumInfo::Parse(std::string_view enumName, std::string_view list) {
  EnumInfo info;
  info.name = std::string(enumName);
  int next = 0;
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view item = Trim(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string_view name = Trim(item.substr(0, eq));
    int value = next;
    // Follows the language's counting: "None, Tap, Up = 5, Down" gives 0, 1, 5, 6. An explicit
    // value must be a plain decimal number; stoi throws on a name.
    if (eq != std::string_view::npos) value = std::stoi(std::string(Trim(item.substr(eq + 1))));
    info.entries.emplace_back(std::string(name), value);
    next = value + 1;
  }
  return info;
}

const std::string* EnumInfo::NameOf(int value) const {
  for (auto& [n, v] : entries) {
    // Where entries share a value, the first declared name wins.
    if (v == value) return &n;
  }
  return nullptr;
}

bool EnumInfo::ValueOf(std::string_view entry, int& value) const {
  for (auto& [n, v] : entries) {
    if (n == entry) {
      value = v;
      return true;
    }
  }
  // An unknown name leaves value untouched.
  return false;
}

}  // namespace vd
