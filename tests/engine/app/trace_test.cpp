// The run's trace: the lines a run writes for scene operations, active-scene changes, time-scale
// changes, bodies switched to dynamic and traced objects, read back from the file while the
// engine still runs (each line is flushed as it happens).
#include "engine/core/trace.h"

#include "fixtures/engine_fixture.h"
#include "fixtures/physics_scenes.h"

#include "engine/app/engine.h"
#include "engine/asset/asset_store.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using Json = nlohmann::json;

// Opens a trace in a temporary folder and hands it to the engine, which owns it from then on. The
// tests drive the engine and then read the same file back, as parsed objects through Lines() or as
// short words through Events().
class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto trace = vd::TraceLog::Open(file, error);
    ASSERT_TRUE(trace) << error;
    f.GetEngine().SetTrace(std::move(trace));
  }

  // Every line so far; each must be one JSON object with the frame and both times first.
  std::vector<Json> Lines() {
    // The file is read from its start on each call, so an index into the result counts from the
    // beginning of the run and not from the previous call.
    std::vector<Json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      // With exceptions switched off, a broken line parses to a discarded value, which is no
      // object. It is then reported with its text instead of ending the test by a throw.
      Json j = Json::parse(line, nullptr, false);
      EXPECT_TRUE(j.is_object()) << line;
      // The expectation above does not leave the loop, so the line has to be skipped here before
      // its keys are looked up.
      if (!j.is_object()) continue;
      EXPECT_TRUE(j["frame"].is_number_unsigned() && j["real"].is_number() && j["game"].is_number()) << line;
      // The order of keys is checked on the raw text, since the parsed object keeps its keys
      // sorted and no longer shows how they were written.
      EXPECT_EQ(line.rfind(R"({"frame":)", 0), 0u) << line;
      out.push_back(j);
    }
    return out;
  }

  // The lines as short words, for comparing whole sequences.
  std::vector<std::string> Events(const std::vector<std::string>& only = {}) {
    // An empty filter lets all events through. The words follow the order of the file, for example
    // "scene_completed load Menu ok" or "time_scale 1 -> 0.125".
    std::vector<std::string> out;
    for (const Json& j : Lines()) {
      const std::string e = j["event"];
      if (!only.empty() && std::find(only.begin(), only.end(), e) == only.end()) continue;
      std::string s = e;
      // A scene may be null, as when the last one is unloaded, and asking a null value for a
      // string would throw.
      auto text = [](const Json& v) { return v.is_null() ? std::string("null") : v.get<std::string>(); };
      if (e == "scene_requested") s += " " + text(j["op"]) + " " + text(j["scene"]);
      if (e == "scene_completed") {
        s += " " + text(j["op"]) + " " + text(j["scene"]) +
             (j["ok"].get<bool>() ? " ok" : " failed: " + text(j["error"]));
      }
      if (e == "scene_unloaded") s += " " + text(j["scene"]);
      if (e == "active_scene") s += " " + text(j["from"]) + " -> " + text(j["to"]);
      if (e == "time_scale") s += fmt::format(" {} -> {}", j["from"].get<double>(), j["to"].get<double>());
      if (e == "bodies_to_dynamic") s += fmt::format(" {}", j["count"].get<int>());
      if (e == "activated" || e == "deactivated") s += " " + text(j["object"]) + " in " + text(j["scene"]);
      out.push_back(s);
    }
    return out;
  }

  // Gives the first object of that name, or null if there is none, so names have to be unique
  // within a test. Inactive objects are searched too: Hidden is found while it is still switched
  // off.
  vd::SceneObject* Find(const std::string& name) {
    for (auto* o : f.GetEngine().Objects().AllObjects()) {
      if (o->Name() == name) return o;
    }
    return nullptr;
  }

  fixtures::EngineFixture f;
  fixtures::TempDir dir{"trace"};
  // Has to stay below the folder member, because members are initialised in the order of their
  // declaration and this path is built from that folder.
  std::filesystem::path file = dir.Path() / "run.trace.jsonl";
};

// Loading this scene reports only Panel and Inner. Hidden is marked but starts inactive, while
// Quiet and Other are active but not marked.
const char* kMenu = R"({"objects": [
  {"id": "panel", "name": "Panel", "trace": true, "children": [
    {"id": "inner", "name": "Inner", "trace": true},
    {"id": "quiet", "name": "Quiet"}
  ]},
  {"id": "hidden", "name": "Hidden", "trace": true, "active": false},
  {"id": "other", "name": "Other"}
]})";

