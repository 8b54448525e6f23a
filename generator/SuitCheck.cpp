/*
 * Looks through a suit's names, grid cells and memo lines for text the server or the saved-file
 * reader would misread, and turns what it finds into a list of Finding entries. A Checker lives
 * for one pass: Run calls the Check methods, and these append to the shared list through Add or
 * AddCell. Item rows are checked kind by kind, so Run sorts the grid findings afterwards to put
 * them in reading order. The small helpers at the top decide what counts as a number. The suit is
 * held by const reference and is not changed.
 */
#include "generator/SuitCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <tuple>

#include "suit/SuitState.h"
#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// Compares ranges directly instead of calling isdigit, so a char with a negative value needs no
// cast and the locale plays no part.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexLetter(char c) {
  const char upper = AsciiUpper(c);
  return upper >= 'A' && upper <= 'F';
}

bool IsHexDigit(char c) { return IsDigit(c) || IsHexLetter(c); }

// True for an empty text, so a caller that needs at least one character must test for that itself.
bool AllOf(std::string_view text, bool (*test)(char)) {
  for (char c : text) {
    if (!test(c)) return false;
  }
  return true;
}

// Decimal digits, with at most one decimal point when `decimal_point` is
// allowed, and at least one digit.
bool IsDecimal(std::string_view text, bool decimal_point) {
  // Needed besides the loop's own tests: "." passes through the loop, and only this flag makes it
  // fail. A second point, as in "1.5.2", falls through to the last branch.
  bool digit = false;
  bool point = false;
  for (char c : text) {
    if (IsDigit(c)) {
      digit = true;
    } else if (c == '.' && decimal_point && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// "0eed" fails as a decimal but passes as 0 followed by hex digits; "eed" fails both tests, and so
// does "0x1f" because of the x.
bool IsNumber(std::string_view text, bool decimal_point) {
  if (IsDecimal(text, decimal_point)) return true;
  return !text.empty() && text.front() == '0' && AllOf(text.substr(1), &IsHexDigit);
}

// What the server makes of a number that starts with a digit other than 0:
// the decimal value of its leading digits.
std::string DecimalPrefix(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return std::string(text.substr(0, end));
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('\'');
  quoted.append(text);
  quoted.push_back('\'');
  return quoted;
}

std::string Hex(std::uint64_t value) {
  // Room enough for the longest result: "0x", 16 hex digits and the terminating zero make 19
  // characters.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llx",
                static_cast<unsigned long long>(value));
  return buffer;
}

class Checker {
 public:
  explicit Checker(const SuitState& suit) : suit_(suit) {}

  // Call it once per Checker, since it moves the list out at the end.
  std::vector<Finding> Run() {
    // Trimmed first, so a name made of blanks counts as empty.
    if (Trim(suit_.Edit1).empty()) {
      Add(Finding::Place::kSuitName, 0, 0,
          "the suit name is empty: the definitions are named like i__helm; "
          "give the suit a name");
    }
    CheckMarker(suit_.Edit1, "the suit name", Finding::Place::kSuitName, 0, 0);
    CheckMarker(suit_.Edit3, "the category", Finding::Place::kCategory, 0, 0);
    CheckMarker(suit_.Edit4, "the subsection", Finding::Place::kSubsection, 0, 0);
    // Kept as an index, not an iterator: CheckRow appends to the vector, and a reallocation would
    // invalidate an iterator taken here.
    const auto grid_start = static_cast<std::ptrdiff_t>(findings_.size());
    for (int row = 1; row <= ItemTable::kItemRows; ++row) CheckRow(row);
    // Cells in reading order, whichever check found them.
    std::stable_sort(findings_.begin() + grid_start, findings_.end(),
                     [](const Finding& a, const Finding& b) {
                       // Two findings on one cell compare equal, and the stable sort then leaves
                       // the marker finding, which CheckRow adds first, ahead of the others.
                       return std::tie(a.row, a.column) < std::tie(b.row, b.column);
                     });
    const std::array<const LineList*, 5> memos = {
        &suit_.Memo1, &suit_.Memo2, &suit_.Memo3, &suit_.Memo4, &suit_.Memo5};
    for (std::size_t m = 0; m < memos.size(); ++m) {
      // Relies on kMemo1 to kMemo5 standing in sequence in the enum and on the array above having
      // the same order: m = 2 gives kMemo3 and the number 3.
      CheckMemo(*memos[m], static_cast<Finding::Place>(
                               static_cast<int>(Finding::Place::kMemo1) + m),
                m + 1);
    }
    // A member is not moved implicitly on return; without std::move the whole list would be
    // copied.
    return std::move(findings_);
  }

 private:
  void Add(Finding::Place place, int row, int column, std::string message) {
    findings_.push_back({place, row, column, std::move(message)});
  }

  // Takes the grid column counted from 0, as the ItemTable constants do, and stores it counted
  // from 1.
  void AddCell(int row, int column, std::string message) {
    Add(Finding::Place::kGrid, row, column + 1, std::move(message));
  }

  // Takes the row first, whereas Cell takes the column first.
  std::string Value(int row, int column) const {
    return StripChar(suit_.SG1.Cell(column, row), ' ');
  }

  // A text holding "[#" is written into the script and the trailing block,
  // where opening the file would take it for a block marker.
  void CheckMarker(std::string_view written, std::string_view what,
                   Finding::Place place, int row, int column) {
    if (written.find("[#") == std::string_view::npos) return;
    Add(place, row, column,
        std::string(what) + " holds \"[#\": opening the saved script would "
        "misread it as a block marker; write it without \"[#\"");
  }

  // The marker check covers item and other rows alike; the checks after the early return are for
  // items.
  void CheckRow(int row) {
    const std::string base_id = Value(row, ItemTable::kBaseId);
    const bool is_item = !base_id.empty() && base_id != "0";
    for (int column = 0; column < ItemTable::kColumns; ++column) {
      const std::string& cell = suit_.SG1.Cell(column, row);
      const std::string title = GetField(
          ItemTable::kHeaderText, static_cast<FieldNumber>(column + 1), ',');
      // Removing blanks can create a marker: "[ #" in an item's Type turns into "[#". The Name
      // keeps its blanks, so it is checked as it stands.
      CheckMarker(is_item && column != ItemTable::kName ? Value(row, column) : cell,
                  title, Finding::Place::kGrid, row, column + 1);
    }
    if (!is_item) return;

    // Stops at the first match: with helm, HELM and helm on rows 1, 3 and 5, both later rows point
    // to row 1. Rows without an item cannot match, as base_id is neither empty nor "0" here.
    for (int earlier = 1; earlier < row; ++earlier) {
      if (UpperCase(Value(earlier, ItemTable::kBaseId)) == UpperCase(base_id)) {
        AddCell(row, ItemTable::kBaseId,
                "BaseID " + Quoted(base_id) + " is also on row " +
                    std::to_string(earlier) +
                    ": the server keeps only the later of two definitions "
                    "of one name; give each item its own BaseID");
        break;
      }
    }

    if (Value(row, ItemTable::kId).empty()) {
      AddCell(row, ItemTable::kId,
              "ID is empty: the server gives the item no graphic; write its "
              "graphic as a hex number with a leading 0, such as 0eed");
    }
    if (Value(row, ItemTable::kType).empty()) {
      AddCell(row, ItemTable::kType,
              "Type is empty: the server gives the item no behaviour; write a "
              "type such as t_armor or t_normal");
    }
    for (int column : {ItemTable::kId, ItemTable::kLayer, ItemTable::kWeight,
                       ItemTable::kValue, ItemTable::kArmour, ItemTable::kDamage,
                       ItemTable::kHitpoints, ItemTable::kColour}) {
      CheckNumber(row, column);
    }
  }

  void CheckNumber(int row, int column) {
    const std::string value = Value(row, column);
    // Empty is allowed for these columns except ID, which CheckRow has already reported.
    if (value.empty()) return;
    const std::string title = GetField(ItemTable::kHeaderText,
                                       static_cast<FieldNumber>(column + 1), ',');
    const std::string what = title + " " + Quoted(value);
    const char first = value.front();
    // Returns early so that "eed" gets this finding and not the "is no number" one too. In other
    // columns "eed" goes on to that last test.
    if (column == ItemTable::kId && !IsDigit(first)) {
      AddCell(row, column,
              what + " does not start with a digit: the server reads it as "
                     "the name of another definition (Undefined symbol " +
                  Quoted(value) + ") and the item gets no graphic; write a hex "
                  "graphic with a leading 0, such as 0" + value);
      return;
    }
    // "140a" is caught here and reported as decimal 140 (0x8c). "0140a" is left alone, and "12g"
    // goes on to the last test because g is no hex digit.
    if (first != '0' && IsDigit(first) && AllOf(value, &IsHexDigit) &&
        !AllOf(value, &IsDigit)) {
      const std::string read = DecimalPrefix(value);
      // The value starts with a digit, so stoull has something to read, and 18 digits stay below
      // 10^18, which fits 64 bits; otherwise it could throw.
      AddCell(row, column,
              what + " starts with " + std::string(1, first) +
                  " but holds a hex letter: the server reads it as decimal " +
                  read + " (" + Hex(std::stoull(read.substr(0, 18))) +
                  "), not 0x" + value + "; write 0" + value +
                  " for the hex number");
      return;
    }
    if (!IsNumber(value, column == ItemTable::kWeight)) {
      AddCell(row, column,
              what + " is no number: the server cannot read it; write decimal "
                     "digits" +
                  std::string(column == ItemTable::kWeight
                                  ? " (one decimal point allowed, as in 0.5)"
                                  : "") +
                  " or a hex number with a leading 0");
    }
  }

  // Reports the first marker of a line and no later ones. Positions count from 1, so "x[#" gives
  // column 2.
  void CheckMemo(const LineList& lines, Finding::Place place, std::size_t number) {
    for (std::size_t line = 0; line < lines.size(); ++line) {
      const std::size_t at = lines[line].find("[#");
      if (at == std::string::npos) continue;
      Add(place, static_cast<int>(line + 1), static_cast<int>(at + 1),
          "Memo" + std::to_string(number) +
              " line holds \"[#\": opening the saved script would misread it "
              "as a block marker; write it another way, such as \"[ #\"");
    }
  }

  // A reference, so the suit must outlive the Checker.
  const SuitState& suit_;
  std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> CheckSuit(const SuitState& suit) {
  return Checker(suit).Run();
}

}  // namespace setarmour
