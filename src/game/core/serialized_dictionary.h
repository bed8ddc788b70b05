// SerializedDictionary<K, V>: a dictionary stored as two parallel lists, "keyData" and
// "valueData". After loading, pairs are made up to the shorter list and the last duplicate
// key wins; dropped entries are reported, since they are authoring mistakes.
#pragma once

#include "engine/core/log.h"
#include "engine/serial/codec.h"

#include <algorithm>
#include <concepts>
#include <map>
#include <string_view>
#include <vector>

namespace game {

template <class K, class V>
class SerializedDictionary {
 public:
  using KeyType = K;
  using ValueType = V;

  std::vector<K> keyData;
  std::vector<V> valueData;

  // Pairs the lists into the dictionary; `where` names the owner in warnings.
  void AfterLoad(std::string_view where = {}) {
    _map.clear();
    const size_t n = std::min(keyData.size(), valueData.size());
    if (keyData.size() != valueData.size()) {
      vd::Log::Warning("{}: {} keys and {} values; the unpaired ones are dropped", where, keyData.size(),
                       valueData.size());
    }
    for (size_t i = 0; i < n; ++i) {
      if (_map.count(keyData[i])) vd::Log::Warning("{}: a key is given twice; the last one wins", where);
      _map[keyData[i]] = valueData[i];
    }
  }
  // Rewrites both lists from the dictionary.
  void BeforeStore() {
    keyData.clear();
    valueData.clear();
    for (auto& [k, v] : _map) {
      keyData.push_back(k);
      valueData.push_back(v);
    }
  }

  bool ContainsKey(const K& key) const { return _map.count(key) != 0; }
  // Null when the key has no entry.
  const V* Find(const K& key) const {
    auto it = _map.find(key);
    return it == _map.end() ? nullptr : &it->second;
  }
  void Set(const K& key, V value) { _map[key] = std::move(value); }
  size_t Count() const { return _map.size(); }
  const std::map<K, V>& Map() const { return _map; }

 private:
  std::map<K, V> _map;
};

template <class T>
concept SerializedDictionaryType = requires(T& d) {
  typename T::KeyType;
  typename T::ValueType;
  requires std::derived_from<T, SerializedDictionary<typename T::KeyType, typename T::ValueType>>;
};

}  // namespace game

namespace vd {

template <class T>
  requires game::SerializedDictionaryType<T>
struct Codec<T> {
  static void Read(T& d, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected {\"keyData\": [...], \"valueData\": [...]}");
    for (auto& [key, v] : j.items()) {
      if (key != "keyData" && key != "valueData") ctx.Fail("unknown member '" + key + "' of a dictionary");
    }
    {
      LoadContext::Scope s(ctx, "keyData");
      Codec<std::vector<typename T::KeyType>>::Read(d.keyData, j.value("keyData", Json::array()), ctx);
    }
    {
      LoadContext::Scope s(ctx, "valueData");
      Codec<std::vector<typename T::ValueType>>::Read(d.valueData, j.value("valueData", Json::array()), ctx);
    }
    d.AfterLoad(ctx.Where());
  }
  static Json Write(const T& d, SaveContext& ctx) {
    T copy = d;
    copy.BeforeStore();
    return Json{{"keyData", Codec<std::vector<typename T::KeyType>>::Write(copy.keyData, ctx)},
                {"valueData", Codec<std::vector<typename T::ValueType>>::Write(copy.valueData, ctx)}};
  }
};

}  // namespace vd
