#pragma once

// Operations on line lists: splitting text into lines, cutting out the lines
// between two marker lines, and looking up "key=value" lines.

#include <string>
#include <string_view>
#include <vector>

namespace setarmour {

using LineList = std::vector<std::string>;
// Lines as views into a text that outlives them; for reading whole files
// without copying every line.
using LineViews = std::vector<std::string_view>;

// Returns the lines of `text`, cut at every CR LF, lone CR or lone LF. A
// break at the very end adds no empty last line; inner empty lines count; an
// empty text has no lines.
//   SplitLines("a\r\n\nb\r") == {"a", "", "b"};  SplitLines("\n") == {""}
[[nodiscard]] LineList SplitLines(std::string_view text);

// Returns the lines of `text` as SplitLines cuts them, as views into it.
[[nodiscard]] LineViews SplitLineViews(std::string_view text);

// Appends `line` and CR LF to `out`.
void AppendLine(std::string& out, std::string_view line);

// Returns the lines between a start marker line and an end marker line.
// Markers are upper-cased; one without "[" gets "[" in front and, if it also
// has no "]", "]" at its end. A line matches a marker when the marker occurs
// anywhere in the upper-cased line. For each line: a match of the end marker
// closes the block, then the line is collected if the block is open, then a
// match of the start marker opens it. So marker lines are never collected,
// a start marker inside an open block is content, a missing end marker runs
// to the end, and repeated blocks are joined in order.
//   ExtractBlock({"x","[#Items]","a","[#Items End]"}, "[#Items]",
//                "[#Items End]") == {"a"}
[[nodiscard]] LineList ExtractBlock(const LineList& lines, std::string_view start_marker,
                                    std::string_view end_marker);

// ExtractBlock over views; the result views the same text.
[[nodiscard]] LineViews ExtractBlockViews(const LineViews& lines, std::string_view start_marker,
                                          std::string_view end_marker);

struct BlockMarkers {
  std::string_view start;
  std::string_view end;
};

// Returns, for each pair of markers, what ExtractBlockViews gives for it, in
// one pass over the lines instead of one pass per block.
[[nodiscard]] std::vector<LineViews> ExtractBlocksViews(const LineViews& lines,
                                                        const std::vector<BlockMarkers>& blocks);

// Returns the marker as blocks match it: upper-cased, with "[" in front
// when it has none and then also "]" at its end when it has none.
[[nodiscard]] std::string NormaliseMarker(std::string_view marker);

// True when the upper-cased `line` holds `marker`, which NormaliseMarker
// gave; the line is compared in place, not copied.
[[nodiscard]] bool ContainsMarker(std::string_view line, std::string_view marker);

// Returns the value of the first line whose key equals the upper-cased
// `key`, or empty when none does. Each line is cut at `comment` (unless it
// is a blank) and trimmed; its key is field 1 at `sep`, upper-cased, with
// blanks trimmed, its first word, trimmed; its value is field 2 at `sep`
// with blanks trimmed, then trimmed. The key argument itself is not trimmed.
//   LookupKey({"Edit1 = Dark Plate ;old"}, "edit1", '=', ';') == "Dark Plate"
//   LookupKey({"Edit3=a=b"}, "Edit3", '=', ';') == "a"
[[nodiscard]] std::string LookupKey(const LineList& lines, std::string_view key, char sep,
                                    char comment);

}  // namespace setarmour
