// Multicast<Args...>: an ordered list of handlers. Raising calls every handler in the order
// they were added, over a snapshot, so handlers may add or remove handlers during a raise.
// A handler added with an owner and a member function is removed by the same pair; any
// handler can be removed by the id that Add returned.
//
// BasicMulticast<R, Args...> is the same list of handlers that answer: a raise answers the
// last handler's result, R{} when there is none (requests that one listener serves).
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace vd {

template <class R, class... Args>
class BasicMulticast {
 public:
  using Handler = std::function<R(Args...)>;
  using Id = unsigned long long;

  Id Add(Handler handler) { return AddEntry(std::move(handler), nullptr, {}); }

  template <class C>
  Id Add(C* owner, R (C::*method)(Args...)) {
    return AddEntry([owner, method](Args... args) { return (owner->*method)(args...); }, owner, KeyOf(method));
  }

  // Removes the most recently added handler with this owner and method.
  template <class C>
  bool Remove(C* owner, R (C::*method)(Args...)) {
    auto key = KeyOf(method);
    for (size_t i = _entries.size(); i-- > 0;) {
      auto& e = _entries[i];
      if (e->owner == owner && e->method == key) {
        e->removed = true;
        _entries.erase(_entries.begin() + static_cast<long>(i));
        return true;
      }
    }
    return false;
  }

  bool Remove(Id id) {
    for (size_t i = 0; i < _entries.size(); ++i) {
      if (_entries[i]->id == id) {
        _entries[i]->removed = true;
        _entries.erase(_entries.begin() + static_cast<long>(i));
        return true;
      }
    }
    return false;
  }

  // Removes every handler added with this owner.
  void RemoveOwner(const void* owner) {
    for (size_t i = _entries.size(); i-- > 0;) {
      if (_entries[i]->owner == owner) {
        _entries[i]->removed = true;
        _entries.erase(_entries.begin() + static_cast<long>(i));
      }
    }
  }

  void Clear() {
    for (auto& e : _entries) e->removed = true;
    _entries.clear();
  }

  bool HasHandlers() const { return !_entries.empty(); }
  size_t Count() const { return _entries.size(); }
  std::vector<Id> Ids() const {
    std::vector<Id> out;
    for (auto& e : _entries) out.push_back(e->id);
    return out;
  }

  // A handler removed during the raise, before its turn, is not called.
  R Invoke(Args... args) const {
    if constexpr (std::is_void_v<R>) {
      if (_entries.empty()) return;
      auto snapshot = _entries;
      for (auto& e : snapshot) {
        if (!e->removed) e->handler(args...);
      }
    } else {
      R result{};
      if (_entries.empty()) return result;
      auto snapshot = _entries;
      for (auto& e : snapshot) {
        if (!e->removed) result = e->handler(args...);
      }
      return result;
    }
  }
  R operator()(Args... args) const { return Invoke(args...); }

 private:
  struct Entry {
    Id id;
    Handler handler;
    const void* owner;
    std::vector<unsigned char> method;
    bool removed = false;
  };

  template <class M>
  static std::vector<unsigned char> KeyOf(M method) {
    std::vector<unsigned char> key(sizeof(M));
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }

  Id AddEntry(Handler h, const void* owner, std::vector<unsigned char> method) {
    auto e = std::make_shared<Entry>();
    e->id = ++_nextId;
    e->handler = std::move(h);
    e->owner = owner;
    e->method = std::move(method);
    _entries.push_back(std::move(e));
    return _nextId;
  }

  std::vector<std::shared_ptr<Entry>> _entries;
  Id _nextId = 0;
};

template <class... Args>
using Multicast = BasicMulticast<void, Args...>;

}  // namespace vd
