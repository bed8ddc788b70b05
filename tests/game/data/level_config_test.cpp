/*
 * Checks the level catalog and the map catalog against content written for each test: which record
 * a level number leads to, when waves are shuffled, how the play list is built and how maps are
 * looked up. Most tests edit a set of catalogs, write it out and start a session, and only then
 * ask the catalog singleton. Content is read at the start, so a changed file or saved level takes
 * effect only after another start.
 */
#include "data_fixture.h"

#include "engine/core/log.h"
#include "game/data/level_config.h"
#include "game/data/map_config.h"
#include "engine/scene/world.h"
#include "game/gameflow/game_play_controller.h"
#include "engine/store/atomic_file.h"

#include <nlohmann/json.hpp>

namespace datatest {
namespace {

using game::LevelConfig;

// Helpers that compare the loaded list by record and by wave order, so the tests need not know how
// a record is stored.
class Levels : public DataTest {
 protected:
  // Gives all n entries the same value 1. They still load as separate records, which the index
  // checks depend on.
  void StartWithLevels(int n) {
    Catalogs c = StandardCatalogs();
    c.playList.assign(static_cast<size_t>(n), 1);
    Write(c);
    Start();
  }
  // Finds the record by address and returns its first position, or -1 for null or a record outside
  // the list. A record listed twice would always report the earlier position.
  int IndexOf(game::LevelInfoSO* record) {
    const auto& list = LevelConfig::I()->LevelInfoSOs();
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].Get() == record) return static_cast<int>(i);
    }
    return -1;
  }
  // Wave file names of every normal level, in their current order.
  std::vector<std::vector<std::string>> WaveOrders() {
    std::vector<std::vector<std::string>> out;
    for (auto& entry : LevelConfig::I()->LevelInfoSOs()) {
      std::vector<std::string> names;
      // A bonus record fails the cast and adds an empty list, so index i here stays index i of the
      // play list.
      if (auto* n = dynamic_cast<game::LevelInfoNormalSO*>(entry.Get())) {
        for (auto& w : n->WaveInfoSOs) names.push_back(w->Name());
      }
      out.push_back(names);
    }
    return out;
  }
};

