/*
 * Checks saving, loading and deleting of the progress record against real files in the fixture's
 * data folder. SaveSystem and the static FileManager calls work through the running engine, while
 * File(), Backup(), Read() and Put() reach the same files directly, so the tests can plant broken
 * content and see what is left on disk. A save first moves the current file to the backup name and
 * then writes the new record; a load tries the main file and then the backup. Several tests also
 * fix the number and wording of log lines, so an added message can fail them. The DeleteAllData
 * test builds its own runners, because the result depends on the engine's configuration.
 */
#include "data_fixture.h"

#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/store/atomic_file.h"
#include "game/data/file_manager.h"
#include "game/data/save_system.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace datatest {
namespace {

using game::FileManager;
using game::SaveSystem;

// GoogleTest constructs the fixture anew for every test, so no engine carries over from one test
// to the next. Loops inside a single test share one folder and must remove the files themselves.
class FileStore : public ::testing::Test {
 protected:
  FileStore() : f(NoProjectContent()) {}
  std::filesystem::path File() const { return f.Data().Path() / "save.mygame"; }
  std::filesystem::path Backup() const { return f.Data().Path() / "save.mygame.bak"; }
  // Gives a marker text for a file that cannot be read, so a missing file and an empty one compare
  // differently and no caller has to unwrap an optional.
  std::string Read(const std::filesystem::path& p) const {
    auto t = vd::ReadWholeFile(p);
    return t ? *t : "<missing>";
  }
  // Goes round SaveSystem on purpose, to plant content a save would not produce. The stream is a
  // temporary, so the file is flushed and closed when the statement ends, before a store reads it.
  void Put(const std::filesystem::path& p, const std::string& text) const {
    std::ofstream(p, std::ios::binary) << text;
  }
  SaveSystem* NewStore() { return f.GetEngine().Assets().Create<SaveSystem>("SaveSystem"); }
  // Leaves the other fields at their defaults, so the coin count alone tells which record a file
  // or a store holds.
  static game::SaveData WithCoins(int64_t coins) {
    game::SaveData d;
    d.Coin = coins;
    return d;
  }
  fixtures::EngineFixture f;
};

TEST_F(FileStore, FirstSaveHasNothingToMoveAndWritesTheFile) {
  SaveSystem* store = NewStore();
  store->InitData();
  // Starts after InitData, which logs a line of its own; capturing earlier would break the count
  // of two below.
  vd::LogCapture log;
  // The save succeeds although the move to the backup fails for want of a source: that failure is
  // logged as an error and does not stop the write.
  EXPECT_TRUE(store->SaveDataToDisk());
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, vd::LogLevel::Error);
  // rfind with position 0 can match only at the start, so this is a prefix test. The exception's
  // own text follows and is left unchecked.
  EXPECT_EQ(lines[0].text.rfind(
                "Failed to move file from " + File().string() + " to " + Backup().string() + " with exception ", 0),
            0u)
      << lines[0].text;
  EXPECT_EQ(lines[1].text, "Save successful");
  EXPECT_EQ(Read(File()), game::SaveData{}.ToText());
}

TEST_F(FileStore, TheFileHoldsFieldsInDeclaredOrderWithIntegerEnums) {
  SaveSystem* store = NewStore();
  game::SaveData d;
  d.Level = 3;
  d.Wave = 1;
  // Larger than 4294967295, so a coin count cut to 32 bits anywhere on the way to disk and back
  // would show.
  d.Coin = 5000000000;
  d.IsHapic = false;
  d.SkinSelected = game::TypeSkin::Green;
  d.WeaponSelected = game::TypeWeapon::Bow;
  d.DataSkins = {game::TypeSkin::Blue, game::TypeSkin::Green};
  d.DataWeapons = {game::TypeWeapon::Sword, game::TypeWeapon::Bow};
  store->SaveData = d;
  ASSERT_TRUE(store->SaveDataToDisk());
  // Compared byte for byte, so field order and the absence of spaces count. Enums are stored as
  // numbers, Green as 2 and Bow as 14; renumbering an enumerator would change the meaning of saves
  // already on disk.
  EXPECT_EQ(Read(File()), R"({"Level":3,"Wave":1,"Coin":5000000000,"IsHapic":false,"IsSound":true,"IsMusic":true,)"
                          R"("SkinSelected":2,"WeaponSelected":14,"DataSkins":[0,2],"DataWeapons":[0,14]})");
  // Emptied first, so the comparison below can only pass with what was read from disk.
  store->SaveData.reset();
  ASSERT_TRUE(store->LoadSaveDataFromDisk());
  EXPECT_EQ(*store->SaveData, d);
}

