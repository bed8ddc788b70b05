// Weak handles to engine objects: a handle to a destroyed object reads as none and never
// dangles. Every engine object owns one small life block that its handles share; the block
// forgets the object when the object is destroyed.
#pragma once

#include <memory>
#include <type_traits>

namespace vd {

class EngineObject;

namespace detail {
struct LifeBlock {
  EngineObject* object = nullptr;
};
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object);  // defined in object.h, where EngineObject is complete

  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : _life(other.Life()) {}

  T* Get() const;
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator!() const { return Get() == nullptr; }

  // Same object, or both none.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p; }

  void Reset() { _life.reset(); }
  const std::shared_ptr<detail::LifeBlock>& Life() const { return _life; }

 private:
  std::shared_ptr<detail::LifeBlock> _life;
};

}  // namespace vd
