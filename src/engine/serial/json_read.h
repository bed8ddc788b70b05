// The one way to turn text from outside the program into JSON: player files (saves, prefs.json,
// the cached remote settings), remote settings, input-script lines, and our own content
// (scenes, prefabs, data assets, content-dirs.json), which costs nothing extra to read the same
// way. Every reader of such text calls ReadJson; a fuzz target calls it too.
//
// The contract of ReadJson:
// - It never throws and never recurses: the parser keeps its own stack, and the tree is built
//   by a loop, so no text can exhaust the call stack.
// - Nesting deeper than kJsonMaxDepth objects and arrays refuses the whole text
//   (JsonReadError::TooDeep), checked while parsing, before any tree exists.
// - A text that is not JSON refuses the whole text (Syntax), with a short message (at most
//   kJsonErrorChars characters) that says where; the caller names the file.
// - Numbers: a number too large for a double (such as 1e400) does not
//   refuse the text. It reads as a value of its own kind that no number, text or switch reader
//   takes (IsNumberTooLarge), so the field holding it is a wrong-typed field and the other
//   fields are kept. Whole numbers are read as 64-bit signed or unsigned integers when they
//   fit, as doubles otherwise. ReadWhole and ReadNumber are the shared checks that a field
//   makes of a number.
// - Repeated keys in one object: the later one counts, unless the options refuse them
//   (RepeatedKey).
//
// Warnings that show an untrusted value use DescribeJson: the kind and a short prefix, never a
// dump of a whole tree.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vd {

inline constexpr int kJsonMaxDepth = 128;
inline constexpr size_t kJsonErrorChars = 200;

enum class JsonReadError { None, Syntax, TooDeep, RepeatedKey };

struct JsonReadOptions {
  bool refuseRepeatedKeys = false;
};

struct JsonRead {
  nlohmann::json value;  // null when refused
  JsonReadError failure = JsonReadError::None;
  std::string error;  // what was wrong, for the caller's message; empty when read
  bool ok() const { return failure == JsonReadError::None; }
};

JsonRead ReadJson(std::string_view text, const JsonReadOptions& options = {});

// The value a number too large for a double reads as.
bool IsNumberTooLarge(const nlohmann::json& v);

// "a list of 3 entries", "an object of 2 members", "\"some te...\"", "12.5", "null", ...:
// what a warning shows of a value, at most about `maxChars` characters.
std::string DescribeJson(const nlohmann::json& v, size_t maxChars = 40);

// How a number field takes a value: Fits (and `out` is set), WrongKind (not a number, or a
// fraction where a whole number belongs), or OutOfRange (a number outside [min, max], a number
// too large to read included).
enum class NumberFit { Fits, WrongKind, OutOfRange };
NumberFit ReadWhole(const nlohmann::json& v, int64_t min, int64_t max, int64_t& out);
// Any finite number, whole or not.
NumberFit ReadNumber(const nlohmann::json& v, double min, double max, double& out);

}  // namespace vd
