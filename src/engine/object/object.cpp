#include "engine/object/object.h"

#include "engine/object/slot_pool.h"
#include "engine/object/type_info.h"

#include <atomic>

namespace vd {
namespace {
std::atomic<int> g_nextInstanceId{1};
}

// Every engine object has a life block, and a scene has tens of thousands of objects.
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
