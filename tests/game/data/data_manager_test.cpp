#include "data_fixture.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/store/atomic_file.h"
#include "engine/store/preferences.h"
#include "engine/store/save_file_store.h"
#include "game/core/event_manager.h"
#include "game/data/skin_config.h"
#include "game/data/weapon_config.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>

namespace datatest {
namespace {

using Json = nlohmann::json;

// A file that cannot be read gives a marker text, so a comparison fails with a readable message
// instead of dereferencing nothing.
std::string ReadFile(const std::filesystem::path& p) {
  auto t = vd::ReadWholeFile(p);
  return t ? *t : std::string("<missing>");
}

// Creates the folder first, since tests place a save before any session has run. The stream is a
// temporary, so the file is closed and complete when the function returns, and binary mode keeps
// the bytes as given.
void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Runs `body` in a child process that ends without any clean-up, as a killed game would;
// returns its exit code.
int RunKilledChild(const std::function<void()>& body) {
  // Output still in the buffers would be copied into the child and could be printed twice.
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // Whatever body changes in memory, the session included, exists only in the child. The parent
    // sees just the exit code and the files left behind.
    body();
    // _exit runs no destructors, so the child's session never reaches its save at quit. A plain
    // return would also let the child carry on with the rest of the tests.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which differs from 0 for a completed body and from the 42
  // used at crash points.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Progress : public DataTest {
 protected:
  // The content lies in a folder of its own, so clearing data.Path() between cases does not remove
  // it.
  void SetUp() override { Write(StandardCatalogs()); }
  // A record as it would be stored, written straight into the store's file.
  void StoreRaw(const std::string& text) { WriteFile(SaveFile(), text); }
  void StoreRecord(const game::SaveData& d) {
    vd::SaveFileStore(data.Path() / "saves").Save(game::DataManager::KEYDATA, Json::parse(d.ToText()));
  }
  // The saves folder must exist, or the iterator throws; callers start a session first. Directory
  // order is unspecified, hence the sort.
  std::vector<std::filesystem::path> KeptAside() const {
    std::vector<std::filesystem::path> out;
    for (auto& e : std::filesystem::directory_iterator(data.Path() / "saves")) {
      if (e.path().filename().string().find(".unreadable-") != std::string::npos) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(Progress, FirstStartSavesANewRecordOnce) {
  vd::LogCapture log;
  Start();
  game::SaveData expected;  // 0, 0, 0, switches on, Blue, the default Sword, empty lists
  // Read while the session is still running, so the record found was stored by the start and not
  // by the quit.
  auto stored = Stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, expected);
  EXPECT_FALSE(std::filesystem::exists(SaveFile().string() + ".prev")) << "written once: no previous copy yet";
  EXPECT_TRUE(log.Contains("first start"));
}

TEST_F(Progress, LaterStartLoadsTheRecordAndSavesNothing) {
  // Every value is valid under the standard catalogs: level 3 has four waves, so wave 2 exists,
  // both selections are owned and both defaults are in the lists. A value out of range would be
  // repaired with a warning and fail the checks below.
  game::SaveData d;
  d.Level = 3;
  d.Wave = 2;
  d.Coin = 1234;
  d.IsMusic = false;
  d.SkinSelected = TypeSkin::Green;
  d.DataSkins = {TypeSkin::Blue, TypeSkin::Green};
  d.DataWeapons = {TypeWeapon::Sword, TypeWeapon::Bow};
  d.WeaponSelected = TypeWeapon::Bow;
  // A member the record does not know tells whether the file was written again.
  Json j = Json::parse(d.ToText());
  j["Marker"] = 1;
  StoreRaw(j.dump());

  vd::LogCapture log;
  Start();
  EXPECT_EQ(Data().SaveData(), d);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning), 0);
  // This has to come before the session ends, because quitting writes the file anew.
  EXPECT_NE(ReadFile(SaveFile()).find("Marker"), std::string::npos) << "nothing saved at creation";
}

// Every moment at which the record reaches storage, and some at which it does not.
TEST_F(Progress, SaveTriggers) {
  struct Case {
    const char* what;
    std::function<void()> act;
    bool saved;
  };
  const Case cases[] = {
      {"frames alone", [this] { session->Runner().Frames(30); }, false},
      {"pause", [this] { session->GetEngine().SetPaused(true); }, true},
      {"resume", [this] { session->GetEngine().SetPaused(false); }, false},
      {"focus lost", [this] { session->GetEngine().SetFocused(false); }, true},
      {"focus gained", [this] { session->GetEngine().SetFocused(true); }, false},
      {"coins change", [] { game::DataManager::I()->COIN(game::DataManager::I()->COIN() + 5); }, true},
      {"level change", [] { game::DataManager::I()->LEVEL(1); }, true},
      {"quit", [this] { Quit(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(data.Path());
    Start();
    Data().SaveData().IsMusic = false;  // a change that saves nothing by itself
    Data().SaveData().DataSkins.push_back(TypeSkin::Ninja);
    c.act();
    auto stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(!stored->IsMusic, c.saved);
    EXPECT_EQ(std::count(stored->DataSkins.begin(), stored->DataSkins.end(), TypeSkin::Ninja), c.saved ? 1 : 0);
    Quit();
  }
}

TEST_F(Progress, CoinsAreStoredBeforeTheCoinEventAndLevelRaisesNone) {
  Start();
  int events = 0;
  int64_t seenInMemory = -1, seenStored = -1;
  auto id = game::EventManager::OnChangeCoin.Add([&] {
    ++events;
    seenInMemory = game::DataManager::I()->COIN();
    seenStored = Stored() ? Stored()->Coin : -1;
  });
  Data().COIN(250);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(seenInMemory, 250);
  EXPECT_EQ(seenStored, 250);
  Data().LEVEL(4);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(Stored()->Level, 4);
  game::EventManager::OnChangeCoin.Remove(id);
}

// An unlock alone waits in memory; paid with coins, it is stored with the payment.
TEST_F(Progress, UnlockReachesStorageOnlyWithTheNextSave) {
  Start();
  Data().COIN(5000);
  Quit();
  EXPECT_EQ(RunKilledChild([&] {
              Start();
              game::SkinConfig::I()->Get(TypeSkin::Ninja)->Unlock();
            }),
            0);
  Start();
  EXPECT_FALSE(game::SkinConfig::I()->Get(TypeSkin::Ninja)->IsUnlocked()) << "killed before any save";
  Quit();

  EXPECT_EQ(RunKilledChild([&] {
              Start();
              game::WeaponConfig::I()->Get(TypeWeapon::Spair)->Unlock();
              game::DataManager::I()->COIN(game::DataManager::I()->COIN() - 1000);
            }),
            0);
  Start();
  EXPECT_TRUE(game::WeaponConfig::I()->Get(TypeWeapon::Spair)->IsUnlocked());
  EXPECT_EQ(Data().COIN(), 4000);
}

// A kill inside a save leaves the old record or the new one, whole.
TEST_F(Progress, KillDuringASaveKeepsAWholeRecord) {
  struct Case {
    const char* point;
    int64_t coinsAfter;
  };
  const Case cases[] = {{"written", 10}, {"previous-linked", 10}, {"before-rename", 10}, {"renamed", 777}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    std::filesystem::remove_all(data.Path());
    Start();
    Data().COIN(10);
    Quit();
    std::string point = c.point;
    int code = RunKilledChild([&] {
      Start();
      vd::SetWriteCrashPoint([point](std::string_view p) {
        if (p == point) _exit(42);
      });
      game::DataManager::I()->COIN(777);
    });
    EXPECT_EQ(code, 42);
    vd::LogCapture log;
    Start();
    EXPECT_EQ(Data().COIN(), c.coinsAfter);
    EXPECT_EQ(log.Count(vd::LogLevel::Warning), 0);
    Quit();
  }
}

// What cannot be read is kept beside the store and the game goes on: from the previous copy
// when that one is good, else from a fresh record. Only text that is not a JSON object is
// unreadable; one line of the log says what happened.
TEST_F(Progress, UnreadableRecordsAreKeptAside) {
  game::SaveData good;
  good.Coin = 42;
  // A value 100,000 levels deep (about 200 KB): read whole and then named in a warning, it
  // ended every start.
  Json deepRecord = Json::parse(good.ToText());
  deepRecord["Coin"] = "@";
  std::string deep = deepRecord.dump();
  deep.replace(deep.find("\"@\""), 3, std::string(100'000, '[') + std::string(100'000, ']'));
  struct Case {
    const char* what;
    std::optional<std::string> current;
    std::optional<std::string> previous;
    int64_t coins;
    std::vector<std::string> kept;
    const char* says;
  };
  const Case cases[] = {
      {"garbage", "\x01garbage{{", std::nullopt, 0, {"\x01garbage{{"}, "starting from a fresh one"},
      {"empty file", "", std::nullopt, 0, {""}, "starting from a fresh one"},
      {"JSON that is not a record", "[1, 2, 3]", std::nullopt, 0, {"[1, 2, 3]"}, "starting from a fresh one"},
      {"a JSON text", "\"KEY\"", std::nullopt, 0, {"\"KEY\""}, "starting from a fresh one"},
      {"garbage over a good previous copy", "garbage", good.ToText(), 42, {"garbage"}, "using the previous copy"},
      {"nested too deep over a good previous copy",
       deep,
       good.ToText(),
       42,
       {deep},
       "unreadable (nested deeper than 128 levels)"},
      {"nested too deep alone", deep, std::nullopt, 0, {deep}, "starting from a fresh one"},
      {"an array over a good previous copy", "[]", good.ToText(), 42, {"[]"}, "using the previous copy"},
      {"both unreadable", "garbage", "more garbage", 0, {"garbage", "more garbage"}, "unreadable too"},
      {"only an unreadable previous copy",
       std::nullopt,
       "more garbage",
       0,
       {"more garbage"},
       "the save was missing; the previous copy was unreadable and was kept as"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(data.Path());
    if (c.current) StoreRaw(*c.current);
    if (c.previous) WriteFile(SaveFile().string() + ".prev", *c.previous);
    vd::LogCapture log;
    Start();
    EXPECT_EQ(Data().COIN(), c.coins);
    EXPECT_EQ(log.Count(vd::LogLevel::Warning, "kept as"), 1) << "one line tells the whole story";
    EXPECT_EQ(log.Count(vd::LogLevel::Warning, c.says), 1);
    std::vector<std::string> kept;
    for (auto& p : KeptAside()) kept.push_back(ReadFile(p));
    std::sort(kept.begin(), kept.end());
    auto expectedKept = c.kept;
    std::sort(expectedKept.begin(), expectedKept.end());
    EXPECT_EQ(kept, expectedKept);
    session->Runner().Frames(10);
    Data().COIN(Data().COIN() + 1);
    Restart();
    EXPECT_EQ(Data().COIN(), c.coins + 1) << "the game saves and loads normally afterwards";
    EXPECT_EQ(KeptAside().size(), c.kept.size()) << "kept files are never overwritten";
    Quit();
  }
}

TEST_F(Progress, TheLogSaysWhereTheUnreadableSaveWentAndThatThePreviousCopyServes) {
  game::SaveData good;
  good.Coin = 42;
  StoreRaw("garbage");
  WriteFile(SaveFile().string() + ".prev", good.ToText());
  vd::LogCapture log;
  Start();
  // The message goes on with a reason in the brackets, which this test leaves open; only the text
  // from "and was kept as" onward is compared. If no line matches, the text stays empty and the
  // check fails.
  const std::string expected = "the save was unreadable (";
  std::string line;
  for (auto& l : log.Lines()) {
    if (l.text.find(expected) != std::string::npos) line = l.text;
  }
  EXPECT_NE(line.find("and was kept as '" + SaveFile().string() + ".unreadable-1'; using the previous copy"),
            std::string::npos)
      << line;
}

// A record that reads as an object keeps every good field; a field of the wrong kind, or a
// number that does not fit it, takes the value of a new record, with a warning naming it.
// Alone, the repaired save is used; over a previous copy that reads whole, that copy is used
// and the damaged save kept aside, so that no repair costs what the previous copy still holds.
TEST_F(Progress, AFieldOfTheWrongKindIsRepairedOrThePreviousCopyServes) {
  game::SaveData stored;
  stored.Level = 2;
  stored.Wave = 1;
  stored.Coin = 321;
  stored.IsHapic = false;
  stored.IsMusic = false;
  stored.SkinSelected = TypeSkin::Green;
  stored.WeaponSelected = TypeWeapon::Bow;
  stored.DataSkins = {TypeSkin::Blue, TypeSkin::Green, TypeSkin::Cowboy};
  stored.DataWeapons = {TypeWeapon::Sword, TypeWeapon::Bow};
  game::SaveData older = stored;
  older.Coin = 5;
  struct Case {
    const char* what;
    const char* field;
    std::optional<std::string> value;             // as it stands in the file; none: the key is missing
    std::function<void(game::SaveData&)> expect;  // what changes from the stored record
  };
  const std::string hugeWhole = "1" + std::string(400, '0');
  const Case cases[] = {
      {"a text for a switch", "IsSound", R"("yes")", [](auto&) {}},
      {"a number for a switch", "IsMusic", "0", [](auto& d) { d.IsMusic = true; }},
      {"coins past any whole number", "Coin", "1e30", [](auto& d) { d.Coin = 0; }},
      {"coins too large to read", "Coin", "1e400", [](auto& d) { d.Coin = 0; }},
      {"coins of 401 digits", "Coin", hugeWhole, [](auto& d) { d.Coin = 0; }},
      {"coins past 64 bits", "Coin", "18446744073709551615", [](auto& d) { d.Coin = 0; }},
      {"coins as a text", "Coin", R"("many")", [](auto& d) { d.Coin = 0; }},
      {"no coins (a flipped bit in the key)", "Coin", std::nullopt, [](auto& d) { d.Coin = 0; }},
      {"a fraction of a level", "Level", "2.5",
       [](auto& d) {
         d.Level = 0;
         d.Wave = 0;  // level 0 has one wave
       }},
      {"a level past 32 bits", "Level", "4294967296",
       [](auto& d) {
         d.Level = 0;
         d.Wave = 0;
       }},
      {"a wave that is an object", "Wave", "{}", [](auto& d) { d.Wave = 0; }},
      {"a wave nested deep", "Wave", std::string(100, '[') + std::string(100, ']'), [](auto& d) { d.Wave = 0; }},
      {"no skin", "SkinSelected", "null", [](auto& d) { d.SkinSelected = TypeSkin::Blue; }},
      {"a switch for a weapon", "WeaponSelected", "true", [](auto& d) { d.WeaponSelected = TypeWeapon::Sword; }},
      {"one bad entry of a list", "DataSkins", R"([0, "x", 2, 5])", [](auto&) {}},
      {"a list entry too large to read", "DataWeapons",
       "[0, " + std::to_string(static_cast<int>(TypeWeapon::Bow)) + ", -1e400]", [](auto&) {}},
      {"a text for a list", "DataWeapons", R"("all")",
       [](auto& d) {
         d.DataWeapons = {TypeWeapon::Sword};   // the catalog adds the default again
         d.WeaponSelected = TypeWeapon::Sword;  // the bow is no longer owned
       }},
  };
  for (const Case& c : cases) {
    for (bool withPrevious : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (withPrevious ? ", over a whole previous copy" : ", alone"));
      std::filesystem::remove_all(data.Path());
      Json j = Json::parse(stored.ToText());
      std::string text;
      if (c.value) {
        j[c.field] = "@";
        text = j.dump();
        text.replace(text.find("\"@\""), 3, *c.value);
      } else {
        j.erase(c.field);
        text = j.dump();
      }
      if (withPrevious) WriteFile(SaveFile().string() + ".prev", older.ToText());
      StoreRaw(text);
      vd::LogCapture log;
      Start();
      game::SaveData expected = withPrevious ? older : stored;
      if (!withPrevious) c.expect(expected);
      EXPECT_EQ(Data().SaveData(), expected);
      EXPECT_GE(log.Count(vd::LogLevel::Warning, std::string("'") + c.field + "'") +
                    log.Count(vd::LogLevel::Warning, std::string("lacks ") + c.field),
                1)
          << "the warning names the field";
      if (withPrevious) {
        EXPECT_EQ(log.Count(vd::LogLevel::Warning, "kept as"), 1);
        EXPECT_EQ(log.Count(vd::LogLevel::Warning, "using the previous copy"), 1);
        ASSERT_EQ(KeptAside().size(), 1u);
        EXPECT_EQ(ReadFile(KeptAside()[0]), text) << "the damaged save is kept as it was";
      } else {
        EXPECT_EQ(log.Count(vd::LogLevel::Warning, "using the repaired save (there is no previous copy)"), 1);
        EXPECT_TRUE(KeptAside().empty());
      }
      Quit();
    }
  }
}

// The case found: one flipped bit in "Coin" would have cost the coins for good, the next save
// turning the repaired record into the previous copy too.
TEST_F(Progress, ADamagedKeyDoesNotCostTheCoinsOfThePreviousCopy) {
  Start();
  Data().COIN(12345);
  Data().Save();  // the previous copy holds the coins too
  Quit();
  std::string text = ReadFile(SaveFile());
  text.replace(text.find("\"Coin\""), 6, "\"Coio\"");
  StoreRaw(text);
  vd::LogCapture log;
  Start();
  EXPECT_EQ(Data().COIN(), 12345);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "lacks Coin"), 1);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "using the previous copy"), 1);
  Data().COIN(Data().COIN() + 5);
  Restart();
  EXPECT_EQ(Data().COIN(), 12350);
  Quit();

  // Each key that every record holds counts; a key the record does not know loses nothing.
  game::SaveData good;
  good.Coin = 77;
  for (const char* key : {"Level", "Wave", "Coin", "IsHapic", "IsSound", "IsMusic", "SkinSelected", "WeaponSelected",
                          "DataSkins", "DataWeapons"}) {
    SCOPED_TRACE(key);
    std::filesystem::remove_all(data.Path());
    game::SaveData current = good;
    current.Coin = 78;
    Json j = Json::parse(current.ToText());
    j.erase(key);
    j["Unknown"] = 1;
    WriteFile(SaveFile().string() + ".prev", good.ToText());
    StoreRaw(j.dump());
    Start();
    EXPECT_EQ(Data().COIN(), 77) << "the previous copy serves";
    Quit();
  }
}

// When the previous copy is no better, the repaired save serves, and the log says why.
TEST_F(Progress, TheRepairedSaveServesWhenThePreviousCopyIsNoBetter) {
  game::SaveData d;
  d.Coin = 10;
  Json damaged = Json::parse(d.ToText());
  damaged["IsSound"] = "yes";
  struct Case {
    const char* what;
    std::string previous;
    const char* says;
  };
  const Case cases[] = {
      {"damaged too", damaged.dump(), "the previous copy lost values too"},
      {"unreadable", "garbage", "the previous copy is unreadable"},
      {"not a record", "[1]", "the previous copy is unreadable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(data.Path());
    Json current = damaged;
    current["Coin"] = 11;
    StoreRaw(current.dump());
    WriteFile(SaveFile().string() + ".prev", c.previous);
    vd::LogCapture log;
    Start();
    EXPECT_EQ(Data().COIN(), 11);
    EXPECT_EQ(log.Count(vd::LogLevel::Warning, std::string("using the repaired save (") + c.says + ")"), 1);
    EXPECT_TRUE(KeptAside().empty());
    Quit();
  }
}

// A save killed half-way leaves temporary files; the next start removes them, and only them.
TEST_F(Progress, LeftoversOfAnInterruptedSaveAreRemovedAtTheNextStart) {
  struct Case {
    const char* point;
    const char* leftover;
  };
  const Case cases[] = {{"written", ".save.tmp"}, {"previous-linked", ".save.prev.tmp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    std::filesystem::remove_all(data.Path());
    Start();
    Data().COIN(10);
    Quit();
    std::string point = c.point;
    EXPECT_EQ(RunKilledChild([&] {
                Start();
                vd::SetWriteCrashPoint([point](std::string_view p) {
                  if (p == point) _exit(42);
                });
                game::DataManager::I()->COIN(777);
              }),
              42);
    const std::filesystem::path leftover = data.Path() / "saves" / (std::string("KEY_DATA_101") + c.leftover);
    ASSERT_TRUE(std::filesystem::exists(leftover)) << "the kill left " << leftover;
    WriteFile(data.Path() / "prefs.json.tmp", "{");
    WriteFile(data.Path() / "saves" / "notes.txt", "not ours");
    Start();
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "prefs.json.tmp"));
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "saves" / "notes.txt"));
    EXPECT_EQ(Data().COIN(), 10);
    Quit();
  }
}