// Levels past the end repeat the entries from position 10 on.
TEST_F(Levels, LevelIndexWrapsPastTheEndOfThePlayList) {
  // The expected entry is 10 + (level - 10) % (n - 10) from the end of the list on. With n = 30
  // the repeated part has 20 entries: level 49 gives 10 + 39 % 20 = 29 and level 50 gives 10 + 40
  // % 20 = 10. With n = 11 only entry 10 repeats.
  struct Case {
    int n;
    std::vector<std::pair<int, int>> levelToEntry;
  };
  const Case cases[] = {
      {30, {{0, 0}, {9, 9}, {10, 10}, {29, 29}, {30, 10}, {31, 11}, {49, 29}, {50, 10}, {1000009, 29}}},
      {11, {{10, 10}, {11, 10}, {99, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n = " << c.n);
    StartWithLevels(c.n);
    for (auto [level, entry] : c.levelToEntry) EXPECT_EQ(IndexOf(LevelConfig::I()->Get(level)), entry) << level;
    Quit();
  }
}

// Indexes the wrap cannot serve get a record and a warning instead of a modulo by zero or a
// read before the list.
TEST_F(Levels, IndexesOutsideThePlayListAreAnsweredSafely) {
  struct Case {
    int n;
    int level;
    int entry;  // -1: none
  };
  // With 10 entries or fewer nothing is left to repeat, so a level past the end gets the last
  // entry: 9 of 10, 3 of 4. A negative level gets the first entry, down to the smallest int,
  // written as a subtraction because 2147483648 does not fit an int. An empty list gives null.
  const Case cases[] = {{10, 10, 9}, {10, 57, 9}, {4, 4, 3}, {12, -1, 0}, {12, -2147483647 - 1, 0}, {0, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n = " << c.n << ", level " << c.level);
    StartWithLevels(c.n);
    // Opened after the start, so that only messages from Get are counted.
    vd::LogCapture log;
    game::LevelInfoSO* got = LevelConfig::I()->Get(c.level);
    if (c.entry < 0) {
      EXPECT_EQ(got, nullptr);
    } else {
      EXPECT_EQ(IndexOf(got), c.entry);
    }
    // Exactly one message per lookup; the test accepts either level of severity.
    EXPECT_EQ(log.Count(vd::LogLevel::Warning) + log.Count(vd::LogLevel::Error), 1);
    Quit();
  }
}

// A level record that lacks the saved wave is named with its file and field when the
// gameplay controller sets the wave up.
TEST_F(Levels, ALevelWithoutTheSavedWaveIsNamedWithItsFile) {
  Catalogs c = StandardCatalogs();
  // A number in the play list is the count of waves of that level, so level 0 has none and level 1
  // has two.
  c.playList = {0, 2};
  Write(c);
  Start();
  auto* controller = vd::CreateObject("Controller")->AddComponent<game::GamePlayController>();
  struct Case {
    int level, wave;
    const char* error;  // empty: none
  };
  const Case cases[] = {
      {0, 0, "level 0 has no wave 0 (assets/lv/L0.json: field 'WaveInfoSOs' lists 0 waves)"},
      {1, 1, ""},
      {1, 0, ""},
  };
  for (const Case& k : cases) {
    // Init reads the level and wave from the save, so both are set before it. The same controller
    // serves all the cases, and a good case after the bad one shows that the error does not stick.
    Data().SaveData().Level = k.level;
    Data().SaveData().Wave = k.wave;
    vd::LogCapture log;
    controller->Init();
    EXPECT_EQ(log.Count(vd::LogLevel::Error), *k.error ? 1 : 0) << k.level << "/" << k.wave;
    if (*k.error) {
      EXPECT_TRUE(log.Contains(k.error)) << k.error;
    }
  }
}

TEST_F(Levels, WavesAreShuffledOnlyOncePastTheEnd) {
  Catalogs c = StandardCatalogs();  // 12 entries, normal levels of 1 to 4 waves
  c.playList = {4, 4, 3, 4, kBonus, 4, 3, 4, 4, kBonus, 4, 4};
  Write(c);
  Start();
  // The authored order, taken before any level past the end is saved, is the baseline for all
  // cases.
  const auto authored = WaveOrders();
  struct Case {
    int level;
    bool shuffled;
  };
  // The list has 12 entries, with indexes 0 to 11. A saved level of 12 is already past the last
  // index but still keeps the authored order; 13 is shuffled.
  const Case cases[] = {{12, false}, {13, true}, {500, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "saved level " << k.level);
    Data().LEVEL(k.level);
    // The shuffle happens at the start, so the level must be saved first. The level also serves as
    // the seed, which makes each case repeatable.
    Restart(static_cast<unsigned>(k.level));
    auto now = WaveOrders();
    int changed = 0;
    for (size_t i = 0; i < now.size(); ++i) {
      // Sorted copies must match, so a shuffle may reorder the waves of a level but not lose,
      // double or move one to another level.
      auto sortedNow = now[i], sortedAuthored = authored[i];
      std::sort(sortedNow.begin(), sortedNow.end());
      std::sort(sortedAuthored.begin(), sortedAuthored.end());
      EXPECT_EQ(sortedNow, sortedAuthored) << "level " << i << " keeps its waves";
      changed += now[i] != authored[i];
    }
    if (k.shuffled) {
      // A fair shuffle leaves 3 waves in place one time in 6 and 4 waves one time in 24, so not
      // all ten levels can be required to change.
      EXPECT_GT(changed, 2) << "ten normal levels of 3 or 4 waves: some change order";
    } else {
      EXPECT_EQ(changed, 0);
    }
  }
}

// A duplicate catalog destroys itself at creation and must not shuffle the shared waves a
// second time: with one seed, one catalog and two give the same order.
TEST_F(Levels, ADuplicateCatalogDoesNotShuffleAgain) {
  Catalogs c = StandardCatalogs();
  c.playList = {4, 4, 3, 4, kBonus, 4, 3, 4, 4, kBonus, 4, 4};
  Write(c);
  Start();
  Data().LEVEL(40);
  Restart(7);
  const auto once = WaveOrders();
  Quit();
  auto scene = nlohmann::json::parse(*vd::ReadWholeFile(content.Path() / "scenes/Managers.json"));
  nlohmann::json copy = scene["objects"][0];
  // The copy is only a duplicate catalog if the first object holds the catalog, so the test stops
  // here if the scene is laid out differently.
  ASSERT_EQ(copy["components"][0]["type"], "LevelConfig");
  copy["id"] = "levels-again";
  scene["objects"].push_back(copy);
  content.Write("scenes/Managers.json", scene.dump());
  // The same seed as the reference run: a second shuffle of the shared waves would leave another
  // order.
  Start(7);
  EXPECT_EQ(vd::FindAllByType<LevelConfig>().size(), 1u);
  EXPECT_EQ(WaveOrders(), once);
}

// Bonus positions are indexes 4, 9, 14 and so on. Twelve normals and the bonuses at 4 and 9 fill
// indexes 0 to 13, so a third bonus closes the list at 14; with three normals the list ends before
// index 4 and gets none.
TEST_F(Levels, BuilderPutsTheBonusAtEveryFifthPositionTheLastIncluded) {
  struct Case {
    int normals;
    std::string expected;
  };
  // A list that ends one short of a bonus position ends with the bonus, so that the repeated
  // part keeps a bonus at every fifth level.
  const Case cases[] = {
      {3, "N0 N1 N2"},
      {4, "N0 N1 N2 N3 B"},
      {5, "N0 N1 N2 N3 B N4"},
      {12, "N0 N1 N2 N3 B N4 N5 N6 N7 B N8 N9 N10 N11 B"},
      {13, "N0 N1 N2 N3 B N4 N5 N6 N7 B N8 N9 N10 N11 B N12"},
  };
  content.Write("assets/b/B.json", R"({"type": "LevelInfoBonusSO"})");
  for (const Case& c : cases) {
    nlohmann::json normals = nlohmann::json::array();
    for (int i = 0; i < c.normals; ++i) {
      std::string path = "assets/b/N" + std::to_string(i) + ".json";
      content.Write(path, R"({"type": "LevelInfoNormalSO"})");
      normals.push_back(path);
    }
    nlohmann::json comp = {{"type", "LevelConfig"}, {"_levelBonus", "assets/b/B.json"}, {"_levelNormals", normals}};
    nlohmann::json obj = {{"id", "levels"}, {"components", nlohmann::json::array({comp})}};
    content.Write("scenes/Builder.json", nlohmann::json{{"objects", nlohmann::json::array({obj})}}.dump());
    session = std::make_unique<Session>(data.Path(), content.Path());
    ASSERT_TRUE(session->Load("Builder"));
    LevelConfig::I()->GenFinalLevelConfig();
    std::string got;
    // The records carry no name in their JSON, so the names compared here come from the file
    // names.
    for (auto& e : LevelConfig::I()->LevelInfoSOs()) got += (got.empty() ? "" : " ") + e->Name();
    EXPECT_EQ(got, c.expected);
    Quit();
  }
}

TEST_F(Levels, MapCatalogLooksUpScenesAndIcons) {
  content.Write("assets/m/icon.json", R"({"type": "LevelInfoBonusSO"})");  // any asset stands in for an image
  // Keys and values are paired by position. Forest_Summer occurs twice, with A and C, and the icon
  // table has two keys but one value, which leaves Forest_Winter without a partner.
  content.Write("scenes/Maps.json", R"({"objects": [{"id": "maps", "components": [{"type": "MapConfig",
    "_dict": {"keyData": ["Forest_Summer", "Desert", "Forest_Summer"], "valueData": ["A", "B", "C"]},
    "_dictIconMap": {"keyData": ["Desert", "Forest_Winter"], "valueData": ["assets/m/icon.json"]}}]}]})");
  session = std::make_unique<Session>(data.Path(), content.Path());
  ASSERT_TRUE(session->Load("Maps"));

  game::MapConfig* maps = game::MapConfig::I();
  ASSERT_NE(maps, nullptr);
  EXPECT_EQ(maps->Get(game::TypeMap::Forest_Summer).sceneName, "C") << "the last duplicate wins";
  EXPECT_EQ(maps->Get(game::TypeMap::Desert).sceneName, "B");
  ASSERT_NE(maps->GetIcon(game::TypeMap::Desert), nullptr);
  EXPECT_EQ(maps->GetIcon(game::TypeMap::Desert)->Path(), "assets/m/icon.json");

  vd::LogCapture log;
  EXPECT_FALSE(maps->Get(game::TypeMap::Forest_Winter).IsSet());
  EXPECT_EQ(maps->GetIcon(game::TypeMap::Forest_Winter), nullptr) << "unpaired keys are dropped";
  // One error from Get and one from GetIcon, each naming the missing map.
  EXPECT_EQ(log.Count(vd::LogLevel::Error, "Forest_Winter"), 2);
}

}  // namespace
}  // namespace datatest
