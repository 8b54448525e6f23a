#pragma once

// Reading a shard's script as the server reads it: its lines, section
// headers and "KEY=value" lines.

#include <cstddef>
#include <string_view>

namespace setarmour {

// The lines of a script: they break at CR LF, CR or LF, "//" starts a
// comment, blanks around a line are dropped and blank lines are skipped.
class ScriptLines {
 public:
  explicit ScriptLines(std::string_view bytes) : bytes_(bytes) {}

  // Sets `line` to the next line that is not blank and `number` to its
  // number, counted from 1; returns false at the end of the bytes.
  bool Next(std::string_view& line, std::size_t& number);

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t number_ = 0;
};

// A section header, "[KEYWORD argument]": its keyword and the first word of
// its argument. An unclosed header reads to the end of its line.
struct ScriptHeader {
  std::string_view keyword;
  std::string_view argument;
};

// Returns the header of `line`, which starts with "[".
[[nodiscard]] ScriptHeader ReadScriptHeader(std::string_view line);

// The key of a line, "KEY=value" or "KEY value", and its value, blanks
// and one "=" dropped between them.
struct ScriptKeyLine {
  std::string_view key;
  std::string_view value;
};

[[nodiscard]] ScriptKeyLine SplitScriptKeyLine(std::string_view line);

// Returns `text` without the blanks (codes up to 32) around it.
[[nodiscard]] std::string_view TrimScriptText(std::string_view text);

// Returns the first word of `text`: up to a blank or "=".
[[nodiscard]] std::string_view FirstScriptWord(std::string_view text);

// Returns true when `text` upper-cased is `upper`, which is in upper case.
[[nodiscard]] bool EqualsUpper(std::string_view text, std::string_view upper);

}  // namespace setarmour
