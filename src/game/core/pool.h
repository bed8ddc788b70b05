// Asset-based pools and factories. A pool keeps a stack of members not in use; a request
// takes the top one or has the pool's factory make a new one; a return pushes the member
// back. Component pools keep their members as inactive objects under a root object named
// after the pool. Pools are data assets, so every component that references the asset
// shares one pool, across scene loads for as long as the asset stays loaded.
#pragma once

#include "engine/app/engine.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <vector>

namespace game {

template <class T>
class IFactory {
 public:
  virtual ~IFactory() = default;
  virtual T* Create() = 0;
};

template <class T>
class IPool {
 public:
  virtual ~IPool() = default;
  virtual void Prewarm(int num) = 0;
  virtual T* Request() = 0;
  virtual void Return(T* member) = 0;
};

template <class T>
class FactorySO : public vd::DataAsset, public IFactory<T> {
 public:
  using BaseType = vd::DataAsset;
  T* Create() override = 0;
};

template <class T>
class PoolSO : public vd::DataAsset, public IPool<T> {
 public:
  using BaseType = vd::DataAsset;

  // Members not in use; the last returned on top (the back).
  std::vector<vd::Ref<T>> Available;
  bool HasBeenPrewarmed() const { return _hasBeenPrewarmed; }

  virtual IFactory<T>* GetFactory() const = 0;
  virtual void SetFactory(IFactory<T>* factory) = 0;

  virtual T* Create() {
    IFactory<T>* factory = GetFactory();
    if (!factory) {
      vd::Log::Error("Pool {} has no factory of its own kind; it hands out nothing", Name());
      return nullptr;
    }
    return factory->Create();
  }

  void Prewarm(int num) override {
    if (_hasBeenPrewarmed) {
      vd::Log::Warning("Pool {} has already been prewarmed.", Name());
      return;
    }
    for (int i = 0; i < num; ++i) {
      if (T* m = Create()) Available.emplace_back(m);
    }
    _hasBeenPrewarmed = true;
  }

  T* Request() override {
    // Members destroyed behind the pool's back (with their scene) are dropped.
    while (!Available.empty()) {
      vd::Ref<T> top = Available.back();
      Available.pop_back();
      if (top) return top.Get();
    }
    return Create();
  }

  virtual std::vector<T*> Request(int num) {
    std::vector<T*> out;
    for (int i = 0; i < num; ++i) out.push_back(Request());
    return out;
  }

  void Return(T* member) override {
    if (!member || IsWaiting(member)) return;
    Available.emplace_back(member);
  }

  virtual void Return(const std::vector<T*>& members) {
    for (T* m : members) Return(m);
  }

 protected:
  // True (with a warning) when the member already waits in the pool: a second return would
  // hand it to two users.
  bool IsWaiting(const T* member) const {
    for (auto& a : Available) {
      if (a.Get() == member) {
        vd::Log::Warning("Pool {}: a member was returned twice; ignored", Name());
        return true;
      }
    }
    return false;
  }

  void OnDisable() override {
    Available.clear();
    _hasBeenPrewarmed = false;
  }

 private:
  bool _hasBeenPrewarmed = false;
};

// Pools components whose objects wait, inactive, under one root object.
template <class T>
class ComponentPoolSO : public PoolSO<T> {
 public:
  using BaseType = PoolSO<T>;

  // The root the members wait under; none until the first member or SetParent.
  vd::Transform* Root() const { return _poolRoot.Get(); }

  void SetParent(vd::Transform* t) {
    _parent = vd::Ref<vd::Transform>(t);
    PoolRoot()->SetParent(t, true);
  }

  T* Create() override {
    T* m = PoolSO<T>::Create();
    if (!m) return nullptr;
    m->GetTransform().SetParent(PoolRoot(), true);
    m->GetObject().SetActive(false);
    return m;
  }

  T* Request() override {
    T* m = PoolSO<T>::Request();
    if (m) m->GetObject().SetActive(true);
    return m;
  }
  using PoolSO<T>::Request;

  void Return(T* member) override {
    if (!member || this->IsWaiting(member)) return;
    member->GetTransform().SetParent(PoolRoot(), true);
    member->GetObject().SetActive(false);
    this->Available.emplace_back(member);
  }
  using PoolSO<T>::Return;

 protected:
  void OnDisable() override {
    PoolSO<T>::OnDisable();
    if (_poolRoot && vd::Engine::HasCurrent()) vd::Destroy(&_poolRoot->GetObject());
    _poolRoot.Reset();
  }

  vd::Transform* PoolRoot() {
    if (!_poolRoot) {
      vd::SceneObject* root = vd::CreateObject(this->Name());
      _poolRoot = vd::Ref<vd::Transform>(&root->GetTransform());
      root->GetTransform().SetParent(_parent.Get(), true);
    }
    return _poolRoot.Get();
  }

  vd::Ref<vd::Transform> _poolRoot;
  vd::Ref<vd::Transform> _parent;
};

}  // namespace game
