/*
 * Collects module factories as they register, hands them out sorted by rank, and numbers module
 * types so that a ModuleSet can index them.
 */
#include "engine/core/module.h"

#include <algorithm>
#include <atomic>

namespace vd {
namespace {
// Function-local, so it exists whichever source file's static registration runs first.
std::vector<ModuleFactory>& Factories() {
  static std::vector<ModuleFactory> f;
  return f;
}
}  // namespace

size_t detail::NextModuleKey() {
  static std::atomic<size_t> next{0};
  return next++;
}

void ModuleRegistry::Register(ModuleFactory factory) { Factories().push_back(std::move(factory)); }

std::vector<ModuleFactory> ModuleRegistry::All() {
  auto all = Factories();
  // Stable, so modules of equal rank keep their registration order.
  std::stable_sort(all.begin(), all.end(),
                   [](const ModuleFactory& a, const ModuleFactory& b) { return a.rank < b.rank; });
  return all;
}

void ModuleSet::Put(size_t key, EngineModule* module) {
  // Keys may arrive in any order; skipped slots stay null, which Find returns as not found.
  if (key >= _slots.size()) _slots.resize(key + 1, nullptr);
  _slots[key] = module;
}

}  // namespace vd
