/*
 * Cuts text into lines, trims it and compares it without case; the views returned point into the
 * caller's text, which must outlive them.
 */
#include "prove/ScriptText.h"

#include "toolkit/Fields.h"
#include "toolkit/LineBlocks.h"

namespace setarmour {

std::vector<std::string_view> ScriptLines(std::string_view text) { return SplitLineViews(text); }

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  // Text of blanks alone ends here, so both positions below are found.
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // Keeps text[i] in range below.
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiUpper(text[i]) != AsciiUpper(prefix[i])) return false;
  }
  return true;
}

}  // namespace setarmour
