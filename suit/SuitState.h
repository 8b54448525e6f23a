#pragma once

// The suit being designed: everything the main window holds, named after the
// window control that holds it. The names are also the keys and block names
// of the compiler-info block that saved scripts carry.

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/LineBlocks.h"

namespace setarmour {

// The item grid: 11 text columns, header row 0 and item rows 1 to 16.
class ItemTable {
 public:
  static constexpr int kColumns = 11;
  static constexpr int kItemRows = 16;
  static constexpr int kRows = kItemRows + 1;

  // Column titles, the fields of kHeaderText.
  static constexpr std::string_view kHeaderText =
      "BaseID,ID,Type,Name,Layer,Weight,Value,Armour,Damage,Hitpoints,Colour";

  enum Column {
    kBaseId = 0,
    kId,
    kType,
    kName,
    kLayer,
    kWeight,
    kValue,
    kArmour,
    kDamage,
    kHitpoints,
    kColour
  };

  // The cell at `column`, `row`; both must be in range.
  [[nodiscard]] const std::string& Cell(int column, int row) const {
    return cells_[Index(column, row)];
  }
  std::string& Cell(int column, int row) { return cells_[Index(column, row)]; }

  friend bool operator==(const ItemTable& a, const ItemTable& b) { return a.cells_ == b.cells_; }

 private:
  static std::size_t Index(int column, int row) {
    return static_cast<std::size_t>(row) * std::size_t{kColumns} + static_cast<std::size_t>(column);
  }

  // Row by row; a flat vector rather than nested arrays of strings, which
  // clang 14 fails to compile.
  std::vector<std::string> cells_ =
      std::vector<std::string>(static_cast<std::size_t>(kRows * kColumns));
};

struct SuitState {
  std::string Edit1;       // suit name
  ItemTable SG1;           // item table
  bool CheckBox1 = false;  // prefix every item name with the suit name
  bool CheckBox2 = false;  // consume the carried items when the set is complete
  std::string Edit3;       // category
  std::string Edit4;       // subsection
  LineList Memo1;          // @Equip lines of every item
  LineList Memo2;          // @Unequip lines of every item
  LineList Memo3;          // lines run when the whole set is worn
  LineList Memo4;          // lines run when the set is not worn
  LineList Memo5;          // other triggers added to every item
  std::string Memo6;       // preview: the script text, lines ended by CR LF
  std::string Edit2;       // status line

  friend bool operator==(const SuitState&, const SuitState&) = default;
};

// Empties every cell of every row, header included.
void ClearGrid(ItemTable& table);

// Fills `row` from the comma fields of `text`: column i - 1 gets field i,
// unchanged (leading blanks kept), for the first CountFields fields; columns
// beyond them keep their contents and fields past the eleventh are dropped.
// A text with no field empties column 0 only. Rows out of range are ignored.
void SetGridRow(std::string_view text, ItemTable& table, int row);

// Returns the row text: a blank, the cell and a comma for each column.
//   cells "helm","140a",... give " helm, 140a, ..."; an empty row gives
//   eleven times " ,".
[[nodiscard]] std::string GridRowText(const ItemTable& table, int row);

// Resets the suit to a fresh one: titles in the header row, every item row
// empty, "New Suit", "VLM Set Items", options off, memos, preview and status
// empty.
void NewSuit(SuitState& suit);

// Returns a fresh suit, as NewSuit leaves it.
[[nodiscard]] SuitState MakeNewSuit();

// Returns the number of item rows whose BaseID, blanks removed, is neither
// empty nor "0".
[[nodiscard]] int CountItems(const ItemTable& table);

}  // namespace setarmour
