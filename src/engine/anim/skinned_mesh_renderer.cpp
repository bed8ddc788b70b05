/*
 * Ties the mesh, bones and root bone to their names in files and registers the component type.
 */
#include "engine/anim/skinned_mesh_renderer.h"

namespace vd {

void SkinnedMeshRenderer::Describe(TypeBuilder<SkinnedMeshRenderer>& t) {
  t.Field("mesh", &SkinnedMeshRenderer::_mesh);
  t.Field("bones", &SkinnedMeshRenderer::_bones);
  t.Field("rootBone", &SkinnedMeshRenderer::_rootBone);
}
VD_REGISTER(SkinnedMeshRenderer)

}  // namespace vd
