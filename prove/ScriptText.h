#pragma once

// Small text helpers of the proof: lines as the server cuts them, blanks,
// and ASCII comparisons without case.

#include <string_view>
#include <vector>

namespace setarmour {

// The lines of `text`, cut at CR LF, CR or LF; a break at the very end
// makes no empty last line. Views into `text`.
[[nodiscard]] std::vector<std::string_view> ScriptLines(std::string_view text);

// `text` without leading and trailing blanks and tabs.
[[nodiscard]] std::string_view TrimBlanks(std::string_view text);

// True when `a` and `b` are equal, ASCII letters compared without case.
[[nodiscard]] bool EqualsNoCase(std::string_view a, std::string_view b);

// True when `text` starts with `prefix`, ASCII letters compared without case.
[[nodiscard]] bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// True for '0' to '9'.
[[nodiscard]] constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace setarmour
