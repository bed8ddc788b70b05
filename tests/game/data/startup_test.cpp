// The game's own start: the first scene of the build list brings up the persistent managers,
// which create the progress record on the first start and load it on the next.
#include "data_fixture.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/store/atomic_file.h"
#include "game/data/level_config.h"

#include <fstream>

namespace datatest {
namespace {

class Startup : public ::testing::Test {
 protected:
  Startup() : data("data") {}
  void Run(int frames) {
    // The authored content with the generated content it uses (the poses' icons).
    Session s(data.Path(), vd::EngineConfig::DefaultContentDirs());
    s.GetEngine().Scenes().LoadAsync(0);
    s.Runner().Frames(frames);
    ASSERT_TRUE(game::DataManager::I()) << "the persistent managers are up";
    ASSERT_NE(game::LevelConfig::I(), nullptr);
    ASSERT_NE(s.GetEngine().Scenes().FindScene("PersistentManagers"), nullptr);
    coins = game::DataManager::I()->COIN();
    game::DataManager::I()->COIN(coins + 10);
  }
  std::filesystem::path SaveFile() const { return data.Path() / "saves" / "KEY_DATA_101.save"; }
  fixtures::TempDir data;
  int64_t coins = -1;
};

TEST_F(Startup, FirstStartCreatesTheRecordAndTheNextLoadsIt) {
  {
    vd::LogCapture log;
    Run(60);
    EXPECT_TRUE(log.Contains("first start"));
    EXPECT_EQ(coins, 0);
  }
  vd::LogCapture log;
  Run(60);
  EXPECT_TRUE(log.Contains("progress loaded"));
  EXPECT_EQ(coins, 10);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning) + log.Count(vd::LogLevel::Error), 0);
}

TEST_F(Startup, GarbageInTheSaveFileStartsFreshAndIsKept) {
  std::filesystem::create_directories(SaveFile().parent_path());
  { std::ofstream(SaveFile(), std::ios::binary) << "\x7f\x45garbage"; }
  vd::LogCapture log;
  Run(60);
  EXPECT_EQ(coins, 0);
  auto kept = vd::ReadWholeFile(SaveFile().string() + ".unreadable-1");
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, "\x7f\x45garbage");
  EXPECT_TRUE(log.Contains("starting from a fresh one"));
}

}  // namespace
}  // namespace datatest
