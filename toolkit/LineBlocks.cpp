#include "toolkit/LineBlocks.h"

#include <algorithm>
#include <cstring>

#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// The marker as matched: upper-cased, with brackets added when it has none.
std::string NormaliseMarker(std::string_view marker) {
  std::string result = UpperCase(marker);
  if (result.find('[') == std::string::npos) {
    result.insert(result.begin(), '[');
    if (result.find(']') == std::string::npos) result.push_back(']');
  }
  return result;
}

// True when the upper-cased `line` contains the upper-cased `marker`; the
// line is compared in place rather than copied, since whole files are
// scanned once per block.
bool ContainsMarker(std::string_view line, std::string_view marker) {
  if (marker.empty()) return true;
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
      const void* hit = std::memchr(data + i, first, last_start - i + 1);
      if (hit == nullptr) return false;
      i = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
      if (matches_at(i)) return true;
      ++i;
    }
    return false;
  }
  for (std::size_t i = 0; i <= last_start; ++i) {
    if (AsciiUpper(line[i]) == first && matches_at(i)) return true;
  }
  return false;
}

template <typename Line>
std::vector<Line> ExtractBlockOf(const std::vector<Line>& lines,
                                 std::string_view start_marker,
                                 std::string_view end_marker) {
  std::vector<Line> result;
  const std::string start = NormaliseMarker(start_marker);
  const std::string end = NormaliseMarker(end_marker);
  bool inside = false;
  for (const Line& line : lines) {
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
                        : static_cast<std::size_t>(static_cast<const char*>(hit) -
                                                   text.data());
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
    if (next_cr < start) next_cr = NextOf(text, start, '\r');
    if (next_lf < start) next_lf = NextOf(text, start, '\n');
    std::size_t stop = std::min(next_cr, next_lf);
    lines.emplace_back(text.substr(start, stop - start));
    if (stop == next_cr && stop + 1 == next_lf) ++stop;
    start = stop + 1;
  }
  return lines;
}

// True when the whole lines [from, to) of `text` all end with CR LF and
// hold no other line break. Checked 64 bytes at a time, which compilers
// turn into vector instructions.
bool AllCrLf(std::string_view text, std::size_t from, std::size_t to) {
  if (from == to) return true;
  const char* p = text.data();
  if (p[to - 1] != '\n' || p[from] == '\n') return false;
  std::size_t i = from + 1;
  for (; i + 64 <= to; i += 64) {
    unsigned char odd = 0;
    for (std::size_t k = 0; k < 64; ++k) {
      odd |= static_cast<unsigned char>((p[i + k] == '\n') != (p[i + k - 1] == '\r'));
    }
    if (odd != 0) return false;
  }
  for (; i < to; ++i) {
    if ((p[i] == '\n') != (p[i - 1] == '\r')) return false;
  }
  return true;
}

// Adds the lines [from, to) of `text` to a block's spans, joined to the
// last span when they follow it.
void AddSpan(std::vector<LineSpan>& spans, std::string_view text, std::size_t from,
             std::size_t to, bool crlf) {
  const char* start = text.data() + from;
  if (!spans.empty()) {
    LineSpan& last = spans.back();
    if (last.text.data() + last.text.size() == start) {
      last.text = std::string_view(last.text.data(), last.text.size() + (to - from));
      last.crlf = last.crlf && crlf;
      return;
    }
  }
  spans.push_back({std::string_view(start, to - from), crlf});
}

}  // namespace

LineList SplitLines(std::string_view text) {
  return SplitLinesOf<LineList>(text);
}

LineViews SplitLineViews(std::string_view text) {
  return SplitLinesOf<LineViews>(text);
}

void AppendLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append("\r\n");
}

LineList ExtractBlock(const LineList& lines, std::string_view start_marker,
                      std::string_view end_marker) {
  return ExtractBlockOf(lines, start_marker, end_marker);
}

LineViews ExtractBlockViews(const LineViews& lines,
                            std::string_view start_marker,
                            std::string_view end_marker) {
  return ExtractBlockOf(lines, start_marker, end_marker);
}

std::vector<LineViews> ExtractBlocksViews(
    const LineViews& lines, const std::vector<BlockMarkers>& blocks) {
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

std::vector<std::vector<LineSpan>> ExtractBlockSpans(
    std::string_view text, const std::vector<BlockMarkers>& blocks) {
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
  std::vector<std::vector<LineSpan>> result(blocks.size());

  // The lines [from, to) hold no "[": they belong to every open block.
  auto add_run = [&](std::size_t from, std::size_t to) {
    if (from == to) return;
    int crlf = -1;  // worked out once, if an open block needs it
    for (std::size_t b = 0; b < state.size(); ++b) {
      if (!state[b].inside) continue;
      if (crlf < 0) crlf = AllCrLf(text, from, to) ? 1 : 0;
      AddSpan(result[b], text, from, to, crlf == 1);
    }
  };

  const std::size_t size = text.size();
  const char* data = text.data();
  auto is_break = [&](std::size_t i) { return data[i] == '\r' || data[i] == '\n'; };
  std::size_t run = 0;  // where the lines not yet given to a block start
  while (run < size) {
    const void* hit = std::memchr(data + run, '[', size - run);
    if (hit == nullptr) break;
    const std::size_t bracket = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
    // The line that holds the bracket, and where the next one starts.
    std::size_t line_start = bracket;
    while (line_start > run && !is_break(line_start - 1)) --line_start;
    std::size_t line_end = bracket;
    while (line_end < size && !is_break(line_end)) ++line_end;
    std::size_t next = line_end;
    if (next < size) {
      next += data[next] == '\r' && next + 1 < size && data[next + 1] == '\n' ? 2 : 1;
    }
    add_run(run, line_start);

    const std::string_view line = text.substr(line_start, line_end - line_start);
    const bool crlf = next == line_end + 2;
    for (std::size_t b = 0; b < state.size(); ++b) {
      Block& block = state[b];
      if (block.inside && ContainsMarker(line, block.end)) block.inside = false;
      if (block.inside) AddSpan(result[b], text, line_start, next, crlf);
      if (!block.inside && ContainsMarker(line, block.start)) block.inside = true;
    }
    run = next;
  }
  add_run(run, size);
  return result;
}

std::string LookupKey(const LineList& lines, std::string_view key, char sep,
                      char comment) {
  const std::string wanted = UpperCase(key);
  for (const std::string& raw : lines) {
    std::string line = comment == ' ' ? raw : CopyUntil(raw, 0, comment);
    line = Trim(line);
    const std::string line_key =
        Trim(GetField(TrimChar(UpperCase(GetField(line, 1, sep)), ' '), 1, ' '));
    if (line_key != wanted) continue;
    return Trim(TrimChar(GetField(line, 2, sep), ' '));
  }
  return {};
}

}  // namespace setarmour
