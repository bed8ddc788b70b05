// DevToolsLab: the desk of the developer scene "DevTools" (--scene DevTools), where the test
// and authoring tools that have no editor to live in are run. Its overlay window shows the pool
// testers' pools (members waiting and in use, where the local pool's root hangs), offers the
// rag-doll tool's two commands over the scene's two skeletons, the screenshot tool's two
// commands, the spin tester's button over the spin wheel, and one button per event of every event channel (the
// inspector's event buttons). Every frame it rings the ball the testers send their members into, and each member in
// use, with debug circles.
#pragma once

#include "engine/asset/asset.h"
#include "engine/object/component.h"
#include "engine/object/type_builder.h"
#include "game/data/types.h"

#include <string>
#include <vector>

namespace game {

class PoolTester;
class LocalPoolTester;
class CoppyRagdollHelper;
class ScreenShootHelper;
class TestSpin;
class ParticlePoolSO;
class Character;
}  // namespace game

namespace vd {
class RigidBody;
class Transform;
}  // namespace vd

namespace game {

class DevToolsLab : public vd::Component {
  VD_TYPE(DevToolsLab, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<DevToolsLab>& t);

  struct PoolState {
    std::string name;
    int waiting = 0;
    int inUse = 0;
    std::string rootParent;  // "top level" when the root sits at the top of the scene
  };
  static PoolState StateOf(ParticlePoolSO* pool);
  // Character joints below `skeleton` connected to `body`, and all of them.
  static int JointsLinkedTo(const vd::Transform* skeleton, const vd::RigidBody* body, int* total = nullptr);

  CoppyRagdollHelper* Ragdoll() const { return _ragdoll.Get(); }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnOverlay() override;

 private:
  void DrawPools();
  void DrawRagdoll();
  void DrawChannels();
  void DrawSpin();

  vd::Ref<PoolTester> _poolTester;
  vd::Ref<LocalPoolTester> _localPoolTester;
  vd::Ref<CoppyRagdollHelper> _ragdoll;
  vd::Ref<ScreenShootHelper> _screenShoot;
  vd::Ref<TestSpin> _testSpin;
  // The two fighters whose skeletons the rag-doll tool pairs, in their skins.
  vd::Ref<Character> _source;
  vd::Ref<Character> _target;
  TypeSkin _sourceSkin = TypeSkin::Blue;
  TypeSkin _targetSkin = TypeSkin::Samurai;

  std::vector<vd::Ref<vd::DataAsset>> _channels;
  std::string _status;
};

}  // namespace game
