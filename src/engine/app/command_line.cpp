/*
 * Checks a program's arguments against a table of options and builds the help text from the same
 * table. Parse goes through the arguments in order and hands each value to its option's take
 * function at once, so when a later argument is refused the earlier ones have already been stored.
 * The ready-made takes keep references to the caller's variables, which must therefore outlive the
 * table. Nothing here prints or exits; the caller acts on the Result.
 */
#include "engine/app/command_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace vd {

CommandLine::CommandLine(std::string program, std::string summary)
    : _program(std::move(program)), _summary(std::move(summary)) {
  // This entry exists for the help text: Parse answers --help before it looks in the table, so
  // this function is not run from there.
  Add({"--help", "", "this text", [](std::string_view, std::string&) { return true; }});
}

void CommandLine::Add(Option option) {
  // A later entry of the same name replaces the earlier one (help stays first).
  auto it = std::find_if(_options.begin(), _options.end(), [&](const Option& o) { return o.name == option.name; });
  if (it != _options.end()) {
    *it = std::move(option);
  } else {
    _options.push_back(std::move(option));
  }
}

void CommandLine::AddNote(std::string note) { _notes.push_back(std::move(note)); }

// The pointer leads into the table, so a later Add can leave it dangling.
const CommandLine::Option* CommandLine::Find(std::string_view name) const {
  for (auto& o : _options) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

CommandLine::Result CommandLine::Parse(int argc, const char* const* argv) const {
  std::vector<std::string> args;
  // Starts at 1 because argv[0] is the program's own name.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Parse(args);
}

CommandLine::Result CommandLine::Parse(const std::vector<std::string>& args) const {
  auto refuse = [](std::string error) { return Result{Result::Kind::Refused, std::move(error)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Help ends the parse, but only when it is reached: an earlier mistake is reported first, and
    // after an option that needs a value "--help" is refused as that value.
    if (name == "--help" || name == "-h") return Result{Result::Kind::Help, {}};
    const Option* o = Find(name);
    if (!o) {
      // rfind with position 0 looks only at the start of the text. A form like "--frames=5" is
      // looked up whole, so it does not find "--frames".
      if (name.rfind("-", 0) == 0) return refuse(fmt::format("unknown option '{}'", name));
      return refuse(fmt::format("unexpected argument '{}' (options start with --)", name));
    }
    std::string value;
    if (!o->valueName.empty()) {
      if (i + 1 >= args.size()) return refuse(fmt::format("{} needs a value ({})", name, o->valueName));
      // Moves i onto the value so that the loop does not read it as an option. Only a leading "--"
      // is refused below, so "-5" can still be given as a number.
      value = args[++i];
      if (value.empty()) return refuse(fmt::format("{} needs a value ({}), not an empty one", name, o->valueName));
      // "--data-dir --headless": the next option was taken for the value.
      if (value.rfind("--", 0) == 0) {
        return refuse(fmt::format("{} needs a value ({}); '{}' is an option", name, o->valueName, value));
      }
    }
    std::string error;
    // An option without a take function is accepted and has no effect.
    if (o->take && !o->take(value, error)) {
      return refuse(o->valueName.empty() ? fmt::format("{}: {}", name, error)
                                         : fmt::format("{} '{}': {}", name, value, error));
    }
  }
  return {};
}

std::string CommandLine::Usage() const {
  std::string out = fmt::format("Usage: {} [options]\n", _program);
  if (!_summary.empty()) out += "\n" + _summary + "\n";
  out += "\n";
  size_t width = 0;
  auto head = [](const Option& o) { return o.valueName.empty() ? o.name : o.name + " " + o.valueName; };
  // The longest name with its value name sets the column: "--frames N" has 10 characters, so
  // "--help" gets 4 spaces of padding.
  for (auto& o : _options) width = std::max(width, head(o).size());
  // Help last, as readers expect it.
  std::vector<const Option*> ordered;
  for (auto& o : _options) {
    if (o.name != "--help") ordered.push_back(&o);
  }
  for (auto& o : _options) {
    if (o.name == "--help") ordered.push_back(&o);
  }
  for (const Option* o : ordered) out += fmt::format("  {:<{}}  {}\n", head(*o), width, o->help);
  if (!_notes.empty()) {
    out += "\n";
    for (auto& n : _notes) out += n + "\n";
  }
  return out;
}

bool CommandLine::ParseWhole(std::string_view text, long long min, long long max, long long& out, std::string& error) {
  long long v = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars accepts a minus sign but no plus, so a leading plus is stepped over here.
  if (!text.empty() && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, v);
  // Stopping before the end means trailing text, as in "12x". A number too big for long long still
  // has its digits read to the end, so it falls through to the range message.
  if (text.empty() || ec == std::errc::invalid_argument || end != last) {
    error = fmt::format("not a whole number (one from {} to {})", min, max);
    return false;
  }
  if (ec == std::errc::result_out_of_range || v < min || v > max) {
    error = fmt::format("out of range (a whole number from {} to {})", min, max);
    return false;
  }
  // Written only on success; a refused value leaves the caller's default in place.
  out = v;
  return true;
}

CommandLine::Take CommandLine::Switch(bool& out) {
  return [&out](std::string_view, std::string&) {
    out = true;
    return true;
  };
}

CommandLine::Take CommandLine::Text(std::string& out) {
  return [&out](std::string_view v, std::string&) {
    out = std::string(v);
    return true;
  };
}

CommandLine::Take CommandLine::Folder(std::filesystem::path& out) {
  return [&out](std::string_view v, std::string&) {
    // The path is stored as given, whether or not it exists, unlike in AppendFolder.
    out = std::filesystem::path(std::string(v));
    return true;
  };
}

CommandLine::Take CommandLine::AppendFolder(std::vector<std::filesystem::path>& out) {
  return [&out](std::string_view v, std::string& error) {
    std::error_code ec;
    std::filesystem::path p{std::string(v)};
    // With an error code, a path that cannot be examined gives false here instead of an exception.
    if (!std::filesystem::is_directory(p, ec)) {
      error = "no such folder";
      return false;
    }
    // Made absolute so that a later change of the working directory does not move it. Repeating
    // the option adds another folder.
    out.push_back(std::filesystem::absolute(p, ec));
    return true;
  };
}

CommandLine::Take CommandLine::Whole(long long& out, long long min, long long max) {
  return [&out, min, max](std::string_view v, std::string& error) { return ParseWhole(v, min, max, out, error); };
}

}  // namespace vd
