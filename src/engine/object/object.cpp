#include "engine/object/object.h"

#include "engine/object/type_info.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace vd {
namespace {
std::atomic<int> g_nextInstanceId{1};

// Every engine object has a life block and a scene has tens of thousands of objects: the
// blocks (with the shared pointer's counts) come from a pool of equal slots, freed back to it
// from any thread. The pool lives for the process; handles may outlast everything else.
template <size_t Size, size_t Align>
class SlotPool {
 public:
  static SlotPool& Get() {
    static SlotPool* pool = new SlotPool();
    return *pool;
  }
  void* Take() {
    std::lock_guard lock(_mutex);
    if (!_free) Grow();
    Slot* s = _free;
    _free = s->next;
    return s;
  }
  void Give(void* p) {
    std::lock_guard lock(_mutex);
    auto* s = static_cast<Slot*>(p);
    s->next = _free;
    _free = s;
  }

 private:
  union Slot {
    Slot* next;
    alignas(Align) unsigned char bytes[Size];
  };
  static constexpr size_t kSlotsPerChunk = 4096;
  void Grow() {
    _chunks.push_back(std::make_unique<Slot[]>(kSlotsPerChunk));
    Slot* chunk = _chunks.back().get();
    for (size_t i = kSlotsPerChunk; i-- > 0;) {
      chunk[i].next = _free;
      _free = &chunk[i];
    }
  }
  std::mutex _mutex;
  Slot* _free = nullptr;
  std::vector<std::unique_ptr<Slot[]>> _chunks;
};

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

}  // namespace

EngineObject::EngineObject()
    : _instanceId(g_nextInstanceId.fetch_add(1)),
      _life(std::allocate_shared<detail::LifeBlock>(PoolAllocator<detail::LifeBlock>())) {
  _life->object = this;
}

EngineObject::~EngineObject() { _life->object = nullptr; }

std::string EngineObject::TypeName() const {
  const TypeInfo* t = Type();
  return t ? t->name : "EngineObject";
}

}  // namespace vd
