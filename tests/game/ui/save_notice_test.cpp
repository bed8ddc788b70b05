// A full disk in the whole game: a save that fails keeps the previous copy, tells the player
// once per run with a small notice, and the next save tries again. The picture of the notice
// (under Xvfb) is kept in <build>/test-tmp/shots/save_notice.png.
#include "fixtures/drawing_window.h"
#include "fixtures/game_flow.h"

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/store/atomic_file.h"
#include "engine/ui/text.h"
#include "game/data/data_manager.h"
#include "game/tools/panel_shots.h"
#include "game/ui/ui_save_notice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

namespace {

using fixtures::GameFlowSession;

// Writes into the saves folder fail as on a full disk while it lives.
struct FullDisk {
  FullDisk() {
    vd::SetWriteFault(
        [](const std::filesystem::path& file) { return file.parent_path().filename() == "saves" ? ENOSPC : 0; });
  }
  ~FullDisk() { vd::SetWriteFault({}); }
};

std::string NoticeText(GameFlowSession& s) {
  vd::SceneObject* label = s.Find("SaveNoticeBox/Label");
  auto* text = label ? label->GetComponent<vd::Text>() : nullptr;
  return text ? text->GetText() : std::string("<none>");
}

int64_t StoredCoins(const fixtures::TempDir& data, const char* copy) {
  auto text = vd::ReadWholeFile(data.Path() / "saves" / (std::string("KEY_DATA_101.save") + copy));
  game::SaveData d;
  std::string error;
  if (!text || !game::SaveData::FromText(*text, d, error)) return -1;
  return d.Coin;
}

std::unique_ptr<GameFlowSession> Started(const fixtures::TempDir& data, vd::AppWindow* window = nullptr) {
  auto s = std::make_unique<GameFlowSession>(data.Path(), 7, window);
  s->Start();
  EXPECT_TRUE(s->FastForwardUntil([&] { return s->gameReady > 0; }));
  return s;
}

TEST(SaveNotice, AFullDiskIsToldOnceKeepsThePreviousCopyAndTheNextSaveTriesAgain) {
  fixtures::TempDir data("save-notice");
  fixtures::SeedProgress(data.Path(), [](game::SaveData& d) {
    d.Level = 1;
    d.Coin = 100;
  });
  fixtures::SeedDailyRewardClaimedToday(data.Path());
  auto s = Started(data);
  EXPECT_FALSE(s->IsShown("SaveNoticeBox")) << "nothing to tell while saves work";
  game::DataManager& progress = *game::DataManager::I();
  {
    FullDisk full;
    vd::LogCapture log;
    progress.COIN(150);  // a reward paid: the save fails
    EXPECT_TRUE(progress.LastSaveFailed());
    EXPECT_EQ(log.Count(vd::LogLevel::Warning, "No space left on device"), 1);
    s->Frames(2);
    EXPECT_TRUE(s->IsShown("SaveNoticeBox"));
    EXPECT_EQ(NoticeText(*s), "Progress could not be saved");
    s->Frames(64 * 5);
    EXPECT_FALSE(s->IsShown("SaveNoticeBox")) << "it goes after a few seconds";

    progress.COIN(160);
    s->Frames(2);
    EXPECT_FALSE(s->IsShown("SaveNoticeBox")) << "told once per run";
    EXPECT_EQ(log.Count(vd::LogLevel::Info, "could not be saved"), 1);
    EXPECT_EQ(progress.COIN(), 160) << "the game goes on with the coins in memory";
    // The file still holds the last record that was saved, and nothing half-written lies about.
    EXPECT_EQ(StoredCoins(data, ""), 100);
    for (auto& entry : std::filesystem::directory_iterator(data.Path() / "saves")) {
      EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
  }
  // The space comes back: the next save writes, and the copy before it is kept.
  progress.COIN(170);
  EXPECT_FALSE(progress.LastSaveFailed());
  EXPECT_EQ(StoredCoins(data, ""), 170);
  EXPECT_EQ(StoredCoins(data, ".prev"), 100);
}

// A disk that is full from the first start: the new record cannot be written; the notice,
// enabled after that save, still tells it.
TEST(SaveNotice, ASaveThatFailedBeforeTheNoticeWasUpIsToldToo) {
  fixtures::TempDir data("save-notice-first");
  FullDisk full;
  GameFlowSession s(data.Path());
  s.Start();
  ASSERT_TRUE(s.RunUntil([&] { return s.Find("SaveNotice") != nullptr; }, 200));
  s.Frames(2);
  EXPECT_TRUE(s.IsShown("SaveNoticeBox"));
  auto* notice = s.Find("SaveNotice")->GetComponent<game::UISaveNotice>();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->Told());
}

TEST(SaveNoticeShot, TheNoticeShowsOverTheHomeScreenInTheGamesLook) {
  std::string whyNot;
  auto window = fixtures::OpenDrawingWindow(vd::WindowOptions{}, whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  fixtures::TempDir data("save-notice-shot");
  fixtures::SeedProgress(data.Path(), [](game::SaveData& d) { d.Level = 1; });
  fixtures::SeedDailyRewardClaimedToday(data.Path());
  auto s = Started(data, window.get());
  s->Frames(60);
  {
    FullDisk full;
    game::DataManager::I()->Save();
  }
  s->Frames(30);
  ASSERT_TRUE(s->IsShown("SaveNoticeBox"));
  const std::filesystem::path dir = fixtures::ShotsDir(data.Path());
  std::string error;
  ASSERT_TRUE(s->Screenshot(dir / "save_notice.png", error)) << error;
  auto t = vd::Texture::FromPngFile(dir / "save_notice.png", error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(game::CountMagenta(*t), 0) << "a missing sprite or font";
}

}  // namespace