// Broken names a component type that does not exist, so its load fails while the two loads before
// it succeed. The failure still ends in a scene_completed line, as does the unload of a scene that
// was never loaded.
TEST_F(TraceTest, ScenesAreTracedFromRequestToUnloadWithTheActiveScene) {
  f.WriteScene("Menu", kMenu);
  f.WriteScene("Level", R"({"objects": [{"id": "x", "name": "X"}]})");
  f.WriteScene("Broken", R"({"objects": [{"id": "x", "components": [{"type": "NoSuchType"}]}]})");
  auto& scenes = f.GetEngine().Scenes();
  scenes.LoadAsync("Menu");
  scenes.LoadAsync("Level");
  scenes.LoadAsync("Broken");
  // Loads complete one per frame in the order of their requests, so three of them need at least
  // three frames.
  f.Frames(4);
  // The scene has to be loaded by now, since it is looked up by name among the loaded ones.
  scenes.SetActiveScene(scenes.FindScene("Level"));
  // In the expected lines the unload reports Inner before its parent Panel, the reverse of the
  // order in which the load activated them. The unload of Nowhere gets its request line first and
  // its failure only with its completion.
  scenes.UnloadAsync("Menu");
  scenes.UnloadAsync("Nowhere");
  f.Frames(3);
  std::vector<std::string> events = Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events, (std::vector<std::string>{
                        "scene_requested load Menu",
                        "scene_requested load Level",
                        "scene_requested load Broken",
                        "active_scene Untitled -> Menu",
                        "activated Panel in Menu",
                        "activated Inner in Menu",
                        "scene_completed load Menu ok",
                        "scene_completed load Level ok",
                        events[8],  // the loader's own words, checked below
                        "active_scene Menu -> Level",
                        "scene_requested unload Menu",
                        "scene_requested unload Nowhere",
                        "deactivated Inner in Menu",
                        "deactivated Panel in Menu",
                        "scene_unloaded Menu",
                        "scene_completed unload Menu ok",
                        "scene_completed unload Nowhere failed: scene 'Nowhere' is not loaded",
                    }));
  // The list above compares this entry with itself, so only here is its text tested. It has to
  // begin with the path of the scene file; what the loader says after that is left open.
  EXPECT_EQ(events[8].rfind("scene_completed load Broken failed: scenes/Broken.json: ", 0), 0u) << events[8];
  // Requests come before the first frame; each completion in a frame of its own.
  std::vector<Json> lines = Lines();
  // Three requests, one change of the active scene and two activations fill indices 0 to 5, so 6,
  // 7 and 8 are the completions of Menu, Level and Broken.
  EXPECT_EQ(lines[0]["frame"], 0);
  EXPECT_EQ(lines[6]["frame"], 1);
  EXPECT_EQ(lines[7]["frame"], 2);
  EXPECT_EQ(lines[8]["frame"], 3);
}

// Loading B while A is active writes no active_scene line, as A stays active. Unloading A hands
// the role to B, and unloading B leaves no scene to take it, which is written as null.
TEST_F(TraceTest, TheActiveSceneMovesOnWhenItIsUnloaded) {
  f.WriteScene("A", R"({"objects": []})");
  f.WriteScene("B", R"({"objects": []})");
  ASSERT_TRUE(f.LoadScene("A"));
  ASSERT_TRUE(f.LoadScene("B"));
  f.GetEngine().Scenes().UnloadAsync("A");
  f.Frames(2);
  f.GetEngine().Scenes().UnloadAsync("B");
  f.Frames(2);
  EXPECT_EQ(Events({"active_scene"}),
            (std::vector<std::string>{"active_scene Untitled -> A", "active_scene A -> B", "active_scene B -> null"}));
}

// Only marked objects are reported, each time they become active or inactive in hierarchy:
// through themselves, through a parent, made from a prefab and destroyed.
TEST_F(TraceTest, TracedObjectsAreReportedWhenTheyComeAndGo) {
  f.WriteScene("Menu", kMenu);
  f.WriteContent("prefabs/Popup.json", R"({"root": {"id": "p", "name": "Popup", "trace": true}})");
  ASSERT_TRUE(f.LoadScene("Menu"));
  Find("Hidden")->SetActive(true);
  Find("Panel")->SetActive(false);  // its traced child goes with it
  Find("Quiet")->SetActive(false);
  Find("Other")->SetActive(false);
  // Inner was only inactive through its parent and kept its own active flag, so it comes back
  // together with Panel and gets a line too.
  Find("Panel")->SetActive(true);
  Find("Inner")->SetActive(false);
  Find("Inner")->SetActive(false);  // no change, no line
  auto* prefab = f.GetEngine().Assets().Load<vd::Prefab>("prefabs/Popup.json");
  ASSERT_TRUE(prefab);
  vd::SceneObject* popup = vd::Instantiate(*prefab);
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->Traced());
  vd::Destroy(popup);
  // Nine lines so far: two from the load, one for Hidden, two for Panel and Inner going, two for
  // their return, one for Inner alone and one for the popup. The popup's deactivation is the tenth
  // and appears only after the next frame.
  EXPECT_EQ(Events({"activated", "deactivated"}).size(), 9u) << "the destroy waits for the end of the frame";
  f.Frames(1);
  EXPECT_EQ(Events({"activated", "deactivated"}), (std::vector<std::string>{
                                                      "activated Panel in Menu",
                                                      "activated Inner in Menu",
                                                      "activated Hidden in Menu",
                                                      "deactivated Panel in Menu",
                                                      "deactivated Inner in Menu",
                                                      "activated Panel in Menu",
                                                      "activated Inner in Menu",
                                                      "deactivated Inner in Menu",
                                                      "activated Popup in Menu",
                                                      "deactivated Popup in Menu",
                                                  }));
}