// Every unreadable start keeps its copy, but only the newest few stay in the folder.
TEST_F(Progress, OnlyTheNewestUnreadableCopiesAreKept) {
  for (int i = 1; i <= 5; ++i) {
    // Replaces the good record that the previous round saved, so each start meets a new unreadable
    // text.
    StoreRaw("garbage " + std::to_string(i));
    Start();
    Quit();
  }
  std::vector<std::string> kept;
  for (auto& p : KeptAside()) kept.push_back(ReadFile(p));
  std::sort(kept.begin(), kept.end());
  // Five starts leave three copies: the first two have been dropped.
  EXPECT_EQ(kept, (std::vector<std::string>{"garbage 3", "garbage 4", "garbage 5"}));
  EXPECT_TRUE(std::filesystem::exists(SaveFile().string() + ".unreadable-5")) << "numbers go on from the highest";
}

// Out-of-range values of a readable record are repaired, each with a warning naming the field.
TEST_F(Progress, LoadedRecordIsBroughtIntoRange) {
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
    std::function<bool(const game::SaveData&)> check;
    const char* field;
  };
  // StandardCatalogs: levels 0..3 have 1..4 waves, entry 4 is a bonus level.
  const Case cases[] = {
      {"level below 0", [](Json& j) { j["Level"] = -3; }, [](auto& d) { return d.Level == 0; }, "Level"},
      {"level past the last level", [](Json& j) { j["Level"] = std::numeric_limits<int32_t>::max(); },
       [](auto& d) { return d.Level == game::kMaxLevel; }, "Level"},
      {"wave past the level's last",
       [](Json& j) {
         j["Level"] = 1;
         j["Wave"] = 7;
       },
       [](auto& d) { return d.Level == 1 && d.Wave == 1; }, "Wave"},
      {"wave below 0", [](Json& j) { j["Wave"] = -1; }, [](auto& d) { return d.Wave == 0; }, "Wave"},
      {"wave on a bonus level",
       [](Json& j) {
         j["Level"] = 4;
         j["Wave"] = 2;
       },
       [](auto& d) { return d.Level == 4 && d.Wave == 0; }, "Wave"},
      {"coins below 0", [](Json& j) { j["Coin"] = -5; }, [](auto& d) { return d.Coin == 0; }, "Coin"},
      {"unknown skin", [](Json& j) { j["SkinSelected"] = 99; },
       [](auto& d) { return d.SkinSelected == TypeSkin::Blue; }, "SkinSelected"},
      {"unknown weapon", [](Json& j) { j["WeaponSelected"] = -4; },
       [](auto& d) { return d.WeaponSelected == TypeWeapon::Sword; }, "WeaponSelected"},
      {"unknown and repeated owned skins",
       [](Json& j) {
         j["DataSkins"] = {2, 2, 55};
       },
       [](auto& d) {
         return d.DataSkins == std::vector<TypeSkin>{TypeSkin::Green, TypeSkin::Blue};
       },
       "DataSkins"},
      {"selected skin not owned", [](Json& j) { j["SkinSelected"] = 3; },
       [](auto& d) { return d.SkinSelected == TypeSkin::Blue; }, "selected skin"},
      {"selected weapon not owned", [](Json& j) { j["WeaponSelected"] = 1; },
       [](auto& d) { return d.WeaponSelected == TypeWeapon::Sword; }, "selected weapon"},
      {"missing fields",
       [](Json& j) {
         j.erase("IsSound");
         j.erase("DataWeapons");
       },
       [](auto& d) { return d.IsSound && d.DataWeapons == std::vector<TypeWeapon>{TypeWeapon::Sword}; },
       "lacks IsSound, DataWeapons"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(data.Path());
    Json j = Json::parse(game::SaveData{}.ToText());
    c.edit(j);
    StoreRaw(j.dump());
    vd::LogCapture log;
    Start();
    EXPECT_TRUE(c.check(Data().SaveData()));
    EXPECT_GE(log.Count(vd::LogLevel::Warning, c.field), 1);
    Quit();
  }
}

