/*
 * Cuts script text into lines and lines into words without copying: the results are views into the
 * caller's bytes, which must outlive them. Next hands out lines already trimmed and free of
 * comments, and the header and key readers are written for such lines. Both take their keyword
 * from FirstScriptWord, so a blank or "=" ends it in either.
 */
#include "checks/ScriptLines.h"

#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// Without the cast, bytes above 127 would be negative where char is signed, and would count as
// blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

bool ScriptLines::Next(std::string_view& line, std::size_t& number) {
  while (pos_ < bytes_.size()) {
    std::size_t end = pos_;
    while (end < bytes_.size() && bytes_[end] != '\n' && bytes_[end] != '\r') ++end;
    std::string_view text = bytes_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < bytes_.size()) {
      const bool crlf =
          bytes_[pos_] == '\r' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '\n';
      pos_ += crlf ? 2 : 1;
    }
    // Counted before blank lines are skipped, so the number stays that of the line in the script.
    ++number_;
    // The first "//" cuts the line wherever it stands, even inside a value.
    const std::size_t comment = text.find("//");
    if (comment != std::string_view::npos) text = text.substr(0, comment);
    text = TrimScriptText(text);
    if (text.empty()) continue;
    line = text;
    number = number_;
    return true;
  }
  return false;
}

ScriptHeader ReadScriptHeader(std::string_view line) {
  std::string_view inside = line.substr(line.empty() ? 0 : 1);
  const std::size_t close = inside.find(']');
  if (close != std::string_view::npos) inside = inside.substr(0, close);
  inside = TrimScriptText(inside);
  const std::string_view keyword = FirstScriptWord(inside);
  return {keyword, FirstScriptWord(TrimScriptText(inside.substr(keyword.size())))};
}

ScriptKeyLine SplitScriptKeyLine(std::string_view line) {
  const std::string_view key = FirstScriptWord(line);
  std::string_view value = TrimScriptText(line.substr(key.size()));
  // "KEY = 5" gives "5", but "KEY==5" gives "=5".
  if (!value.empty() && value.front() == '=') value = TrimScriptText(value.substr(1));
  return {key, value};
}

std::string_view TrimScriptText(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  std::size_t end = text.size();
  while (end > start && IsBlank(text[end - 1])) --end;
  return text.substr(start, end - start);
}

std::string_view FirstScriptWord(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end]) && text[end] != '=') ++end;
  return text.substr(0, end);
}

bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (AsciiUpper(text[i]) != upper[i]) return false;
  }
  return true;
}

}  // namespace setarmour
