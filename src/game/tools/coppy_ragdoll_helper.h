// CoppyRagdollHelper: the authoring tool for rag dolls, run from the developer scene's desk (or
// by method name). DoCoppy walks the source and target skeletons side by side, pairing each
// child with the target's direct child of the same name and logging each pair (the child
// count, the source child, its counterpart); it copies nothing, so the target is unchanged.
// RelinkJoin connects every character joint below the target to the rigid body on the parent
// of the tool's own object: place the tool under the body the joints should hang from.
//
//   {"type": "CoppyRagdollHelper", "_from": "skeletonA", "_to": "skeletonB"}
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

namespace vd {
class RigidBody;
class Transform;
}  // namespace vd

namespace game {

class CoppyRagdollHelper : public vd::Component {
  VD_TYPE(CoppyRagdollHelper, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<CoppyRagdollHelper>& t);

  void DoCoppy();
  // Depth first; a source child without a counterpart is logged against "none", and so is
  // everything below it.
  void Coppy(vd::Transform* from, vd::Transform* to);
  void RelinkJoin();
  void Relink(vd::Transform* tr);
  // Copies nothing.
  void CopyComponent(vd::Component* from, vd::Transform* to);

  vd::Transform* From() const { return _from.Get(); }
  vd::Transform* To() const { return _to.Get(); }
  void SetSkeletons(vd::Transform* from, vd::Transform* to);

 private:
  void Relink(vd::Transform* tr, vd::RigidBody* body);

  vd::Ref<vd::Transform> _from;
  vd::Ref<vd::Transform> _to;
};

}  // namespace game
