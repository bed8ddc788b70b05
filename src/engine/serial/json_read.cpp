/*
 * Turns JSON text into a tree through the parser's event interface, and offers the checks and
 * descriptions that callers apply to the values. ReadJson runs Build, which feeds the events to a
 * TreeBuilder, and then moves the finished root or the error into its result. If that pass stops
 * at a number beyond the double range, MarkTooLarge rewrites the text and lists the positions of
 * such numbers, and a second Build puts the marker at those positions. The two agree only because
 * both count numbers from 0 in text order. ReadWhole and ReadNumber test for that marker before
 * they look at the kind.
 */
#include "engine/serial/json_read.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace vd {
namespace {

using Json = nlohmann::json;

// The result is at most `max` bytes, dots included; `max` must be at least 3, or the subtraction
// wraps around.
std::string Shortened(std::string text, size_t max) {
  if (text.size() <= max) return text;
  text.resize(max - 3);
  return text + "...";
}

// Builds the tree from the parser's events with an explicit stack; refuses nesting past the
// limit at the opening bracket. `tooLarge` lists, in order, which numbers of the text (counted
// from 0) are too large to read; they were replaced by 0 in the text and read as the marker.
class TreeBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  TreeBuilder(const JsonReadOptions& options, const std::vector<size_t>* tooLarge)
      : _options(options), _tooLarge(tooLarge) {}

  Json root;
  JsonReadError failure = JsonReadError::None;
  std::string error;
  bool numberOverflow = false;

  bool null() { return Put(nullptr) != nullptr; }
  bool boolean(bool v) { return Put(v) != nullptr; }
  bool number_integer(number_integer_t v) { return Number(Json(v)); }
  bool number_unsigned(number_unsigned_t v) { return Number(Json(v)); }
  bool number_float(number_float_t v, const string_t&) { return Number(Json(v)); }
  bool string(string_t& v) { return Put(std::move(v)) != nullptr; }
  bool binary(binary_t& v) { return Put(Json::binary(std::move(v))) != nullptr; }

