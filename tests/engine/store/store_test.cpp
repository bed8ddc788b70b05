#include "engine/store/atomic_file.h"
#include "engine/store/preferences.h"
#include "engine/store/save_file_store.h"
#include "fixtures/engine_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

using fixtures::TempDir;

// Runs `write` in a child process that dies at the named point of the atomic write.
void KilledAt(const std::string& point, const std::function<void()>& write) {
  // The child works on a copy of the parent's memory, so the crash hook and any values it sets
  // never reach the parent. Only its changes on disk do.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    vd::SetWriteCrashPoint([point](std::string_view p) {
      // Leaves without running destructors or exit handlers, so nothing tidies up the half-done
      // write. It also keeps the child from going on with the other tests.
      if (p == point) ::_exit(0);
    });
    write();
    ::_exit(1);  // the crash point was never reached
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // Status 0 means the child stopped at the point, 1 that the write ran past it. Without this
  // check a misspelt point would go unnoticed here.
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the write never reached " << point;
}

TEST(AtomicWrites, AKillAtAnyPointLeavesTheOldOrTheNewValueReadable) {
  for (const char* point : {"written", "before-rename"}) {
    TempDir dir;
    vd::SaveFileStore store(dir.Path() / "saves");
    ASSERT_TRUE(store.Save("KEY", {{"level", 1}}));
    KilledAt(point, [&] { store.Save("KEY", {{"level", 2}}); });
    auto r = store.Load("KEY");
    ASSERT_TRUE(r.ok()) << point;
    // Both points come before the new file takes the old one's place, so the old value 1 is the
    // one to expect.
    EXPECT_EQ(r.value["level"], 1) << point;
  }
  TempDir dir;
  vd::Preferences prefs(dir.Path() / "prefs.json");
  prefs.SetInt("a", 1);
  ASSERT_TRUE(prefs.Save());
  KilledAt("before-rename", [&] {
    // Set in the child only. The parent's object still holds 1 in memory, which is why the result
    // is read through a new one.
    prefs.SetInt("a", 2);
    prefs.Save();
  });
  vd::Preferences again(dir.Path() / "prefs.json");
  EXPECT_EQ(again.GetInt("a"), 1);
}

// Read in one go by the size the file has; a file that reports no size (the system's own
// files) is read to its end all the same; one that cannot be opened is none.
TEST(WholeFiles, AreReadWholeWhateverSizeTheyReport) {
  TempDir dir;
  std::string big(300'000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(vd::WriteFileAtomic(dir.Path() / "big.bin", big));
  ASSERT_TRUE(vd::WriteFileAtomic(dir.Path() / "empty.txt", ""));
  EXPECT_EQ(vd::ReadWholeFile(dir.Path() / "big.bin"), big);
  EXPECT_EQ(vd::ReadWholeFile(dir.Path() / "empty.txt"), "");
  const auto status = vd::ReadWholeFile("/proc/self/status");
  ASSERT_TRUE(status);
  EXPECT_NE(status->find("Name:"), std::string::npos) << "a size of 0, and text all the same";
  EXPECT_EQ(vd::ReadWholeFile(dir.Path() / "missing.txt"), std::nullopt);
}

TEST(SaveFiles, UnreadableCurrentCopyFallsBackToThePreviousOneAndIsNeverOverwritten) {
  TempDir dir;
  vd::SaveFileStore store(dir.Path() / "saves");
  ASSERT_TRUE(store.Save("KEY", {{"v", 1}}));
  // The second save turns the first into the previous copy, the one that is recovered with v = 1
  // once the current file is damaged.
  ASSERT_TRUE(store.Save("KEY", {{"v", 2}}));
  dir.Write("saves/KEY.save", "{garbage");
  auto r = store.Load("KEY");
  EXPECT_EQ(r.status, vd::SaveFileStore::LoadStatus::RecoveredPrevious);
  EXPECT_EQ(r.value["v"], 1);
  EXPECT_EQ(*vd::ReadWholeFile(dir.Path() / "saves/KEY.save"), "{garbage") << "a load never touches the file";

  // Keeps the damaged bytes under another path and returns that path.
  auto aside = store.KeepAside("KEY");
  ASSERT_TRUE(aside);
  EXPECT_EQ(*vd::ReadWholeFile(*aside), "{garbage");

  // With no previous copy to fall back on, an empty or malformed file is Unreadable. That is a
  // different answer from Missing, which means no file was there.
  for (const char* content : {"", "not json"}) {
    TempDir d;
    vd::SaveFileStore s(d.Path());
    d.Write("K.save", content);
    EXPECT_EQ(s.Load("K").status, vd::SaveFileStore::LoadStatus::Unreadable) << "'" << content << "'";
  }
  EXPECT_EQ(store.Load("Missing").status, vd::SaveFileStore::LoadStatus::Missing);
}

// A stop after the previous copy was linked and before the new file took its name leaves the
// two names on one file; the next save keeps that copy and leaves nothing beside it (renaming a
// link onto its twin does nothing, which once left the temporary link behind).
TEST(SaveFiles, ASaveOverTwoLinksOfOneFileLeavesNoStrayCopy) {
  TempDir dir;
  vd::SaveFileStore store(dir.Path() / "saves");
  ASSERT_TRUE(store.Save("KEY", {{"v", 1}}));
  KilledAt("before-rename", [&] { store.Save("KEY", {{"v", 2}}); });
  const auto file = store.FileOf("KEY");
  ASSERT_TRUE(std::filesystem::equivalent(file, store.PreviousOf("KEY"))) << "the stop left two links";
  ASSERT_TRUE(store.Save("KEY", {{"v", 3}}));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".prev.tmp"));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
  EXPECT_EQ(store.Load("KEY").value["v"], 3);
  EXPECT_EQ(store.LoadPrevious("KEY").value["v"], 1);
  ASSERT_TRUE(store.Save("KEY", {{"v", 4}}));
  EXPECT_EQ(store.LoadPrevious("KEY").value["v"], 3) << "and saves go on as before";
}

