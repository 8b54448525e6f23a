/*
 * Splits text at a one-character separator, and trims, copies and converts short texts. GetField,
 * CountFields and SplitFields share ForEachField, which skips runs of separators, so no field is
 * ever empty; their callbacks return false to end the walk early. SplitFields returns views that
 * last only as long as the text behind them, while the others return values of their own.
 */
#include "toolkit/Fields.h"

#include <algorithm>
#include <limits>

namespace setarmour {

namespace {

constexpr FieldNumber kMaxFieldNumber = std::numeric_limits<FieldNumber>::max();

// Calls `visit(field)` for each field in order until it returns false.
template <typename Visit>
void ForEachField(std::string_view text, char sep, Visit visit) {
  const char upper_sep = AsciiUpper(sep);
  std::size_t pos = 0;
  const std::size_t size = text.size();
  while (pos < size) {
    while (pos < size && text[pos] == upper_sep) ++pos;
    if (pos == size) return;
    const std::size_t stop = std::min(text.find(upper_sep, pos), size);
    if (!visit(text.substr(pos, stop - pos))) return;
    pos = stop;
  }
}

}  // namespace

std::string GetField(std::string_view text, FieldNumber n, char sep) {
  std::string result;
  if (text.empty() || n == 0) return result;
  FieldNumber k = 0;
  ForEachField(text, sep, [&](std::string_view field) {
    // For ",,a,b" and n = 2, k is 1 at "a" and 2 at "b", which is copied. A number past the last
    // field leaves the result empty.
    if (++k < n) return true;
    result.assign(field);
    return false;
  });
  return result;
}

FieldNumber CountFields(std::string_view text, char sep) {
  FieldNumber count = 0;
  // Stopping at the largest value keeps the count from wrapping round to 0.
  ForEachField(text, sep, [&](std::string_view) { return ++count < kMaxFieldNumber; });
  // Text without any field still counts as one.
  return std::max<FieldNumber>(count, 1);
}

std::vector<std::string_view> SplitFields(std::string_view text, char sep, std::size_t max_fields) {
  std::vector<std::string_view> fields;
  if (max_fields == 0) return fields;
  ForEachField(text, sep, [&](std::string_view field) {
    fields.push_back(field);
    return fields.size() < max_fields;
  });
  return fields;
}

std::string StripChar(std::string_view text, char c) {
  std::string result;
  result.reserve(text.size());
  for (char ch : text) {
    if (ch != c) result.push_back(ch);
  }
  return result;
}

std::string TrimChar(std::string_view text, char c) {
  const std::size_t first = text.find_first_not_of(c);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(c);
  return std::string(text.substr(first, last - first + 1));
}

std::string CopyUntil(std::string_view text, FieldNumber start, char stop) {
  // Positions count from 1, and 0 is taken as 1: start 2 and stop ';' turn "abc;d" into "bc".
  // Without a stop the copy runs to the end.
  const std::size_t from = start == 0 ? 0 : start - 1u;
  if (from >= text.size()) return {};
  const std::string_view rest = text.substr(from);
  return std::string(rest.substr(0, rest.find(stop)));
}

std::string ReplaceChar(std::string_view text, char find, char replacement) {
  const char upper_find = AsciiUpper(find);
  std::string result(text);
  for (char& ch : result) {
    // Both sides are raised to upper case, so a letter is replaced in either case.
    if (AsciiUpper(ch) == upper_find) ch = replacement;
  }
  return result;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& ch : result) ch = AsciiUpper(ch);
  return result;
}

std::string BoolToText(bool value) { return value ? "TRUE" : "FALSE"; }

bool TextToBool(std::string_view text) {
  // Removing blanks cannot add or remove a T or a Y, so test the letters
  // directly.
  return std::any_of(text.begin(), text.end(), [](char ch) {
    const char upper = AsciiUpper(ch);
    return upper == 'T' || upper == 'Y';
  });
}

std::string Trim(std::string_view text) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 letters
  // at the ends would be trimmed as blanks.
  auto is_space = [](char ch) { return static_cast<unsigned char>(ch) <= 32; };
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && is_space(text[first])) ++first;
  while (last > first && is_space(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

}  // namespace setarmour
