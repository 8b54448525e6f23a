/*
 * Plain string routines that work one character at a time, return fresh values and share no state.
 * The field walkers number runs of non-separator characters, so repeated separators never make an
 * empty field. The line routines split a text, cut out marked blocks and look up keys. LookupKey
 * rests on most of the others: it cuts a line at its comment, trims it, derives its key with
 * GetField and returns the second field of the first match.
 */
#include "fuzz/Reference.h"

namespace setarmour::fuzz::ref {

char Upper(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  return c;
}

std::string UpperCase(std::string_view text) {
  std::string result;
  for (char c : text) result += Upper(c);
  return result;
}

// Only the separator is upper-cased, not the text: with sep 'x', "axbXc" has the fields "axb" and
// "c", and the small x stays an ordinary character.
std::string GetField(std::string_view text, std::uint16_t n, char sep) {
  if (text.empty() || n == 0) return "";
  const char separator = Upper(sep);
  std::string collected;
  unsigned run = 0;
  bool in_run = false;
  for (char c : text) {
    if (c == separator) {
      if (in_run && run == n) break;
      in_run = false;
    } else {
      if (!in_run) {
        ++run;
        in_run = true;
      }
      if (run == n) collected += c;
    }
  }
  return collected;
}

std::uint16_t CountFieldsByDefinition(std::string_view text, char sep) {
  // Field 1 is not tested, so a text that is empty or holds only separators still counts as 1.
  std::uint16_t k = 1;
  while (!GetField(text, static_cast<std::uint16_t>(k + 1), sep).empty()) ++k;
  return k;
}

std::uint16_t CountFieldsByRuns(std::string_view text, char sep) {
  const std::size_t runs = AllFields(text, sep).size();
  if (runs == 0) return 1;
  // Capped before the cast, which would otherwise wrap: 65536 runs would come back as 0.
  if (runs > 65535) return 65535;
  return static_cast<std::uint16_t>(runs);
}

std::vector<std::string> AllFields(std::string_view text, char sep) {
  const char separator = Upper(sep);
  std::vector<std::string> fields;
  bool in_run = false;
  for (char c : text) {
    if (c == separator) {
      in_run = false;
    } else {
      if (!in_run) fields.emplace_back();
      in_run = true;
      fields.back() += c;
    }
  }
  return fields;
}

std::string StripChar(std::string_view text, char c) {
  std::string result;
  for (char ch : text) {
    if (ch != c) result += ch;
  }
  return result;
}

std::string TrimChar(std::string_view text, char c) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == c) --end;
  std::size_t begin = 0;
  while (begin < end && text[begin] == c) ++begin;
  return std::string(text.substr(begin, end - begin));
}

std::string CopyUntil(std::string_view text, std::uint16_t start, char stop) {
  if (text.empty() || start > text.size()) return "";
  // Positions count from 1, and 0 is read as 1. The wider type matters in texts of 65535
  // characters or more, where a 16-bit position would wrap to 0 and index before the text.
  std::size_t position = start == 0 ? 1 : start;
  std::string result;
  while (position <= text.size() && text[position - 1] != stop) {
    result += text[position - 1];
    ++position;
  }
  return result;
}

std::string ReplaceChar(std::string_view text, char find, char replacement) {
  std::string result;
  // Matching ignores ASCII case, unlike StripChar and TrimChar, but the replacement goes in as
  // given: "aAb" with 'a' replaced by '-' gives "--b".
  for (char c : text) result += Upper(c) == Upper(find) ? replacement : c;
  return result;
}

bool TextToBool(std::string_view text) {
  const std::string letters = UpperCase(StripChar(text, ' '));
  // One T or Y anywhere is enough, so "not" is true while "FALSE" and "no" are false.
  return letters.find('T') != std::string::npos || letters.find('Y') != std::string::npos;
}

std::string Trim(std::string_view text) {
  // Control characters count as space too. Without the cast, bytes from 0x80 up would be negative
  // where char is signed, and would be trimmed as well.
  auto is_space = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t end = text.size();
  while (end > 0 && is_space(text[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && is_space(text[begin])) ++begin;
  return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(current);
      current.clear();
      // CR LF is one break, but LF CR is two: "a\r\n\nb" gives "a", "" and "b".
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += text[i];
    }
  }
  // A break at the very end opens no further line.
  if (!text.empty() && text.back() != '\r' && text.back() != '\n') {
    lines.push_back(current);
  }
  return lines;
}

namespace {

std::string MarkerAsMatched(std::string_view marker) {
  std::string result = UpperCase(marker);
  // The closing bracket is added only along with the opening one: "Memo1" becomes "[MEMO1]", while
  // "[Memo1" stays open as "[MEMO1".
  if (result.find('[') == std::string::npos) {
    result = "[" + result;
    if (result.find(']') == std::string::npos) result += "]";
  }
  return result;
}

bool Contains(std::string_view line, const std::string& marker) {
  return UpperCase(line).find(marker) != std::string::npos;
}

}  // namespace

std::vector<std::string> ExtractBlock(const std::vector<std::string>& lines,
                                      std::string_view start_marker, std::string_view end_marker) {
  std::vector<std::string> result;
  if (lines.empty()) return result;
  const std::string start = MarkerAsMatched(start_marker);
  const std::string end = MarkerAsMatched(end_marker);
  bool inside = false;
  for (const std::string& line : lines) {
    // The order of these three tests keeps the opening and closing lines out of the result. A line
    // with both markers closes the block and opens it again without being copied, and a block left
    // open runs to the last line.
    if (Contains(line, end)) inside = false;
    if (inside) result.push_back(line);
    if (Contains(line, start)) inside = true;
  }
  return result;
}

namespace {

std::string PreparedLine(std::string_view raw, char comment) {
  std::string line(raw);
  // A blank as the comment character means that the line has no comments to cut.
  if (comment != ' ') line = CopyUntil(line, 0, comment);
  return Trim(line);
}

}  // namespace

std::string LineKey(std::string_view raw, char sep, char comment) {
  const std::string line = PreparedLine(raw, comment);
  // The key is the first word before the separator: "Edit1 x = v" at '=' gives "EDIT1". Leading
  // separators are skipped, so "=v" has the key "V".
  return Trim(GetField(TrimChar(UpperCase(GetField(line, 1, sep)), ' '), 1, ' '));
}

std::string LookupKey(const std::vector<std::string>& lines, std::string_view key, char sep,
                      char comment) {
  if (lines.empty()) return "";
  const std::string wanted = UpperCase(key);
  for (const std::string& raw : lines) {
    const std::string line = PreparedLine(raw, comment);
    // The first match decides, even when its value is empty. Only field 2 is returned, so "K=a=b"
    // gives "a".
    if (LineKey(raw, sep, comment) == wanted) {
      return Trim(TrimChar(GetField(line, 2, sep), ' '));
    }
  }
  return "";
}

}  // namespace setarmour::fuzz::ref