// A full disk: the write fails, says why, keeps both copies as they were and leaves no
// temporary file; the next write, with space again, goes through.
TEST(SaveFiles, AFailedWriteKeepsBothCopiesAndTheNextOneGoesThrough) {
  TempDir dir;
  vd::SaveFileStore store(dir.Path() / "saves");
  vd::Preferences prefs(dir.Path() / "prefs.json");
  ASSERT_TRUE(store.Save("KEY", {{"v", 1}}));
  ASSERT_TRUE(store.Save("KEY", {{"v", 2}}));
  prefs.SetInt("a", 1);
  ASSERT_TRUE(prefs.Save());
  vd::SetWriteFault([](const std::filesystem::path&) { return ENOSPC; });
  vd::LogCapture logs;
  EXPECT_FALSE(store.Save("KEY", {{"v", 3}}));
  prefs.SetInt("a", 2);
  EXPECT_FALSE(prefs.Save());
  vd::SetWriteFault({});
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "No space left on device"), 2);
  EXPECT_EQ(store.Load("KEY").value["v"], 2);
  EXPECT_EQ(store.LoadPrevious("KEY").value["v"], 1);
  EXPECT_EQ(vd::Preferences(dir.Path() / "prefs.json").GetInt("a"), 1);
  for (auto& e : std::filesystem::recursive_directory_iterator(dir.Path())) {
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
  }
  EXPECT_TRUE(prefs.Save()) << "a change that did not reach the disk is written at the next save";
  EXPECT_EQ(vd::Preferences(dir.Path() / "prefs.json").GetInt("a"), 2);
  EXPECT_TRUE(store.Save("KEY", {{"v", 3}}));
  EXPECT_EQ(store.LoadPrevious("KEY").value["v"], 2);
}

TEST(SaveFiles, KeysThatCouldLeaveTheFolderAreRefused) {
  TempDir dir;
  vd::SaveFileStore store(dir.Path() / "saves");
  for (const char* key : {"../x", "a/b", "", ".hidden", "a b", "/abs"}) {
    EXPECT_FALSE(store.Save(key, 1)) << key;
    // Exists must also answer false for a refused key, not look outside the folder.
    EXPECT_FALSE(store.Exists(key)) << key;
  }
  EXPECT_TRUE(store.Save("KEY_DATA_101", 1));
  EXPECT_TRUE(store.Exists("KEY_DATA_101"));
  EXPECT_TRUE(store.Delete("KEY_DATA_101"));
  EXPECT_FALSE(store.Exists("KEY_DATA_101"));
}

TEST(Preferences, KeepKindsAndAnUnreadableFileIsKeptAside) {
  TempDir dir;
  auto file = dir.Path() / "prefs.json";
  {
    vd::Preferences p(file);
    p.SetInt("i", 5);
    p.SetFloat("f", 1.5f);
    p.SetString("s", "2026-12-27 10:00:00");
    ASSERT_TRUE(p.Save());
  }
  vd::Preferences p(file);
  EXPECT_EQ(p.GetInt("i"), 5);
  EXPECT_FLOAT_EQ(p.GetFloat("f"), 1.5f);
  EXPECT_EQ(p.GetString("s"), "2026-12-27 10:00:00");
  // The entry exists but as another kind, so the default is returned and the float 1.5 is not cut
  // to 1.
  EXPECT_EQ(p.GetInt("f", -1), -1) << "a float is not an int";
  EXPECT_EQ(p.GetInt("missing", 9), 9);

  dir.Write("prefs.json", "{oops");
  vd::LogCapture logs;
  vd::Preferences broken(file);
  // The new object starts empty, while the old contents are moved to a numbered file beside it.
  EXPECT_FALSE(broken.HasKey("i"));
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "unreadable"), 1);
  EXPECT_EQ(*vd::ReadWholeFile(dir.Path() / "prefs.json.unreadable-1"), "{oops");
}