TEST_F(FileStore, TwoSavesKeepTheFirstAsBackup) {
  SaveSystem* store = NewStore();
  store->SaveData = WithCoins(1);
  store->SaveDataToDisk();
  store->SaveData = WithCoins(2);
  store->SaveDataToDisk();
  // The second save moved the record with 1 coin to the backup name before writing the one with 2.
  EXPECT_EQ(Read(Backup()), WithCoins(1).ToText());
  EXPECT_EQ(Read(File()), WithCoins(2).ToText());
}

TEST_F(FileStore, LoadWithoutFilesFailsOnceAndChangesNothing) {
  SaveSystem* store = NewStore();
  // A recognisable value in memory, to show that a failed load does not replace SaveData with
  // defaults.
  store->SaveData = WithCoins(7);
  vd::LogCapture log;
  EXPECT_FALSE(store->LoadSaveDataFromDisk());
  EXPECT_EQ(log.Count(vd::LogLevel::Error, "Failed to read from " + File().string() + " with exception "), 1);
  // One line for the whole attempt: the absent backup is not reported separately.
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(store->SaveData->Coin, 7);
  EXPECT_FALSE(store->IsExists());
}

// A file that is missing, empty or not a record is a failed load, and the backup is tried.
TEST_F(FileStore, LoadFallsBackToTheBackup) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    std::optional<std::string> backup;
    bool loaded;
    int64_t coins;  // of SaveData afterwards; 7 = unchanged
  };
  // The backup holds 30 coins, the good main file 40 and the store 7, so the final count tells
  // which source was used.
  const std::string good = WithCoins(30).ToText();
  const Case cases[] = {
      {"good file", WithCoins(40).ToText(), good, true, 40},
      {"empty file", "", good, true, 30},
      {"invalid file", "{\"Level\": tru", good, true, 30},
      {"not a record", "\"text\"", good, true, 30},
      {"missing file", std::nullopt, good, true, 30},
      {"empty file, no backup", "", std::nullopt, false, 7},
      {"both invalid", "x", "y", false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // std::filesystem::remove returns false for a file that is not there, so the first round needs
    // no check.
    std::filesystem::remove(File());
    std::filesystem::remove(Backup());
    // An empty optional leaves the file absent; one that holds text creates the file.
    if (c.file) Put(File(), *c.file);
    if (c.backup) Put(Backup(), *c.backup);
    SaveSystem* store = NewStore();
    store->SaveData = WithCoins(7);
    EXPECT_EQ(store->LoadSaveDataFromDisk(), c.loaded);
    EXPECT_EQ(store->SaveData->Coin, c.coins);
  }
}

TEST_F(FileStore, EmptySaveFileIsAFailedLoadAndTheBackupServes) {
  SaveSystem* store = NewStore();
  store->SaveData = WithCoins(1);
  store->SaveDataToDisk();
  store->SaveData = WithCoins(2);
  store->SaveDataToDisk();
  // Changes only the main file. Had it moved the old record aside as a save does, the backup would
  // hold 2 coins and the load below would not give 1.
  store->WriteEmptySaveFile();
  EXPECT_EQ(Read(File()), "");
  ASSERT_TRUE(store->LoadSaveDataFromDisk());
  EXPECT_EQ(store->SaveData->Coin, 1);
}

// A save never replaces a good backup with a file that is not a record.
TEST_F(FileStore, SaveOverAnUnreadableFileKeepsTheGoodBackup) {
  SaveSystem* store = NewStore();
  Put(Backup(), WithCoins(30).ToText());
  Put(File(), "garbage");
  store->SaveData = WithCoins(31);
  ASSERT_TRUE(store->SaveDataToDisk());
  EXPECT_EQ(Read(Backup()), WithCoins(30).ToText());
  EXPECT_EQ(Read(File()), WithCoins(31).ToText());
  // The unreadable content is set aside under a numbered name, neither lost nor moved over the
  // backup as a readable file would be.
  EXPECT_EQ(Read(f.Data().Path() / "save.mygame.unreadable-1"), "garbage");
}

