// The developers' Log front: its three levels, the condition forms, and the two formats that
// name the component or data asset a message comes from.
#include "engine/core/log.h"
#include "fixtures/engine_fixture.h"
#include "game/core/particle_pool.h"
#include "game/tools/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using game::Log;
using game::LogLevel;

// A text never stands in for a condition, and an engine object is never a format argument.
template <class A, class B>
concept CanWarn = requires(A a, B b) {
  // The call is only checked for whether it compiles and is never run, so a refused pair of
  // argument types makes the concept false instead of breaking the build.
  Log::Warning(a, b);
};
template <class A, class B>
concept CanErr = requires(A a, B b) {
  Log::Error(a, b);
};
// A text pointer converts to bool by the language's own rules, so without this refusal a call with
// two texts could land in the condition form, count as true and write nothing.
static_assert(!CanWarn<const char*, const char*>);
static_assert(!CanErr<const char*, std::string>);
// An int would also convert to bool, so the condition has to be a real bool and not merely
// something convertible to one.
static_assert(!CanWarn<int, const char*>);
// The accepted case shows that the concept can be true at all; without it the refusals above would
// also hold for a concept that nothing satisfies.
static_assert(CanWarn<bool, const char*>);

// Gives each test one object, its transform in the role of the component, and one asset. Their
// names, Crate and SparkPool, come back in the expected texts, so renaming them here means
// changing those strings too.
class LogFront : public ::testing::Test {
 protected:
  void SetUp() override {
    object = vd::CreateObject("Crate");
    component = &object->GetTransform();
    asset = f.GetEngine().Assets().Create<game::ParticlePoolSO>("SparkPool");
  }
  // The active level is static and shared by all tests in the process. TearDown also runs after a
  // failed ASSERT, so a test that lowered the level cannot silence the ones after it.
  void TearDown() override { Log::logLevel = LogLevel::DEBUG; }

  // Constructed before SetUp runs, which needs its engine to create the asset. The three pointers
  // below do not own what they point at.
  fixtures::EngineFixture f;
  vd::SceneObject* object = nullptr;
  vd::Component* component = nullptr;
  game::ParticlePoolSO* asset = nullptr;
};

TEST(LogFrontLevels, EachLevelTestFollowsTheActiveLevel) {
  struct Row {
    LogLevel level;
    bool debug, warning, error;
  };
  // A level test is true when its own number is not above the active one: at WARNING (1), error
  // (0) and warning (1) pass while debug (2) does not.
  for (const Row& r : {Row{LogLevel::ERROR, false, false, true}, Row{LogLevel::WARNING, false, true, true},
                       Row{LogLevel::DEBUG, true, true, true}}) {
    Log::logLevel = r.level;
    EXPECT_EQ(Log::IsDebug(), r.debug) << static_cast<int>(r.level);
    EXPECT_EQ(Log::IsWarning(), r.warning) << static_cast<int>(r.level);
    EXPECT_EQ(Log::IsError(), r.error) << static_cast<int>(r.level);
  }
  // A plain TEST has no fixture to restore the level, so it is put back by hand. The checks in the
  // loop are EXPECTs, which do not leave the function, so this line is reached even when they
  // fail.
  Log::logLevel = LogLevel::DEBUG;
  EXPECT_EQ(static_cast<int>(LogLevel::ERROR), 0);
  EXPECT_EQ(static_cast<int>(LogLevel::WARNING), 1);
  EXPECT_EQ(static_cast<int>(LogLevel::DEBUG), 2);
}

