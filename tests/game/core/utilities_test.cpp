/*
 * Tests helpers that need little or no running engine: name generation, shuffling, random ranges,
 * a serialized dictionary, enum parsing and component copying. Where a result is random, a test
 * checks its form or spread over many calls, or reseeds and compares generator states. The shared
 * generator is static, so an extra draw shifts the later ones until it is seeded again.
 */
#include "engine/core/random.h"
#include "engine/object/type_builder.h"
#include "fixtures/engine_fixture.h"
#include "game/core/component_util.h"
#include "game/core/enum_helper.h"
#include "game/core/extension.h"
#include "game/core/serialized_dictionary.h"
#include "game/core/util_game.h"
#include "game/data/types.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

using namespace game;

TEST(GenerateName, AlternatesConsonantsAndVowelsInPairs) {
  const std::string c = "(b|c|d|f|g|h|j|k|l|m|n|p|q|r|s|sh|zh|t|v|w|x)";
  const std::string C = "(B|C|D|F|G|H|J|K|L|M|N|P|Q|R|S|SH|ZH|T|V|W|X)";
  const std::string v = "(a|e|i|o|u|ae|y)";
  struct Case {
    int len;
    int pairs;
  };
  // The number of pairs is half the length rounded up, and at least one: 5 gives 3 pairs, -3 gives
  // 1. The length is not a limit on characters, since sh, zh and ae count as one sound; a length
  // of 4 can give SHaezhae, with eight letters.
  for (Case k : {Case{-3, 1}, Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{5, 3}, Case{6, 3}}) {
    std::string pattern = C + v;
    for (int i = 1; i < k.pairs; ++i) pattern += c + v;
    std::regex re("^" + pattern + "$");
    for (int n = 0; n < 50; ++n) {
      std::string name = UtilGame::GenerateName(k.len);
      EXPECT_TRUE(std::regex_match(name, re)) << name << " for len " << k.len;
    }
  }
  std::set<std::string> names;
  // A generator seeded anew from the clock on each call would repeat names within such a short
  // loop.
  for (int n = 0; n < 20; ++n) names.insert(UtilGame::GenerateName(4));
  EXPECT_GT(names.size(), 10u) << "calls in quick succession draw independently";
}

// The names leave the shared generator alone, and a run with a given seed repeats them.
TEST(GenerateName, RepeatsWithTheRunSeedAndLeavesTheSharedGeneratorAlone) {
  auto names = [](unsigned seed) {
    fixtures::EngineOptions o;
    o.seed = seed;
    fixtures::EngineFixture f(o);
    const auto shared = vd::Random::GetState();
    std::vector<std::string> out;
    for (int n = 0; n < 6; ++n) out.push_back(UtilGame::GenerateName(4));
    // The first word of the state must be the same after six names, so the names come from another
    // source. EXPECT is used because ASSERT cannot return from a function that has a result.
    EXPECT_EQ(vd::Random::GetState().s[0], shared.s[0]);
    return out;
  };
  EXPECT_EQ(names(5), names(5));
  EXPECT_NE(names(5), names(6));
}

TEST(Shuffle, IsForwardFisherYatesOnTheSharedGenerator) {
  std::vector<int> empty;
  auto before = vd::Random::GetState();
  Extension::Shuffle(empty);
  std::vector<int> one{1};
  Extension::Shuffle(one);
  EXPECT_EQ(vd::Random::GetState().s[0], before.s[0]) << "0 or 1 element draws nothing";

  // Exactly n - 1 draws: the generator ends where n - 1 direct draws would.
  vd::Random::Seed(7);
  std::vector<int> list{1, 2, 3, 4, 5};
  Extension::Shuffle(list);
  auto afterShuffle = vd::Random::GetState();
  vd::Random::Seed(7);
  // Step i of a forward shuffle picks from positions i to 4, and the last element has no choice
  // left, so five elements take four draws.
  for (int i = 0; i < 4; ++i) vd::Random::Range(i, 5);
  EXPECT_EQ(vd::Random::GetState().s[0], afterShuffle.s[0]);
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5}));

  int swapped = 0;
  for (int n = 0; n < 2000; ++n) {
    std::vector<int> pair{1, 2};
    Extension::Shuffle(pair);
    swapped += pair[0] == 2;
  }
  // For 2000 fair swaps the standard deviation is about 22, so 120 is more than five of them. The
  // seed set above also makes the count repeatable.
  EXPECT_NEAR(swapped, 1000, 120);
}