// One bad entry of the file costs only that entry, with a warning naming it; numbers that do
// not fit their kind are refused, not cut down.
TEST(Preferences, OneBadEntryIsDroppedAndTheOthersKept) {
  struct Case {
    const char* what;
    const char* entry;
  };
  const Case cases[] = {
      {"a text for a whole number", R"({"i": "x"})"},
      {"a fraction for a whole number", R"({"i": 2.5})"},
      {"a whole number past 32 bits", R"({"i": 1000000000000})"},
      {"a negative one past 32 bits", R"({"i": -3000000000})"},
      {"a whole number past 64 bits", R"({"i": 18446744073709551615})"},
      {"a text for a float", R"({"f": "no"})"},
      {"a float past the float range", R"({"f": 1e300})"},
      {"a whole number too large to read", R"({"i": 1e400})"},
      {"a float too large to read", R"({"f": -1e400})"},
      {"a list for a whole number", R"({"i": [[[[1]]]]})"},
      {"a number for a text", R"({"s": 5})"},
      {"an unknown kind", R"({"q": 1})"},
      {"two kinds", R"({"i": 1, "f": 2})"},
      {"no kind", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("prefs.json", std::string(R"({"good": {"i": 5}, "bad": )") + c.entry + R"(, "text": {"s": "t"}})");
    vd::LogCapture logs;
    vd::Preferences p(dir.Path() / "prefs.json");
    EXPECT_EQ(p.GetInt("good"), 5);
    EXPECT_EQ(p.GetString("text"), "t");
    EXPECT_FALSE(p.HasKey("bad"));
    EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "'bad' dropped"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.json.unreadable-1")) << "the file is not thrown away";
  }
  TempDir dir;
  dir.Write("prefs.json", R"({"max": {"i": 2147483647}, "min": {"i": -2147483648}, "f": {"f": 3}})");
  vd::Preferences p(dir.Path() / "prefs.json");
  EXPECT_EQ(p.GetInt("max"), 2147483647);
  EXPECT_EQ(p.GetInt("min"), -2147483648);
  EXPECT_FLOAT_EQ(p.GetFloat("f"), 3.0f) << "a whole number serves as a float";
}

// A value nested past the reader's limit makes the file unreadable: it is kept aside and the
// store starts empty, whatever the depth (a recursive walk of 100,000 levels would end the run).
TEST(Preferences, AFileNestedTooDeepIsKeptAsideLikeAnUnreadableOne) {
  TempDir dir;
  const std::string text =
      R"({"good": {"i": 5}, "bad": {"i": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}}";
  dir.Write("prefs.json", text);
  vd::LogCapture logs;
  vd::Preferences p(dir.Path() / "prefs.json");
  EXPECT_FALSE(p.HasKey("good"));
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, "nested deeper than 128 levels"), 1);
  EXPECT_EQ(logs.Count(vd::LogLevel::Warning, (dir.Path() / "prefs.json").string()), 1) << "the line names the file";
  EXPECT_EQ(*vd::ReadWholeFile(dir.Path() / "prefs.json.unreadable-1"), text);
  p.SetInt("again", 1);
  EXPECT_TRUE(p.Save());
  EXPECT_EQ(vd::Preferences(dir.Path() / "prefs.json").GetInt("again"), 1);
}

TEST(Preferences, AreSavedOnPauseAndQuit) {
  fixtures::EngineFixture f;
  auto file = f.Data().Path() / "prefs.json";
  f.GetEngine().Prefs().SetInt("x", 1);
  f.GetEngine().SetPaused(true);
  // No Save is called here: pausing the engine is what wrote the file.
  EXPECT_EQ(vd::Preferences(file).GetInt("x"), 1);
  f.GetEngine().Prefs().SetInt("x", 2);
  // The value 2 was set after the pause had saved 1, so finding it in the file shows that quitting
  // saves again.
  f.GetEngine().Shutdown();
  EXPECT_EQ(vd::Preferences(file).GetInt("x"), 2);
}

}  // namespace