// Every form: one entry of the right severity and text, pointing at the right object, or none.
TEST_F(LogFront, EveryFormWritesAtMostOneEntryOfItsSeverity) {
  // The two formats end the message with a period and put the origin on a second line, so "m"
  // becomes "m." followed by the names.
  const std::string mono = "m.\nComponent [Transform], Object [Crate]";
  const std::string mono3 = "n=3.\nComponent [Transform], Object [Crate]";
  const std::string scriptable = "m.\nDataAsset [ParticlePoolSO], asset [SparkPool]";
  const std::string scriptable3 = "n=3.\nDataAsset [ParticlePoolSO], asset [SparkPool]";
  // Entries carry an id and not a pointer. The component forms are expected to carry the id of the
  // component's object, which is why no separate component id is taken.
  const int objectId = object->InstanceId();
  const int assetId = asset->InstanceId();
  // One call and what it must leave behind. The form is only printed on failure, and a context of
  // 0 stands for an entry that points at no object.
  struct Row {
    const char* form;
    std::function<void()> write;
    std::optional<vd::LogLevel> level;  // none: nothing written
    std::string text;
    int context;
  };
  // The rows only hold the calls; nothing is written until the loop runs them. The condition
  // states what should be true, so a true row expects silence and a false row expects an entry.
  const std::vector<Row> rows = {
      {"Info(message)", [] { Log::Info("m"); }, vd::LogLevel::Info, "m", 0},
      {"Info(message, context)", [&] { Log::Info("m", object); }, vd::LogLevel::Info, "m", objectId},
      {"Info(format, args)", [] { Log::Info("n={}", 3); }, vd::LogLevel::Info, "n=3", 0},
      {"Info(context, format, args)", [&] { Log::Info(object, "n={}", 3); }, vd::LogLevel::Info, "n=3", objectId},
      {"Info(component, message)", [&] { Log::Info(component, "m"); }, vd::LogLevel::Info, mono, objectId},
      {"Info(component, format, args)", [&] { Log::Info(component, "n={}", 3); }, vd::LogLevel::Info, mono3, objectId},
      {"Info(asset, message)", [&] { Log::Info(asset, "m"); }, vd::LogLevel::Info, scriptable, assetId},
      {"Info(asset, format, args)", [&] { Log::Info(asset, "n={}", 3); }, vd::LogLevel::Info, scriptable3, assetId},

      {"Warning(message)", [] { Log::Warning("x"); }, vd::LogLevel::Warning, "x", 0},
      {"Warning(true, message)", [] { Log::Warning(true, "x"); }, std::nullopt, "", 0},
      {"Warning(false, message)", [] { Log::Warning(false, "x"); }, vd::LogLevel::Warning, "x", 0},
      {"Warning(false, message, context)", [&] { Log::Warning(false, "m", object); }, vd::LogLevel::Warning, "m",
       objectId},
      {"Warning(true, message, context)", [&] { Log::Warning(true, "m", object); }, std::nullopt, "", 0},
      {"Warning(false, format, args)", [] { Log::Warning(false, "n={}", 3); }, vd::LogLevel::Warning, "n=3", 0},
      {"Warning(true, format, args)", [] { Log::Warning(true, "n={}", 3); }, std::nullopt, "", 0},
      {"Warning(false, context, format, args)", [&] { Log::Warning(false, object, "n={}", 3); }, vd::LogLevel::Warning,
       "n=3", objectId},
      {"Warning(false, component, message)", [&] { Log::Warning(false, component, "m"); }, vd::LogLevel::Warning, mono,
       objectId},
      {"Warning(true, component, message)", [&] { Log::Warning(true, component, "m"); }, std::nullopt, "", 0},
      {"Warning(false, component, format, args)", [&] { Log::Warning(false, component, "n={}", 3); },
       vd::LogLevel::Warning, mono3, objectId},
      {"Warning(false, asset, message)", [&] { Log::Warning(false, asset, "m"); }, vd::LogLevel::Warning, scriptable,
       assetId},
      {"Warning(false, asset, format, args)", [&] { Log::Warning(false, asset, "n={}", 3); }, vd::LogLevel::Warning,
       scriptable3, assetId},
      {"Warning(true, asset, format, args)", [&] { Log::Warning(true, asset, "n={}", 3); }, std::nullopt, "", 0},

      {"Error(message)", [] { Log::Error("x"); }, vd::LogLevel::Error, "x", 0},
      {"Error(true, message)", [] { Log::Error(true, "x"); }, std::nullopt, "", 0},
      {"Error(false, message)", [] { Log::Error(false, "x"); }, vd::LogLevel::Error, "x", 0},
      {"Error(false, message, context)", [&] { Log::Error(false, "m", object); }, vd::LogLevel::Error, "m", objectId},
      {"Error(false, format, args)", [] { Log::Error(false, "n={}", 3); }, vd::LogLevel::Error, "n=3", 0},
      {"Error(false, context, format, args)", [&] { Log::Error(false, object, "n={}", 3); }, vd::LogLevel::Error, "n=3",
       objectId},
      {"Error(false, component, message)", [&] { Log::Error(false, component, "m"); }, vd::LogLevel::Error, mono,
       objectId},
      {"Error(false, component, format, args)", [&] { Log::Error(false, component, "n={}", 3); }, vd::LogLevel::Error,
       mono3, objectId},
      {"Error(true, component, format, args)", [&] { Log::Error(true, component, "n={}", 3); }, std::nullopt, "", 0},
      {"Error(false, asset, message)", [&] { Log::Error(false, asset, "m"); }, vd::LogLevel::Error, scriptable,
       assetId},
      {"Error(false, asset, format, args)", [&] { Log::Error(false, asset, "n={}", 3); }, vd::LogLevel::Error,
       scriptable3, assetId},
  };
  for (const Row& r : rows) {
    // Each row gets a fresh capture, so the counts below concern this one call and not the rows
    // before it.
    vd::LogCapture log;
    r.write();
    const auto lines = log.Lines();
    if (!r.level) {
      EXPECT_TRUE(lines.empty()) << r.form;
      // A silent row has no level, and reading the empty optional further down would be undefined,
      // so the row ends here.
      continue;
    }
    // This has to be an ASSERT, because lines[0] does not exist when nothing was written.
    ASSERT_EQ(lines.size(), 1u) << r.form;
    EXPECT_EQ(lines[0].level, *r.level) << r.form;
    EXPECT_EQ(lines[0].text, r.text) << r.form;
    EXPECT_EQ(lines[0].contextId, r.context) << r.form;
  }
}

