// SerializedDictionary<K, V>: a hash dictionary that scene and asset data store as two
// parallel lists, keyData and valueData.
#pragma once

#include "engine/object/type_builder.h"

#include <unordered_map>
#include <vector>

namespace game {

template <class K, class V>
class SerializedDictionary : public std::unordered_map<K, V> {
 public:
  std::vector<K> keyData;
  std::vector<V> valueData;

  static const vd::TypeInfo& StaticType() {
    static const vd::TypeInfo* info = vd::detail::BuildUnregisteredType<SerializedDictionary>("SerializedDictionary");
    return *info;
  }
  static void Describe(vd::TypeBuilder<SerializedDictionary>& t) {
    t.Field("keyData", &SerializedDictionary::keyData);
    t.Field("valueData", &SerializedDictionary::valueData);
  }

  // After loading: pairs up to the shorter list; a repeated key keeps its last value.
  void AfterLoad() {
    this->clear();
    for (size_t i = 0; i < keyData.size() && i < valueData.size(); ++i) (*this)[keyData[i]] = valueData[i];
  }
  bool ContainsKey(const K& key) const { return this->count(key) != 0; }
  // Null when the key has no entry.
  const V* Find(const K& key) const {
    auto it = this->find(key);
    return it == this->end() ? nullptr : &it->second;
  }

  // Before storing: the lists become the dictionary's entries.
  void BeforeStore() {
    keyData.clear();
    valueData.clear();
    for (auto& [k, v] : *this) {
      keyData.push_back(k);
      valueData.push_back(v);
    }
  }
};

}  // namespace game
