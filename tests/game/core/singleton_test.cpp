#include "fixtures/engine_fixture.h"
#include "game/core/singleton.h"

#include <gtest/gtest.h>

namespace {

class TestManager : public game::Singleton<TestManager> {
  VD_TYPE(TestManager, game::Singleton<TestManager>)
 public:
  int registrations = 0;

 protected:
  void OnRegisterInstance() override { ++registrations; }
};
VD_REGISTER(TestManager)

class TestRunner : public game::SelfCreatingSingleton<TestRunner> {
  VD_TYPE(TestRunner, game::SelfCreatingSingleton<TestRunner>)
};
VD_REGISTER(TestRunner)

TEST(SingletonSmoke, FieldIsDescribed) {
  EXPECT_NE(TestManager::StaticType().FindField("m_IsNeedDestroy"), nullptr);
}

}  // namespace
