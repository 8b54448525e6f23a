/*
 * Cuts text into lines and picks blocks and key values out of them. Splitting and single-block
 * reading are each one template, so owned lines and views follow the same rules. The block readers
 * first pass their markers through NormaliseMarker, because ContainsMarker folds only the line and
 * compares it with the marker as given. Views point into the caller's text, which must outlive the
 * results built from them. LookupKey works on owned lines and leaves its cutting and trimming to
 * the field functions.
 */
#include "toolkit/LineBlocks.h"

#include <algorithm>
#include <cstring>

#include "toolkit/Fields.h"

namespace setarmour {

// Brackets are added only when "[" is missing: "items" and "items]" both become "[ITEMS]", but
// "[items" becomes "[ITEMS" and so also matches a line with "[Items End]". Empty text becomes
// "[]".
std::string NormaliseMarker(std::string_view marker) {
  std::string result = UpperCase(marker);
  if (result.find('[') == std::string::npos) {
    result.insert(result.begin(), '[');
    if (result.find(']') == std::string::npos) result.push_back(']');
  }
  return result;
}

// The marker must already be upper-cased: a lower-case letter in it could never equal a folded
// byte of the line.
bool ContainsMarker(std::string_view line, std::string_view marker) {
  if (marker.empty()) return true;
  // Also keeps the subtraction for last_start from wrapping.
  if (line.size() < marker.size()) return false;
  const char first = marker.front();
  const std::size_t last_start = line.size() - marker.size();
  auto matches_at = [&](std::size_t i) {
    for (std::size_t j = 1; j < marker.size(); ++j) {
      if (AsciiUpper(line[i + j]) != marker[j]) return false;
    }
    return true;
  };
  if (first < 'A' || first > 'Z') {
    // Markers start with "[", which has no lower-case form: jump from one
    // candidate to the next.
    const char* data = line.data();
    std::size_t i = 0;
    while (i <= last_start) {
      // The count covers only starts where the whole marker still fits, so matches_at never reads
      // past the line: with 5 bytes and a marker of 3, last_start is 2 and the first search sees
      // bytes 0 to 2.
      const void* hit = std::memchr(data + i, first, last_start - i + 1);
      if (hit == nullptr) return false;
      i = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
      if (matches_at(i)) return true;
      ++i;
    }
    return false;
  }
  // A marker such as "x[a" is normalised to "X[A" and starts with a letter. A memchr for "X" would
  // miss "x" in the line, so each byte is folded instead.
  for (std::size_t i = 0; i <= last_start; ++i) {
    if (AsciiUpper(line[i]) == first && matches_at(i)) return true;
  }
  return false;
}

namespace {

template <typename Line>
std::vector<Line> ExtractBlockOf(const std::vector<Line>& lines, std::string_view start_marker,
                                 std::string_view end_marker) {
  std::vector<Line> result;
  const std::string start = NormaliseMarker(start_marker);
  const std::string end = NormaliseMarker(end_marker);
  bool inside = false;
  for (const Line& line : lines) {
    // If both markers are the same, a marker line closes the block here and reopens it below, so
    // collecting runs to the end without the marker lines.
    if (inside && ContainsMarker(line, end)) inside = false;
    if (inside) result.push_back(line);
    if (!inside && ContainsMarker(line, start)) inside = true;
  }
  return result;
}

// Position of the next `c` at or after `from`, or `text.size()`.
std::size_t NextOf(std::string_view text, std::size_t from, char c) {
  if (from >= text.size()) return text.size();
  const void* hit = std::memchr(text.data() + from, c, text.size() - from);
  return hit == nullptr ? text.size()
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

template <typename Lines>
Lines SplitLinesOf(std::string_view text) {
  Lines lines;
  const std::size_t size = text.size();
  // The next CR and LF are found with memchr and kept until passed, so each
  // byte is looked at a bounded number of times whatever the mix of breaks.
  std::size_t next_cr = NextOf(text, 0, '\r');
  std::size_t next_lf = NextOf(text, 0, '\n');
  std::size_t start = 0;
  while (start < size) {
    // A position behind start is used up. One equal to text.size() means no such break is left,
    // and it is not searched for again.
    if (next_cr < start) next_cr = NextOf(text, start, '\r');
    if (next_lf < start) next_lf = NextOf(text, start, '\n');
    std::size_t stop = std::min(next_cr, next_lf);
    lines.emplace_back(text.substr(start, stop - start));
    // Makes CR LF one break. A lone CR as the last byte passes too when no LF is left, since
    // next_lf is then text.size(); start just lands one further past the end and the loop stops.
    if (stop == next_cr && stop + 1 == next_lf) ++stop;
    start = stop + 1;
  }
  return lines;
}

}  // namespace

LineList SplitLines(std::string_view text) { return SplitLinesOf<LineList>(text); }

LineViews SplitLineViews(std::string_view text) { return SplitLinesOf<LineViews>(text); }

void AppendLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append("\r\n");
}

LineList ExtractBlock(const LineList& lines, std::string_view start_marker,
                      std::string_view end_marker) {
  return ExtractBlockOf(lines, start_marker, end_marker);
}

LineViews ExtractBlockViews(const LineViews& lines, std::string_view start_marker,
                            std::string_view end_marker) {
  return ExtractBlockOf(lines, start_marker, end_marker);
}

std::vector<LineViews> ExtractBlocksViews(const LineViews& lines,
                                          const std::vector<BlockMarkers>& blocks) {
  struct Block {
    std::string start;
    std::string end;
    bool inside = false;
  };
  std::vector<Block> state;
  state.reserve(blocks.size());
  for (const BlockMarkers& markers : blocks) {
    state.push_back({NormaliseMarker(markers.start), NormaliseMarker(markers.end)});
  }
  // result[b] and state[b] belong to the same pair of markers. Each block has its own inside flag,
  // so blocks may overlap and one line can land in several results.
  std::vector<LineViews> result(blocks.size());
  for (std::string_view line : lines) {
    // Every marker holds "[", so a line without one changes no block.
    const bool may_mark = std::memchr(line.data(), '[', line.size()) != nullptr;
    for (std::size_t b = 0; b < state.size(); ++b) {
      Block& block = state[b];
      if (!may_mark) {
        if (block.inside) result[b].push_back(line);
        continue;
      }
      if (block.inside && ContainsMarker(line, block.end)) block.inside = false;
      if (block.inside) result[b].push_back(line);
      if (!block.inside && ContainsMarker(line, block.start)) block.inside = true;
    }
  }
  return result;
}

std::string LookupKey(const LineList& lines, std::string_view key, char sep, char comment) {
  const std::string wanted = UpperCase(key);
  for (const std::string& raw : lines) {
    std::string line = comment == ' ' ? raw : CopyUntil(raw, 0, comment);
    line = Trim(line);
    // For "Edit1 old = x", field 1 is "Edit1 old " and its first word gives "EDIT1". Empty fields
    // do not count, so "=x" has the key "X" and no value.
    const std::string line_key =
        Trim(GetField(TrimChar(UpperCase(GetField(line, 1, sep)), ' '), 1, ' '));
    if (line_key != wanted) continue;
    // The first matching line decides even when its value is empty: "Edit1=" ahead of "Edit1=x"
    // gives empty text, just as a missing key does.
    return Trim(TrimChar(GetField(line, 2, sep), ' '));
  }
  return {};
}

}  // namespace setarmour
