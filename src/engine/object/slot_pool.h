// Small blocks of one size from a pool of equal slots: for what the engine makes by the tens
// of thousands with every scene (the life blocks of engine objects, the nodes of the id
// table), so that a load is not a hundred thousand calls to the general allocator. Slots go
// back to their pool, from any thread, and are handed out again; the pool itself lives for
// the process (handles may outlast everything else).
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace vd {

template <size_t Size, size_t Align>
class SlotPool {
 public:
  static SlotPool& Get() {
    static SlotPool* pool = new SlotPool();
    return *pool;
  }
  void* Take() {
    Lock();
    if (!_free) Grow();
    Slot* s = _free;
    _free = s->next;
    Unlock();
    return s;
  }
  void Give(void* p) {
    Lock();
    auto* s = static_cast<Slot*>(p);
    s->next = _free;
    _free = s;
    Unlock();
  }

 private:
  union Slot {
    Slot* next;
    alignas(Align) unsigned char bytes[Size];
  };
  static constexpr size_t kSlotsPerChunk = 4096;

  // Held for a few instructions, almost always by the main thread alone.
  void Lock() {
    while (_locked.exchange(true, std::memory_order_acquire)) {
    }
  }
  void Unlock() { _locked.store(false, std::memory_order_release); }
  void Grow() {
    _chunks.push_back(std::make_unique<Slot[]>(kSlotsPerChunk));
    Slot* chunk = _chunks.back().get();
    for (size_t i = kSlotsPerChunk; i-- > 0;) {
      chunk[i].next = _free;
      _free = &chunk[i];
    }
  }

  std::atomic<bool> _locked{false};
  Slot* _free = nullptr;
  std::vector<std::unique_ptr<Slot[]>> _chunks;
};

// An allocator whose single objects come from a SlotPool (lists of several from the heap).
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
    return static_cast<T*>(SlotPool<sizeof(T), alignof(T)>::Get().Take());
  }
  void deallocate(T* p, size_t n) {
    if (n != 1) {
      ::operator delete(p);
      return;
    }
    SlotPool<sizeof(T), alignof(T)>::Get().Give(p);
  }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const {
    return true;
  }
};

}  // namespace vd
