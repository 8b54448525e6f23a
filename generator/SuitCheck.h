#pragma once

// Server checks: what in a suit generates fine but trips the Sphere server
// when it loads the script, with what to write instead. Checking never
// changes what Generate writes.

#include <string>
#include <vector>

namespace setarmour {

struct SuitState;

struct Finding {
  // Where the finding stands. For kGrid, `row` is the item row (1 to 16) and
  // `column` the grid column counted from 1 (1 is BaseID, 11 is Colour). For
  // a memo, `row` is the memo line and `column` the character position, both
  // counted from 1. For the suit name, category and subsection both are 0.
  enum class Place {
    kSuitName, kGrid, kMemo1, kMemo2, kMemo3, kMemo4, kMemo5, kCategory,
    kSubsection
  };
  Place place;
  int row;
  int column;
  // One line: what the server will do and what to write instead.
  std::string message;

  friend bool operator==(const Finding&, const Finding&) = default;
};

// Returns the findings for the suit, in order: suit name, category,
// subsection, item rows with their cells left to right, then memos 1 to 5
// line by line. Values are checked as Generate writes them, with blanks
// removed; the server's rules apply to item rows (a BaseID neither empty
// nor "0") only.
//
// - an empty ID or Type;
// - an ID that does not start with a digit (read as another definition's
//   name: "eed" gives "Undefined symbol 'eed'");
// - an ID, Layer, Weight, Value, Armour, Damage, Hitpoints or Colour that
//   starts with a digit other than 0 and holds a hex letter (read as decimal
//   up to the letter: "140a" is 140);
// - any of those that is no number: decimal digits (Weight may carry one
//   decimal point) or 0 followed by hex digits;
// - a BaseID that stands on an earlier item row too (letter case aside);
// - an empty suit name;
// - a memo line, suit name, category, subsection or cell holding "[#" as
//   it is written (blanks removed, but for the Name), which opening the
//   saved file would misread as a block marker; rows that are no item are
//   checked for this too, since the file stores every row.
[[nodiscard]] std::vector<Finding> CheckSuit(const SuitState& suit);

}  // namespace setarmour
