#pragma once

// Where each line of a generated script comes from: the suit's cell or memo
// line that Generate wrote there, so that what the server says about a line
// of the script can be said about the suit.

#include <string_view>
#include <vector>

#include "checks/SuitCheck.h"

namespace setarmour {

struct SuitView;
class ItemTable;

// The values of an item row by column, as Generate cuts the row's text at
// commas: a cell holding commas gives the later columns its parts. Views
// into the table's cells.
[[nodiscard]] std::vector<std::string_view> GeneratedRowValues(const ItemTable& table, int row);

// The part of the suit a script line was written from. For kGrid, `row` is
// the item row and `column` the grid column counted from 1; for a memo,
// `row` is the memo line counted from 1 and `column` is 1. The script's own
// lines (banners, the set functions' tests of the mark, "[EOF]" and the
// stored inputs) are kSuitName with 0 and 0.
struct ScriptPlace {
  Finding::Place place = Finding::Place::kSuitName;
  int row = 0;
  int column = 0;

  friend bool operator==(const ScriptPlace&, const ScriptPlace&) = default;
};

struct ScriptLineMap {
  // The place of every line before "[EOF]", line 1 first.
  std::vector<ScriptPlace> lines;
  // The lines right after the full-set lines (Memo3) and the not-full-set
  // lines (Memo4), counted from 1: each the first comment line of the next
  // section's banner, still inside the function the memo ends.
  int after_memo3 = 0;
  int after_memo4 = 0;

  // The place of script line `line` (from 1); lines outside the map are
  // the script's own.
  [[nodiscard]] ScriptPlace At(int line) const;
};

// The map of the script that WriteScript writes for `suit`, made without
// writing it: the same rows, values and memo lines, counted.
[[nodiscard]] ScriptLineMap MapScriptLines(const SuitView& suit);

}  // namespace setarmour