TEST(SharedRandom, RangesFollowTheirBounds) {
  vd::Random::Seed(1);
  for (int n = 0; n < 1000; ++n) {
    // The integer range leaves out its upper bound, so this gives 0 to 2. The float range may
    // include both bounds and also takes them in reverse order.
    int i = vd::Random::Range(0, 3);
    EXPECT_TRUE(i >= 0 && i < 3);
    float f = vd::Random::Range(2.0f, -1.0f);
    EXPECT_TRUE(f >= -1.0f && f <= 2.0f);
  }
  EXPECT_EQ(vd::Random::Range(4, 4), 4);
}

struct DictHolder {
  VD_STRUCT(DictHolder)
 public:
  SerializedDictionary<TypeMap, int> dict;
  static void Describe(vd::TypeBuilder<DictHolder>& t) { t.Field("dict", &DictHolder::dict); }
};
VD_REGISTER(DictHolder)

TEST(SerializedDictionaryTest, LoadsPairsLastKeyWinsAndStoresBackWithoutDuplicates) {
  struct Case {
    const char* json;
    std::map<TypeMap, int> expect;
  };
  // In the first case Forest_Summer comes twice, with 1 and then 3, and ends as 3, leaving two
  // entries to store. In the second, Desert has no value beside it and is dropped.
  std::vector<Case> cases = {
      {R"({"keyData": ["Forest_Summer", "Desert", "Forest_Summer"], "valueData": [1, 2, 3]})",
       {{TypeMap::Forest_Summer, 3}, {TypeMap::Desert, 2}}},
      {R"({"keyData": ["Forest_Summer", "Desert"], "valueData": [1]})", {{TypeMap::Forest_Summer, 1}}},
  };
  for (auto& c : cases) {
    DictHolder h;
    vd::LoadContext ctx("test", nullptr);
    vd::Codec<DictHolder>::Read(h, vd::Json::parse(std::string(R"({"dict": )") + c.json + "}"), ctx);
    // Copying into an ordered map keeps the comparison independent of the dictionary's own order.
    std::map<TypeMap, int> got(h.dict.begin(), h.dict.end());
    EXPECT_EQ(got, c.expect) << c.json;
    vd::SaveContext save;
    vd::Json stored = vd::Codec<DictHolder>::Write(h, save);
    EXPECT_EQ(stored["dict"]["keyData"].size(), c.expect.size());
    EXPECT_EQ(stored["dict"]["valueData"].size(), c.expect.size());
  }
}

TEST(SmallUtilities, TryParseConvertToPoolAndPercentRoll) {
  TypeWeapon w;
  EXPECT_TRUE(Extension::TryParse(TypeWeapon::Axe, "Sword_Pair", w));
  EXPECT_EQ(w, TypeWeapon::Sword_Pair);
  // Names are matched by case. A failed parse still writes the output, which changes from
  // Sword_Pair to Sword; the Axe passed first is not used as a fallback.
  EXPECT_FALSE(Extension::TryParse(TypeWeapon::Axe, "sword", w));
  EXPECT_EQ(w, TypeWeapon::Sword);
  EXPECT_EQ(static_cast<int>(EnumHelper::ConvertToPool("12")), 12);
  EXPECT_THROW(EnumHelper::ConvertToPool("Bullet"), std::invalid_argument);
  EXPECT_THROW(EnumHelper::ConvertToPool(""), std::invalid_argument);
  for (int n = 0; n < 100; ++n) {
    // Both ends are exact: 0 never hits and 100 never misses. A comparison off by one would show
    // up in some of these rolls.
    EXPECT_FALSE(UtilGame::GetRandom(0));
    EXPECT_TRUE(UtilGame::GetRandom(100));
  }
}

class Copyable : public vd::Component {
  VD_TYPE(Copyable, vd::Component)
 public:
  int a = 0;
  std::string b;
  vd::Ref<vd::SceneObject> target;
  static void Describe(vd::TypeBuilder<Copyable>& t) {
    t.Field("a", &Copyable::a);
    t.Field("b", &Copyable::b);
    t.Field("target", &Copyable::target);
  }
};
VD_REGISTER(Copyable)

TEST(ComponentCopy, CopiesConfiguredFieldsOntoAnotherObject) {
  fixtures::EngineFixture f;
  vd::SceneObject* src = vd::CreateObject("src");
  vd::SceneObject* dst = vd::CreateObject("dst");
  auto* c = src->AddComponent<Copyable>();
  c->a = 3;
  c->b = "x";
  c->target = vd::Ref<vd::SceneObject>(dst);
  auto* copy = ComponentUtil::CopyComponent(*c, *dst);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->a, 3);
  EXPECT_EQ(copy->b, "x");
  EXPECT_EQ(copy->target.Get(), dst);
  // The count covers the three fields listed in Describe, so a field added there has to be added
  // here as well.
  EXPECT_EQ(ComponentUtil::GetAllFields(&Copyable::StaticType()).size(), 3u);
}

}  // namespace
