/*
 * Two recursive walks over transform trees, both reachable by name through Describe. The pairing
 * walk goes down the source and carries the matching target node along; that node turns null once
 * a name has no match, and the outcome is log lines alone. The linking walk goes down the target
 * and gives its character joints one rigid body, looked up once before the descent. The skeletons
 * come from the scene's fields or from SetSkeletons.
 */
#include "game/tools/coppy_ragdoll_helper.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"

namespace game {
namespace {

std::string NameOf(const vd::Transform* t) { return t ? t->GetObject().Name() : std::string("none"); }

// Looks at direct children and returns the first match in child order, so of two siblings with one
// name the second is never found. A null parent gives null, which lets the walk go on below an
// unpaired node.
vd::Transform* ChildNamed(const vd::Transform* parent, const std::string& name) {
  if (!parent) return nullptr;
  for (vd::Transform* c : parent->Children()) {
    if (c->GetObject().Name() == name) return c;
  }
  return nullptr;
}

}  // namespace

void CoppyRagdollHelper::Describe(vd::TypeBuilder<CoppyRagdollHelper>& t) {
  t.Field("_from", &CoppyRagdollHelper::_from);
  t.Field("_to", &CoppyRagdollHelper::_to);
  t.Method("DoCoppy", &CoppyRagdollHelper::DoCoppy);
  t.Method("RelinkJoin", &CoppyRagdollHelper::RelinkJoin);
}
VD_REGISTER(CoppyRagdollHelper)

void CoppyRagdollHelper::SetSkeletons(vd::Transform* from, vd::Transform* to) {
  _from = vd::Ref<vd::Transform>(from);
  _to = vd::Ref<vd::Transform>(to);
}

void CoppyRagdollHelper::DoCoppy() {
  if (!_from) {
    vd::Log::Warning("CoppyRagdollHelper on {}: no source skeleton", GetObject().Name());
    return;
  }
  Coppy(_from.Get(), _to.Get());
}

void CoppyRagdollHelper::Coppy(vd::Transform* from, vd::Transform* to) {
  if (!from) return;
  vd::SceneObject& source = from->GetObject();
  CopyComponent(source.GetComponent<vd::Joint>(), to);
  CopyComponent(source.GetComponent<vd::RigidBody>(), to);
  CopyComponent(source.GetComponent<vd::BoxCollider>(), to);
  CopyComponent(source.GetComponent<vd::SphereCollider>(), to);
  CopyComponent(source.GetComponent<vd::CapsuleCollider>(), to);
  // A copy of the children list: logging runs no code, but the walk must not care.
  const std::vector<vd::Transform*> children = from->Children();
  for (vd::Transform* c : children) {
    vd::Transform* t = ChildNamed(to, c->GetObject().Name());
    vd::Log::Info("{}", from->ChildCount());
    vd::Log::Info("{}", NameOf(c));
    vd::Log::Info("{}", NameOf(t));
    // Warns at the top of an unpaired branch only: below it `to` is null, so this test fails and
    // the nodes are just logged with "none".
    if (!t && to) {
      vd::SceneObject& o = c->GetObject();
      // A childless node with no joint, body or collider holds nothing a rag doll needs, so its
      // absence earns no warning.
      if (c->ChildCount() > 0 || o.GetComponent<vd::Joint>() || o.GetComponent<vd::RigidBody>() ||
          o.GetComponent<vd::Collider>()) {
        vd::Log::Warning("CoppyRagdollHelper: {} has no counterpart under {}; nothing below it is paired", NameOf(c),
                         NameOf(to));
      }
    }
    Coppy(c, t);
  }
}

void CoppyRagdollHelper::CopyComponent(vd::Component*, vd::Transform*) {}

void CoppyRagdollHelper::RelinkJoin() { Relink(_to.Get()); }

void CoppyRagdollHelper::Relink(vd::Transform* tr) {
  // The body comes from the tool's own parent, not from `tr`; with no parent the joints stay as
  // they are.
  vd::Transform* parent = GetTransform().Parent();
  if (!parent) {
    vd::Log::Warning("CoppyRagdollHelper on {}: the tool needs a parent with the body to link to; nothing re-linked",
                     GetObject().Name());
    return;
  }
  Relink(tr, parent->GetObject().GetComponent<vd::RigidBody>());
}

void CoppyRagdollHelper::Relink(vd::Transform* tr, vd::RigidBody* body) {
  if (!tr) return;
  // `tr` itself is included, so a joint on the target's top object is re-linked too.
  if (auto* joint = tr->GetObject().GetComponent<vd::CharacterJoint>()) joint->SetConnectedBody(body);
  const std::vector<vd::Transform*> children = tr->Children();
  for (vd::Transform* c : children) Relink(c, body);
}

}  // namespace game
