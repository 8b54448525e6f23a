/*
 * Resets a suit to its starting values, converts item rows to and from comma text, and counts the
 * rows in use. A reset empties the grid first and then writes the titles through the same row
 * parser that takes any other row text. GridRowText puts a blank before each cell and SetGridRow
 * keeps blanks, so a row passed through both gains a leading blank in its cells.
 */
#include "suit/SuitState.h"

#include "toolkit/Fields.h"

namespace setarmour {

namespace {

// Cell does no range check of its own, so the row functions test here before they index.
bool IsRowInRange(int row) { return row >= 0 && row < ItemTable::kRows; }

}  // namespace

void ClearGrid(ItemTable& table) {
  for (int row = 0; row < ItemTable::kRows; ++row) {
    for (int column = 0; column < ItemTable::kColumns; ++column) {
      table.Cell(column, row).clear();
    }
  }
}

void SetGridRow(std::string_view text, ItemTable& table, int row) {
  if (!IsRowInRange(row)) return;
  const auto fields = SplitFields(text, ',', ItemTable::kColumns);
  if (fields.empty()) {
    // CountFields gives 1 even for a text without fields, so column 0 takes
    // the empty field 1.
    table.Cell(0, row).clear();
    return;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    table.Cell(static_cast<int>(i), row).assign(fields[i]);
  }
}

std::string GridRowText(const ItemTable& table, int row) {
  std::string text;
  if (!IsRowInRange(row)) return text;
  for (int column = 0; column < ItemTable::kColumns; ++column) {
    text.push_back(' ');
    text.append(table.Cell(column, row));
    text.push_back(',');
  }
  return text;
}

void NewSuit(SuitState& suit) {
  ClearGrid(suit.SG1);
  // Must follow ClearGrid, which empties row 0 as well.
  SetGridRow(ItemTable::kHeaderText, suit.SG1, 0);
  suit.Edit1 = "New Suit";
  suit.Memo1.clear();
  suit.Memo2.clear();
  suit.Memo3.clear();
  suit.Memo4.clear();
  suit.Memo5.clear();
  suit.CheckBox2 = false;
  suit.CheckBox1 = false;
  suit.Edit3 = "VLM Set Items";
  suit.Edit4.clear();
  suit.Edit2.clear();
  suit.Memo6.clear();
}

SuitState MakeNewSuit() {
  SuitState suit;
  NewSuit(suit);
  return suit;
}

int CountItems(const ItemTable& table) {
  int count = 0;
  for (int row = 1; row <= ItemTable::kItemRows; ++row) {
    // Blanks go before the comparison, so " 0 " is not counted, while "00" is.
    const std::string base_id = StripChar(table.Cell(ItemTable::kBaseId, row), ' ');
    if (!base_id.empty() && base_id != "0") ++count;
  }
  return count;
}

}  // namespace setarmour