// A line is written when the value really changes, and it holds the value in force afterwards, not
// the one asked for: -3 is reported as 0.
TEST_F(TraceTest, TimeScaleChangesAreTracedWithTheOldAndNewValue) {
  f.Frames(1);
  vd::Time::SetScale(0.125f);
  vd::Time::SetScale(0.125f);  // the same value: nothing to report
  f.Frames(2);
  vd::Time::SetScale(-3);  // refused below zero: it stops the clock
  vd::Time::SetScale(1);
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"time_scale 1 -> 0.125", "time_scale 0.125 -> 0", "time_scale 0 -> 1"}));
  std::vector<Json> lines = Lines();
  // The changes are made between frames, so a line carries the number of the last frame that ran:
  // one before the first change, and 1 + 2 = 3 before the second.
  EXPECT_EQ(lines[0]["frame"], 1);
  EXPECT_EQ(lines[1]["frame"], 3);
  // One frame at scale 1 and two at 0.125 give 1/60 + 2 * 0.125/60, about 0.0208 s of game time,
  // while real time has moved on by 3/60 = 0.05 s.
  EXPECT_NEAR(lines[1]["game"].get<double>(), 1.0 / 60 + 2 * 0.125 / 60, 1e-4) << "game time runs slower";
  EXPECT_NEAR(lines[1]["real"].get<double>(), 3.0 / 60, 1e-4);
}

// The count of one step's switches, in the step that applied them, and no line for steps
// without any.
TEST_F(TraceTest, BodiesSwitchedToDynamicAreCountedPerStep) {
  std::vector<vd::SceneObject*> cubes;
  for (int i = 0; i < 5; ++i) {
    fixtures::ShapeDef d;
    d.name = fmt::format("cube{}", i);
    d.motion = fixtures::Motion::Kinematic;
    d.position = {static_cast<float>(i) * 2, 1, 0};
    cubes.push_back(fixtures::MakeShape(d));
  }
  // The bodies first run as kinematic for a few steps, so that the later calls are switches of
  // existing bodies and not part of their creation.
  f.Runner().Frames(3, 0.02);
  for (int i = 0; i < 3; ++i) cubes[static_cast<size_t>(i)]->GetComponent<vd::RigidBody>()->SetKinematic(false);
  cubes[3]->GetComponent<vd::RigidBody>()->SetKinematic(true);  // already kinematic
  f.Runner().Frames(1, 0.02);
  auto* world = f.GetEngine().Module<vd::PhysicsWorld>();
  EXPECT_EQ(world->GetStats().switchedToDynamic, 3);
  f.Runner().Frames(2, 0.02);
  // The statistic belongs to the latest step and does not add up, so it is back at 0 once steps
  // without a switch have run.
  EXPECT_EQ(world->GetStats().switchedToDynamic, 0);
  // A switch back and forth in one step is no switch; a new layer rebuilds the body and still counts.
  cubes[3]->GetComponent<vd::RigidBody>()->SetKinematic(false);
  cubes[3]->GetComponent<vd::RigidBody>()->SetKinematic(true);
  cubes[4]->SetLayer(fixtures::kVoxelLayer);
  cubes[4]->GetComponent<vd::RigidBody>()->SetKinematic(false);
  cubes[0]->GetComponent<vd::RigidBody>()->SetKinematic(true);  // to kinematic: not counted
  // Of the three cubes touched since the last step only cube4 counts: cube3 ends as it began and
  // cube0 goes the other way.
  f.Runner().Frames(1, 0.02);
  std::vector<Json> lines = Lines();
  ASSERT_EQ(Events(), (std::vector<std::string>{"bodies_to_dynamic 3", "bodies_to_dynamic 1"}));
  // Switches are applied in the step after the call: three frames had run, so the first line is
  // from frame 4. Two quiet frames follow, and the second line is from frame 7.
  EXPECT_EQ(lines[0]["frame"], 4);
  EXPECT_EQ(lines[1]["frame"], 7);
}

// Quotes, a backslash and a tab have to be escaped in the file, or the line would not parse or
// would give back another text.
TEST_F(TraceTest, NamesAreWrittenAsJsonTexts) {
  f.WriteScene("Odd \"name\"", R"({"objects": [{"id": "o", "name": "tab\there \\ \"quoted\"", "trace": true}]})");
  ASSERT_TRUE(f.LoadScene("Odd \"name\""));
  std::vector<Json> lines = Lines();
  // The load writes the request, the active-scene change, the activation and the completion, so
  // index 2 is the line that names the object.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["scene"], "Odd \"name\"");
  EXPECT_EQ(lines[2]["object"], "tab\there \\ \"quoted\"");
}

TEST(TraceOpen, AFileThatCannotBeMadeIsRefusedWithTheReason) {
  std::string error;
  // Missing parent folders are not created. The result is empty and the message joins the path
  // with the system's reason.
  EXPECT_FALSE(vd::TraceLog::Open("/no/such/folder/run.jsonl", error));
  EXPECT_EQ(error, "'/no/such/folder/run.jsonl' cannot be written: No such file or directory");
}

}  // namespace
