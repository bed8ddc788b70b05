// The one reader of JSON from outside: the depth limit, the numbers too large to read, repeated
// keys, errors that stay short, and what a warning shows of a value.
#include "engine/serial/json_read.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

using Json = nlohmann::json;
using vd::JsonReadError;
using vd::NumberFit;

// Wraps inner in depth pairs of brackets: Nested(2) gives "[[1]]".
std::string Nested(int depth, char open = '[', char close = ']', const std::string& inner = "1") {
  return std::string(static_cast<size_t>(depth), open) + inner + std::string(static_cast<size_t>(depth), close);
}

TEST(JsonRead, NestingIsRefusedPastTheLimitWhileParsing) {
  // The limit itself is allowed; the cases below start one level past it.
  EXPECT_TRUE(vd::ReadJson(Nested(vd::kJsonMaxDepth)).ok());
  struct Case {
    const char* what;
    std::string text;
  };
  std::string objects;
  for (int i = 0; i < vd::kJsonMaxDepth + 1; ++i) objects += R"({"a":)";
  // Closes the objects opened by the loop, one brace for each, around a single 1.
  objects += "1" + std::string(vd::kJsonMaxDepth + 1, '}');
  // The text that never closes must also report TooDeep and not Syntax, which holds only if depth
  // is checked on the way in, before the end of the text is reached.
  const Case cases[] = {
      {"lists one past the limit", Nested(vd::kJsonMaxDepth + 1)},
      {"objects one past the limit", objects},
      {"100,000 levels, closed", Nested(100'000)},
      {"100,000 levels, never closed", std::string(100'000, '[')},
      {"deep inside a record", R"({"Level": 1, "Coin": )" + Nested(100'000) + "}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vd::JsonRead r = vd::ReadJson(c.text);
    EXPECT_EQ(r.failure, JsonReadError::TooDeep);
    EXPECT_EQ(r.error, "nested deeper than 128 levels");
    // No half-read value is handed back with the failure.
    EXPECT_TRUE(r.value.is_null());
  }
}

// A number past the double range costs only itself: the text reads, and the number is a value
// that no number, text or switch check takes.
TEST(JsonRead, NumbersTooLargeToReadAreMarkedNotThrown) {
  // The same size as 1e400 but written out as 401 digits, so a number can be too large without an
  // exponent.
  const std::string huge = "1" + std::string(400, '0');
  // Covers a plain exponent, a negative number with "E+", a long row of digits inside a list, a
  // text that only looks like a number, one too small, and the largest double, which must still
  // read as itself.
  vd::JsonRead r = vd::ReadJson(R"({"a": 1e400, "b": -1.5E+999, "c": [2, )" + huge +
                                R"(, "1e400"], "d": 1e-400, "e": 3, "f": 1.7976931348623157e308})");
  ASSERT_TRUE(r.ok()) << r.error;
  const Json& j = r.value;
  EXPECT_TRUE(vd::IsNumberTooLarge(j["a"]));
  EXPECT_TRUE(vd::IsNumberTooLarge(j["b"]));
  EXPECT_EQ(j["c"][0], 2);
  EXPECT_TRUE(vd::IsNumberTooLarge(j["c"][1]));
  EXPECT_EQ(j["c"][2], "1e400") << "a text that looks like a number is a text";
  EXPECT_EQ(j["d"].get<double>(), 0.0) << "a number too small to hold reads as 0";
  EXPECT_EQ(j["e"], 3);
  EXPECT_EQ(j["f"].get<double>(), std::numeric_limits<double>::max());
  // The marker is none of the ordinary scalar kinds, so code that checks the kind first turns it
  // away without knowing about it.
  for (const char* key : {"a", "b"}) {
    EXPECT_FALSE(j[key].is_number() || j[key].is_string() || j[key].is_boolean() || j[key].is_null()) << key;
  }
  // Numbers in keys and texts are left alone, escaped quotes included.
  vd::JsonRead keys = vd::ReadJson(R"({"1e400": "\"1e400", "x": 1e400})");
  ASSERT_TRUE(keys.ok()) << keys.error;
  EXPECT_EQ(keys.value["1e400"], "\"1e400");
  EXPECT_TRUE(vd::IsNumberTooLarge(keys.value["x"]));
  // A text that is not JSON for another reason after such a number still fails.
  EXPECT_EQ(vd::ReadJson(R"({"a": 1e400, "b": })").failure, JsonReadError::Syntax);
  // The large number does not switch the depth limit off: the outer list and 200 more make 201
  // levels.
  EXPECT_EQ(vd::ReadJson(R"([1e400, )" + Nested(200) + "]").failure, JsonReadError::TooDeep);
}

TEST(JsonRead, RepeatedKeysCountTheLaterOneOrAreRefused) {
  // "a" stands twice in the outer object and once in the inner one, so only the outer pair is a
  // repeat.
  const std::string text = R"({"a": 1, "b": {"a": 5}, "a": 2})";
  vd::JsonRead lenient = vd::ReadJson(text);
  ASSERT_TRUE(lenient.ok());
  // Without the option, the last value given wins: 2, not 1.
  EXPECT_EQ(lenient.value["a"], 2);
  vd::JsonRead strict = vd::ReadJson(text, {.refuseRepeatedKeys = true});
  EXPECT_EQ(strict.failure, JsonReadError::RepeatedKey);
  EXPECT_EQ(strict.error, R"(the key "a" is given twice in one object)");
  EXPECT_TRUE(vd::ReadJson(R"({"a": 1, "b": {"a": 5}})", {.refuseRepeatedKeys = true}).ok()) << "per object";
}

TEST(JsonRead, TextThatIsNotJsonFailsWithAShortMessage) {
  // In turn: nothing at all, a key without quotes, an unclosed list, text after the end, a very
  // long unclosed text, a byte that is not valid UTF-8, and a comma with no entry after it.
  for (const std::string& text :
       {std::string(), std::string("{oops"), std::string("[1, 2"), std::string("{\"a\": 1} x"),
        "\"" + std::string(100'000, 'x'), std::string("\"\xff\""), std::string("[1,]")}) {
    // Cut to 20 characters so a failure does not print the text of 100,000.
    SCOPED_TRACE(text.substr(0, 20));
    vd::JsonRead r = vd::ReadJson(text);
    EXPECT_EQ(r.failure, JsonReadError::Syntax);
    EXPECT_FALSE(r.error.empty());
    // The long case matters most here: a message quoting its whole input would go far past the
    // limit.
    EXPECT_LE(r.error.size(), vd::kJsonErrorChars);
  }
}

// Random bytes and damaged records: the reader answers, whatever it is given.
TEST(JsonRead, DamagedTextNeverThrows) {
  const std::string record = R"({"Level": 3, "Coin": 12345, "DataSkins": [0, 2, 5], "IsSound": true, "s": "a\"b"})";
  // The fixed seed gives the same damaged texts on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    std::string text = record;
    // Makes one to four replacements: i = 6 gives 1 + 6 % 4 = 3. The same place may be hit twice,
    // or get the byte it already had, so fewer may really change.
    for (int flips = 1 + i % 4; flips > 0; --flips) {
      text[random() % text.size()] = static_cast<char>(random() % 256);
    }
    // Only the absence of an exception is checked, as some damaged texts are still good JSON, for
    // example when one digit replaces another.
    EXPECT_NO_THROW(vd::ReadJson(text));
  }
}

TEST(JsonRead, NumberChecksShareOnePolicy) {
  struct Case {
    const char* text;
    NumberFit whole;   // for [-10, 10]
    NumberFit number;  // for [-10, 10]
  };
  // A whole number goes by how it is written, so "3.0" is the wrong kind although its value is
  // whole. A number that is merely too big, even past 64 bits or the double range, is out of range
  // and not the wrong kind. The bounds belong to the range, as -10 shows.
  const Case cases[] = {
      {"3", NumberFit::Fits, NumberFit::Fits},
      {"-10", NumberFit::Fits, NumberFit::Fits},
      {"11", NumberFit::OutOfRange, NumberFit::OutOfRange},
      {"2.5", NumberFit::WrongKind, NumberFit::Fits},
      {"3.0", NumberFit::WrongKind, NumberFit::Fits},
      {"18446744073709551615", NumberFit::OutOfRange, NumberFit::OutOfRange},
      {"1e400", NumberFit::OutOfRange, NumberFit::OutOfRange},
      {"\"3\"", NumberFit::WrongKind, NumberFit::WrongKind},
      {"true", NumberFit::WrongKind, NumberFit::WrongKind},
      {"null", NumberFit::WrongKind, NumberFit::WrongKind},
      {"[3]", NumberFit::WrongKind, NumberFit::WrongKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vd::JsonRead r = vd::ReadJson(c.text);
    ASSERT_TRUE(r.ok()) << r.error;
    // -99 lies outside [-10, 10], so no accepted value could be mistaken for it.
    int64_t whole = -99;
    double number = -99;
    EXPECT_EQ(vd::ReadWhole(r.value, -10, 10, whole), c.whole);
    EXPECT_EQ(vd::ReadNumber(r.value, -10, 10, number), c.number);
    if (c.whole != NumberFit::Fits) {
      EXPECT_EQ(whole, -99) << "a refused value is not written";
    }
  }
  // The widest range, with the value on its upper bound. Compared as doubles, 2^63 - 1 would round
  // up to 2^63, so this passes reliably only with whole-number comparison.
  int64_t n = 0;
  EXPECT_EQ(vd::ReadWhole(Json(std::numeric_limits<int64_t>::max()), std::numeric_limits<int64_t>::min(),
                          std::numeric_limits<int64_t>::max(), n),
            NumberFit::Fits);
  EXPECT_EQ(n, std::numeric_limits<int64_t>::max());
}

TEST(JsonRead, AWarningShowsTheKindAndAShortPrefixOnly) {
  // 100 levels stay under the reader's limit, so this reads; the description then counts just the
  // entries of the outermost list.
  Json deep = vd::ReadJson(Nested(100)).value;
  struct Case {
    Json value;
    const char* shown;
  };
  // Lists and objects show a count and none of their contents, long texts are cut, and a line
  // break is shown escaped so that the warning stays on one line.
  const Case cases[] = {
      {deep, "a list of 1 entry"},
      {Json::array({1, 2, 3}), "a list of 3 entries"},
      {Json::object({{"a", 1}, {"b", 2}}), "an object of 2 members"},
      {"yes", R"("yes")"},
      {std::string(1000, 'x'), R"("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...")"},
      {"line\nbreak", R"("line\nbreak")"},
      {12.5, "12.5"},
      {nullptr, "null"},
      {true, "true"},
      {vd::ReadJson("[1e400]").value[0], "a number too large to read"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vd::DescribeJson(c.value), c.shown);
  }
  // A cut never splits a character.
  std::string shown = vd::DescribeJson(std::string(33, 'x') + "\xc3\xa9\xc3\xa9\xc3\xa9");
  // The input is 33 + 3 * 2 = 39 bytes. What is kept is 33 + 2 = 35: the first two-byte character
  // whole, and no half of the second before the dots.
  EXPECT_EQ(shown, "\"" + std::string(33, 'x') + "\xc3\xa9...\"");
}

}  // namespace
