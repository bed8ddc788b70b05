// EngineObject: the base of scene objects, components and assets. Each has a process-unique
// instance id and a name, and can be referred to by weak handles (Ref<T>).
#pragma once

#include "engine/object/handle.h"

#include <string>

namespace vd {

struct TypeInfo;

class EngineObject {
 public:
  EngineObject();
  virtual ~EngineObject();
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  int InstanceId() const { return _instanceId; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  // The registered type of this object, or null for types that were never registered.
  virtual const TypeInfo* Type() const { return nullptr; }
  // Short class name (no namespace) of the registered type, or "EngineObject".
  std::string TypeName() const;

  const std::shared_ptr<detail::LifeBlock>& Life() const { return _life; }

 private:
  int _instanceId;
  std::string _name;
  std::shared_ptr<detail::LifeBlock> _life;
};

template <class T>
Ref<T>::Ref(T* object) {
  if (!object) return;
  if constexpr (std::is_base_of_v<EngineObject, T>) {
    _life = static_cast<const EngineObject*>(object)->Life();
  } else if (auto* o = dynamic_cast<const EngineObject*>(object)) {
    _life = o->Life();
  }
}

template <class T>
T* Ref<T>::Get() const {
  if (!_life || !_life->object) return nullptr;
  // The block was made from a T (or from a U convertible to T), so the cast is exact.
  if constexpr (std::is_base_of_v<EngineObject, T>) {
    return static_cast<T*>(_life->object);
  } else {
    return dynamic_cast<T*>(_life->object);
  }
}

// Handle to the same object as another type, or none when it is not one.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
  return Ref<T>(dynamic_cast<T*>(ref.Get()));
}

}  // namespace vd