// A kill at any point of a save leaves a readable record: the old one or the new one.
TEST_F(FileStore, KillDuringASaveLeavesARecordToLoad) {
  for (const char* point : {"written", "before-rename", "renamed"}) {
    SCOPED_TRACE(point);
    std::filesystem::remove(File());
    std::filesystem::remove(Backup());
    SaveSystem* store = NewStore();
    store->SaveData = WithCoins(1);
    store->SaveDataToDisk();
    store->SaveData = WithCoins(2);
    store->SaveDataToDisk();
    // fork copies unwritten stdio buffers; flushing first keeps the child from printing the same
    // text a second time.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      std::string p = point;
      // Set in the child's copy of memory only, so the parent's later saves run without a crash
      // point.
      vd::SetWriteCrashPoint([p](std::string_view at) {
        // _exit skips destructors and exit handlers, so the child stops as abruptly as a kill and
        // cannot tear down the folder it shares with the parent.
        if (at == p) _exit(42);
      });
      store->SaveData = WithCoins(3);
      store->SaveDataToDisk();
      // Reached only if the crash point was never hit; the status 0 then fails the check for 42 in
      // the parent.
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
    SaveSystem* reader = NewStore();
    ASSERT_TRUE(reader->LoadSaveDataFromDisk());
    // Only after the rename is the record with 3 coins in place. At the two earlier points the
    // load must still find the last complete one, with 2.
    EXPECT_EQ(reader->SaveData->Coin, std::string(point) == "renamed" ? 3 : 2);
    // And the next save after the kill loses nothing either.
    reader->SaveData = WithCoins(4);
    ASSERT_TRUE(reader->SaveDataToDisk());
    EXPECT_EQ(Read(File()), WithCoins(4).ToText());
    EXPECT_NE(Read(Backup()), "<missing>");
  }
}

TEST_F(FileStore, DeleteWithoutAFileStillReportsCleared) {
  SaveSystem* store = NewStore();
  vd::LogCapture log;
  // With no file to delete the failure is logged, and the success line follows all the same.
  store->DeleteFile();
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text.rfind("Failed to delete file " + File().string() + " with exception ", 0), 0u);
  EXPECT_EQ(lines[1].text, "Clear data successful");

  Put(File(), "x");
  store->DeleteFile();
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(FileStore, InitDataMakesAFirstStartRecordWithoutWriting) {
  SaveSystem* store = NewStore();
  vd::LogCapture log;
  store->InitData();
  EXPECT_TRUE(log.Contains("Init data successful"));
  ASSERT_TRUE(store->SaveData);
  EXPECT_EQ(*store->SaveData, game::SaveData{});
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(FileStore, NamesOutsideTheDataFolderAreRefused) {
  for (const char* name : {"../outside.txt", "/tmp/vd-absolute.txt", ""}) {
    SCOPED_TRACE(name);
    vd::LogCapture log;
    EXPECT_FALSE(FileManager::WriteToFile(name, "x"));
    // Filled beforehand to show that a refused load still overwrites the caller's string.
    std::string out = "unchanged";
    EXPECT_FALSE(FileManager::LoadFromFile(name, out));
    EXPECT_EQ(out, "");
    // The target name is an acceptable one, so the refusal comes from the source name.
    EXPECT_FALSE(FileManager::MoveFile(name, "a"));
    EXPECT_FALSE(FileManager::DeleteFile(name));
    // One error for each of the four refused calls; a call that logged twice or not at all would
    // show here.
    EXPECT_EQ(log.Count(vd::LogLevel::Error), 4);
  }
  EXPECT_FALSE(std::filesystem::exists(f.Data().Path().parent_path() / "outside.txt"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/vd-absolute.txt"));
}

TEST_F(FileStore, MoveWithoutASourceLeavesTheTarget) {
  Put(Backup(), "keep me");
  // A failed move must not have removed the target beforehand. The second half shows that a move
  // with a source does replace an existing target.
  EXPECT_FALSE(FileManager::MoveFile("save.mygame", "save.mygame.bak"));
  EXPECT_EQ(Read(Backup()), "keep me");
  Put(File(), "new");
  EXPECT_TRUE(FileManager::MoveFile("save.mygame", "save.mygame.bak"));
  EXPECT_EQ(Read(Backup()), "new");
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST(FileStoreDeleteAll, OnlyInDeveloperRunsAndOnlyInsideTheDataFolder) {
  for (bool developer : {false, true}) {
    SCOPED_TRACE(developer);
    fixtures::TempDir data("data");
    fixtures::TempDir content("content");
    data.Write("save.mygame", "x");
    // A file in a subfolder, so the deletion has to cover folders as well as plain files.
    data.Write("saves/KEY.save", "y");
    vd::EngineConfig config;
    config.dataDir = data.Path();
    config.contentDirs = {content.Path()};
    config.developer = developer;
    {
      // The inner scope shuts the engine down before the folder is examined, so the checks see
      // what remains after shutdown too.
      vd::HeadlessRunner runner(config);
      EXPECT_EQ(FileManager::DeleteAllData(), developer);
    }
    // Only the contents go; the data folder itself stays in both kinds of run.
    EXPECT_TRUE(std::filesystem::is_directory(data.Path()));
    EXPECT_EQ(std::filesystem::exists(data.Path() / "save.mygame"), !developer);
    EXPECT_EQ(std::filesystem::exists(data.Path() / "saves"), !developer);
  }
}

}  // namespace
}  // namespace datatest