  bool start_object(std::size_t) { return Open(Json::value_t::object); }
  bool start_array(std::size_t) { return Open(Json::value_t::array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  // Runs before the member's value arrives, so Put finds the slot in _member. A repeated key gets
  // the slot it already has, and the new value overwrites the old: {"a": 1, "a": 2} reads as 2.
  bool key(string_t& k) {
    Json& object = *_stack.back();
    if (_options.refuseRepeatedKeys && object.contains(k)) {
      failure = JsonReadError::RepeatedKey;
      error = fmt::format("the key {} is given twice in one object", DescribeJson(Json(k)));
      return false;
    }
    _member = &object[k];
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // 406: a number past the double range; the caller reads the text again with it marked.
    if (e.id == 406) numberOverflow = true;
    failure = JsonReadError::Syntax;
    error = Shortened(e.what(), kJsonErrorChars);
    return false;
  }

 private:
  // Places a value where the parser now stands: as the root when nothing is open, at the end of
  // the innermost array, or in the slot that key() chose. The returned address is what Open pushes
  // on the stack. It stays valid while that container is open, because a parent array gets no new
  // entry, and so does not reallocate, until its child is closed.
  template <class V>
  Json* Put(V&& v) {
    if (_stack.empty()) {
      root = Json(std::forward<V>(v));
      return &root;
    }
    Json& top = *_stack.back();
    if (top.is_array()) {
      top.push_back(Json(std::forward<V>(v)));
      return &top.back();
    }
    *_member = Json(std::forward<V>(v));
    return _member;
  }

  // Each number event has to pass through here, or _numbers falls out of step with the list. For
  // [1, 1e400, 2] the list is {1}: the 0 standing in second place becomes the discarded marker,
  // and 1 and 2 are kept.
  bool Number(Json v) {
    if (_tooLarge && _nextTooLarge < _tooLarge->size() && (*_tooLarge)[_nextTooLarge] == _numbers) {
      v = Json(Json::value_t::discarded);
      ++_nextTooLarge;
    }
    ++_numbers;
    return Put(std::move(v)) != nullptr;
  }

  bool Open(Json::value_t kind) {
    // Tested before the container is created: with 128 open, the next bracket is refused and the
    // tree does not grow.
    if (static_cast<int>(_stack.size()) >= kJsonMaxDepth) {
      failure = JsonReadError::TooDeep;
      error = fmt::format("nested deeper than {} levels", kJsonMaxDepth);
      return false;
    }
    // A Json made from a bare kind is an empty container of that kind, which the following events
    // fill.
    _stack.push_back(Put(kind));
    return true;
  }

  bool Close() {
    _stack.pop_back();
    return true;
  }

  JsonReadOptions _options;
  const std::vector<size_t>* _tooLarge;
  size_t _nextTooLarge = 0;
  size_t _numbers = 0;
  std::vector<Json*> _stack;
  Json* _member = nullptr;
};

TreeBuilder Build(std::string_view text, const JsonReadOptions& options, const std::vector<size_t>* tooLarge) {
  TreeBuilder builder(options, tooLarge);
  try {
    // The last two arguments make the parser refuse anything but whitespace after the value, and
    // refuse comments.
    Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true, false);
  } catch (const std::exception& e) {
    // The builder reports its own refusals by returning false; this turns an exception thrown
    // during the parse into a refusal too.
    builder.failure = JsonReadError::Syntax;
    builder.error = Shortened(e.what(), kJsonErrorChars);
  }
  return builder;
}

// The text with every number that is too large for a double replaced by 0, and which numbers
// (counted from 0, in the order the parser meets them) they were. Only strings and numbers
// matter here: literals and brackets hold no digit.
std::string MarkTooLarge(std::string_view text, std::vector<size_t>& tooLarge) {
  std::string out;
  out.reserve(text.size());
  size_t number = 0;
  size_t i = 0;
  auto isNumberChar = [](char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == '"') {
      // Strings are copied whole, so digits inside them are not counted. An escape moves two
      // characters, so the quote in \" does not end the string.
      size_t end = i + 1;
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      // An unclosed string or a final backslash can carry `end` past the text, so it is clamped;
      // the parser then reports the error.
      end = std::min(end + 1, text.size());
      out.append(text.substr(i, end - i));
      i = end;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t end = i;
      while (end < text.size() && isNumberChar(text[end])) ++end;
      std::string token(text.substr(i, end - i));
      // strtod gives infinity of either sign on overflow, so 1e400 and -1e400 are both replaced. A
      // tiny number such as 1e-400 does not become infinite and stays as written.
      if (std::isinf(std::strtod(token.c_str(), nullptr))) {
        tooLarge.push_back(number);
        out += '0';
      } else {
        out += token;
      }
      ++number;
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace

JsonRead ReadJson(std::string_view text, const JsonReadOptions& options) {
  JsonRead result;
  TreeBuilder builder = Build(text, options, nullptr);
  if (builder.numberOverflow) {
    // Rare: read again with those numbers marked, so that they cost only their fields.
    std::vector<size_t> tooLarge;
    const std::string marked = MarkTooLarge(text, tooLarge);
    // The new builder replaces the first one whole, so the overflow error of the first pass is
    // gone and only the second pass decides the result.
    builder = Build(marked, options, &tooLarge);
  }
  result.failure = builder.failure;
  if (result.ok()) {
    result.value = std::move(builder.root);
  } else {
    result.error = std::move(builder.error);
  }
  return result;
}

bool IsNumberTooLarge(const nlohmann::json& v) { return v.is_discarded(); }

std::string DescribeJson(const nlohmann::json& v, size_t maxChars) {
  // Keeps the subtractions below, here and in Shortened, from wrapping around.
  maxChars = std::max<size_t>(maxChars, 8);
  switch (v.type()) {
    case Json::value_t::object:
      return v.size() == 1 ? "an object of 1 member" : fmt::format("an object of {} members", v.size());
    case Json::value_t::array:
      return v.size() == 1 ? "a list of 1 entry" : fmt::format("a list of {} entries", v.size());
    case Json::value_t::string: {
      const std::string& s = v.get_ref<const std::string&>();
      // The 2 is for the quotes. Invalid UTF-8 is replaced, since dump would otherwise throw on
      // it.
      if (s.size() + 2 <= maxChars) return v.dump(-1, ' ', false, Json::error_handler_t::replace);
      // Cut on a character boundary, so that the prefix stays readable text.
      size_t cut = maxChars - 5;
      while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
      std::string shown = Json(s.substr(0, cut)).dump(-1, ' ', false, Json::error_handler_t::replace);
      // Puts the dots inside the closing quote. With 40 characters the cut is at 35, and two
      // quotes and three dots make 40 again; escapes can add a few.
      return shown.insert(shown.size() - 1, "...");
    }
    case Json::value_t::binary:
      return "binary data";
    case Json::value_t::discarded:
      return "a number too large to read";
    default:
      return Shortened(v.dump(), maxChars);
  }
}

NumberFit ReadWhole(const nlohmann::json& v, int64_t min, int64_t max, int64_t& out) {
  // Must come first: the marker is not a number to the library and would otherwise be answered
  // with WrongKind.
  if (IsNumberTooLarge(v)) return NumberFit::OutOfRange;
  if (!v.is_number_integer()) return NumberFit::WrongKind;
  // Without this, an unsigned value past the signed range would turn negative:
  // 18446744073709551615 would become -1 and could pass the range check.
  if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return NumberFit::OutOfRange;
  }
  int64_t n = v.get<int64_t>();
  if (n < min || n > max) return NumberFit::OutOfRange;
  out = n;
  return NumberFit::Fits;
}

NumberFit ReadNumber(const nlohmann::json& v, double min, double max, double& out) {
  if (IsNumberTooLarge(v)) return NumberFit::OutOfRange;
  if (!v.is_number()) return NumberFit::WrongKind;
  double d = v.get<double>();
  // NaN compares false with both limits, so the range check alone would let it through.
  if (!std::isfinite(d) || d < min || d > max) return NumberFit::OutOfRange;
  out = d;
  return NumberFit::Fits;
}

}  // namespace vd
