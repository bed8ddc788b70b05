// CommandLine: the options of a program as a table. Each entry has a name ("--frames"), the
// name of its value ("N", empty for a switch), a line of help and what it does with the value;
// --help lists every entry. A value is refused (with a message) when it is missing, empty,
// looks like an option name, or does not fit; the caller exits with code 2 then.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

class CommandLine {
 public:
  // Takes the value (empty for a switch); false with the reason in `error` to refuse it.
  using Take = std::function<bool(std::string_view value, std::string& error)>;

  struct Option {
    std::string name;
    std::string valueName;  // empty: a switch without a value
    std::string help;
    Take take;
  };

  struct Result {
    enum class Kind { Run, Help, Refused } kind = Kind::Run;
    std::string error;  // for Refused: what was wrong, naming the option
  };

  explicit CommandLine(std::string program, std::string summary = {});
  void Add(Option option);
  // A line at the end of --help (environment variables and the like).
  void AddNote(std::string note);

  Result Parse(int argc, const char* const* argv) const;
  Result Parse(const std::vector<std::string>& args) const;
  std::string Usage() const;

  // Ready-made ways to take a value.
  static Take Switch(bool& out);
  static Take Text(std::string& out);
  static Take Folder(std::filesystem::path& out);
  static Take AppendFolder(std::vector<std::filesystem::path>& out);
  // A whole number from `min` to `max`.
  static Take Whole(long long& out, long long min, long long max);

  // The parse of a whole number on its own (used by Whole).
  static bool ParseWhole(std::string_view text, long long min, long long max, long long& out, std::string& error);

 private:
  const Option* Find(std::string_view name) const;

  std::string _program;
  std::string _summary;
  std::vector<Option> _options;
  std::vector<std::string> _notes;
};

}  // namespace vd