TEST_F(Progress, CoinsKeep64Bits) {
  // 2^53 + 1 is the first whole number that a double cannot hold, so a detour through floating
  // point would change it.
  for (int64_t coins : {int64_t{1} << 40, (int64_t{1} << 53) + 1, std::numeric_limits<int64_t>::max()}) {
    SCOPED_TRACE(coins);
    std::filesystem::remove_all(data.Path());
    Start();
    Data().COIN(coins);
    Restart();
    EXPECT_EQ(Data().COIN(), coins);
    // Looks for the plain digits, so an amount written with an exponent would fail even if it
    // loaded correctly.
    EXPECT_NE(ReadFile(SaveFile()).find(std::to_string(coins)), std::string::npos);
    Quit();
  }
}

TEST_F(Progress, DeleteDataRemovesTheStoredRecordOnly) {
  Start();
  Data().COIN(9);
  // Two saves have been made by now, yet after the deletion the store must give no record, not
  // even an older copy. Memory is untouched, so the next Save brings the 9 coins back.
  Data().DeleteData();
  EXPECT_FALSE(Stored());
  EXPECT_EQ(Data().COIN(), 9);
  Data().Save();
  ASSERT_TRUE(Stored());
  EXPECT_EQ(Stored()->Coin, 9);
}

// --- what a win is owed and the preference entries that ride with the record ---