TEST_F(LogFront, TheActiveLevelSilencesTheLevelsBelowIt) {
  Log::logLevel = LogLevel::WARNING;
  {
    // The inner block ends this capture before the level changes, so the entries of the two halves
    // do not mix.
    vd::LogCapture log;
    Log::Info("i");
    Log::Info(component, "n={}", 1);
    Log::Warning("w");
    Log::Error(false, "e");
    // Both Info calls are dropped at WARNING, the component form included, which leaves two of the
    // four entries.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Count(vd::LogLevel::Warning, "w"), 1);
    EXPECT_EQ(log.Count(vd::LogLevel::Error, "e"), 1);
  }
  Log::logLevel = LogLevel::ERROR;
  vd::LogCapture log;
  Log::Warning("w");
  Log::Warning(false, asset, "n={}", 1);
  // The asset exists, so the condition is false and the error is written; the second argument only
  // supplies the names in the text.
  Log::Error(asset == nullptr, asset, "gone");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "gone.\nDataAsset [ParticlePoolSO], asset [SparkPool]");
}

TEST_F(LogFront, AComponentFormWithNoComponentStillWritesItsMessage) {
  vd::LogCapture log;
  // The pointer has a type so that the component form is the one chosen, although its value is
  // null.
  const vd::Component* none = nullptr;
  Log::Info(none, "m");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "m.\nComponent [none], Object [none]");
  Log::ValidateNotNull(nullptr, component, "checks nothing");
  // The count is still the one entry from Info, so the null check above added nothing.
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
