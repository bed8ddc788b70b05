// Small helpers shared by the physics world's files: poses, shapes from collider settings,
// and list upkeep. Included only by src/engine/physics/*.cpp.
#pragma once

#include "engine/physics/bullet_world.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace vd::detail::helpers {

btTransform PoseOf(const Transform& t);
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, Vec3 scale);
float VolumeOf(const btCollisionShape& shape);
// The one box around box colliders that share their axes, in the body's object space; false
// when a collider is no box or turns another way.
bool MergedBox(const std::vector<ColliderRec*>& solids, std::unique_ptr<btBoxShape>& box, btTransform& pose);
// How far a point (in the body's object space) lies outside a collider's box; 0 inside.
float OutsideBox(const ColliderRec& c, const btVector3& local);
int DepthOf(const Transform* t);
bool SameShape(const ColliderShape& a, const ColliderShape& b);
bool Finite(Vec3 v);
uint64_t PairKey(const ColliderRec* a, const ColliderRec* b);
RigidBody* LiveBodyOn(const SceneObject& o);

template <class T>
void EraseValue(std::vector<T*>& v, T* value) {
  if (auto it = std::find(v.begin(), v.end(), value); it != v.end()) v.erase(it);
}

template <class R>
void SwapRemove(std::vector<std::unique_ptr<R>>& list, R* rec) {
  size_t i = rec->listIndex;
  if (i + 1 != list.size()) {
    std::swap(list[i], list.back());
    list[i]->listIndex = i;
  }
  list.pop_back();
}

}  // namespace vd::detail::helpers