// Both are optional: a record without them (every save before them) loads as owing nothing,
// with no note, and a record that does not use them is written as before.
TEST_F(Progress, TheOwedCoinsAndThePendingEntriesAreOptionalFields) {
  game::SaveData plain;
  plain.Level = 4;
  plain.Coin = 70;
  const Json written = Json::parse(plain.ToText());
  EXPECT_FALSE(written.contains("CoinOwed"));
  EXPECT_FALSE(written.contains("PendingPrefs"));

  game::SaveData read;
  game::SaveData::ReadNotes notes;
  std::string error;
  ASSERT_TRUE(game::SaveData::FromText(plain.ToText(), read, error, &notes));
  EXPECT_TRUE(notes.missing.empty()) << notes.missing.front();
  EXPECT_TRUE(notes.repaired.empty());
  EXPECT_EQ(read.CoinOwed, 0);
  EXPECT_TRUE(read.PendingPrefs.empty());

  game::SaveData full = plain;
  full.CoinOwed = 200;
  full.PendingPrefs = {{"CurrenRewardDay", 3}, {"DayClaimDailyReward", "2024-05-01 12:00:00"}};
  ASSERT_TRUE(game::SaveData::FromText(full.ToText(), read, error));
  EXPECT_EQ(read, full);

  // A value of the wrong kind loses that field (or entry) only, with a note naming it.
  struct Case {
    const char* what;
    const char* field;
    Json value;
    int64_t owed;
    game::PrefEntries pending;
  };
  const Case cases[] = {
      {"owed coins as a text", "CoinOwed", "some", 0, {}},
      {"owed coins as a fraction", "CoinOwed", 2.5, 0, {}},
      {"entries as a list", "PendingPrefs", Json::array({1}), 0, {}},
      {"one entry of another kind", "PendingPrefs", Json{{"a", 1}, {"b", 1.5}, {"c", "x"}}, 0, {{"a", 1}, {"c", "x"}}},
      {"an entry past 32 bits", "PendingPrefs", Json{{"a", int64_t{1} << 40}}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json j = written;
    j[c.field] = c.value;
    notes = {};
    ASSERT_TRUE(game::SaveData::FromJson(j, read, error, &notes));
    EXPECT_EQ(read.CoinOwed, c.owed);
    EXPECT_EQ(read.PendingPrefs, c.pending);
    ASSERT_EQ(notes.repaired.size(), 1u);
    EXPECT_NE(notes.repaired[0].find(c.field), std::string::npos) << notes.repaired[0];
    EXPECT_EQ(read.Coin, 70) << "the other fields are kept";
  }

  // Owing less than nothing is repaired to nothing.
  full.CoinOwed = -5;
  vd::LogCapture log;
  EXPECT_TRUE(game::RepairSaveData(full, "test"));
  EXPECT_EQ(full.CoinOwed, 0);
  EXPECT_EQ(log.Count(vd::LogLevel::Warning, "'CoinOwed'"), 1);
}

// A stop between the record's save and the preferences' left entries in the record only: the
// next start writes them into the preferences and the record lets go of them.
TEST_F(Progress, EntriesSavedWithTheRecordArePutIntoThePreferencesAtTheNextStart) {
  game::SaveData d;
  d.Level = 2;
  d.Coin = 150;
  d.PendingPrefs = {{"CurrenRewardDay", 1}, {"DayClaimDailyReward", "2024-05-01 12:00:00"}};
  StoreRecord(d);
  vd::LogCapture log;
  Start();
  vd::Preferences& prefs = session->GetEngine().Prefs();
  EXPECT_EQ(prefs.GetInt("CurrenRewardDay"), 1);
  EXPECT_EQ(prefs.GetString("DayClaimDailyReward"), "2024-05-01 12:00:00");
  EXPECT_TRUE(Data().SaveData().PendingPrefs.empty());
  EXPECT_TRUE(Stored()->PendingPrefs.empty());
  EXPECT_EQ(Stored()->Coin, 150);
  EXPECT_TRUE(log.Contains("put back"));
  Quit();
  // On disk, not only in memory.
  vd::Preferences reread(data.Path() / "prefs.json");
  EXPECT_EQ(reread.GetInt("CurrenRewardDay"), 1);
}

// One step for a grant: the coins and the entries are in the record and the preferences file
// when the call returns, and nothing is left pending.
TEST_F(Progress, AGrantSavesTheCoinsTheSettledDebtAndTheEntriesTogether) {
  Start();
  Data().SaveData().CoinOwed = 200;
  int events = 0;
  auto id = game::EventManager::OnChangeCoin.Add([&] { ++events; });
  EXPECT_TRUE(Data().GrantCoins(600, 200, {{"ButtonDayCountX", 4}}));
  game::EventManager::OnChangeCoin.Remove(id);
  EXPECT_EQ(events, 0) << "the caller shows the coins";
  EXPECT_EQ(Stored()->Coin, 600);
  EXPECT_EQ(Stored()->CoinOwed, 0);
  EXPECT_TRUE(Stored()->PendingPrefs.empty());
  EXPECT_EQ(vd::Preferences(data.Path() / "prefs.json").GetInt("ButtonDayCountX"), 4);
  // What is owed is paid once.
  Data().SaveData().CoinOwed = 150;
  EXPECT_EQ(Data().PayOwed(), 150);
  EXPECT_EQ(Data().PayOwed(), 0);
  EXPECT_EQ(Stored()->Coin, 750);
  EXPECT_EQ(Stored()->CoinOwed, 0);
}

}  // namespace
}  // namespace datatest
