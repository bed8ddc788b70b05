// The random picks that the skin and weapon catalogs share.
#pragma once

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/object/handle.h"

#include <vector>

namespace game::detail {

// From a random start r: the first entry of r..n-1 that is not owned, else of 0..n-1.
template <class T>
T* RandomLocked(const std::vector<vd::Ref<T>>& list) {
  const int n = static_cast<int>(list.size());
  const int r = vd::Random::Range(0, n);
  for (int i = r; i < n; ++i) {
    T* t = list[static_cast<size_t>(i)].Get();
    if (t && !t->IsUnlocked()) return t;
  }
  for (int i = 0; i < n; ++i) {
    T* t = list[static_cast<size_t>(i)].Get();
    if (t && !t->IsUnlocked()) return t;
  }
  return nullptr;
}

// `count` draws without replacement from `bag`, refilled from `all` whenever it runs empty.
template <class T>
std::vector<vd::Ref<T>> DrawFromBag(std::vector<vd::Ref<T>>& bag, const std::vector<vd::Ref<T>>& all, int count,
                                    const char* owner) {
  std::vector<vd::Ref<T>> out;
  if (all.empty()) {
    if (count > 0) vd::Log::Warning("{}: GetList({}) on an empty catalog gives nothing", owner, count);
    return out;
  }
  for (int k = 0; k < count; ++k) {
    if (bag.empty()) bag = all;
    const int i = vd::Random::Range(0, static_cast<int>(bag.size()));
    out.push_back(bag[static_cast<size_t>(i)]);
    bag.erase(bag.begin() + i);
  }
  return out;
}

}  // namespace game::detail
