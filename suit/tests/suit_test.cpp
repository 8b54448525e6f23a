/*
 * Checks the suit reset and the grid helpers against small tables built in each test. Cells are
 * filled directly through Cell, so a helper is tested without relying on the others to set up its
 * input. The expected texts are written out in full, which pins the exact blanks and commas of a
 * row.
 */
#include <gtest/gtest.h>

#include <string>

#include "suit/SuitState.h"

namespace setarmour {
namespace {

TEST(NewSuit, Defaults) {
  SuitState suit;
  suit.Edit1 = "x";
  suit.Edit2 = "Done";
  suit.Edit4 = "sub";
  suit.CheckBox1 = suit.CheckBox2 = true;
  suit.Memo3 = {"line"};
  suit.Memo6 = "preview";
  // The last cell of the grid, index 16 * 11 + 10 = 186 of 187, shows that the clearing reaches
  // the end.
  suit.SG1.Cell(10, 16) = "last row";
  suit.SG1.Cell(0, 1) = "helm";
  NewSuit(suit);
  EXPECT_EQ(suit.Edit1, "New Suit");
  EXPECT_EQ(suit.Edit3, "VLM Set Items");
  EXPECT_EQ(suit.Edit4, "");
  EXPECT_EQ(suit.Edit2, "");
  EXPECT_FALSE(suit.CheckBox1);
  EXPECT_FALSE(suit.CheckBox2);
  EXPECT_TRUE(suit.Memo3.empty());
  EXPECT_TRUE(suit.Memo6.empty());
  const char* titles[] = {"BaseID", "ID",     "Type",   "Name",      "Layer", "Weight",
                          "Value",  "Armour", "Damage", "Hitpoints", "Colour"};
  for (int column = 0; column < ItemTable::kColumns; ++column) {
    EXPECT_EQ(suit.SG1.Cell(column, 0), titles[column]);
  }
  for (int row = 1; row <= ItemTable::kItemRows; ++row) {
    EXPECT_EQ(GridRowText(suit.SG1, row), " , , , , , , , , , , ,") << row;
  }
  // Comparing whole suits also covers the fields not checked one by one above, such as Memo1.
  EXPECT_EQ(suit, MakeNewSuit());
}

TEST(GridRowText, WorkedRow) {
  ItemTable table;
  const char* cells[] = {"helm", "140a", "t_armor", "Helm", "6", "5", "200", "30", "", "40", "481"};
  for (int column = 0; column < ItemTable::kColumns; ++column) {
    table.Cell(column, 1) = cells[column];
  }
  // The empty cell in column 8 still gives its blank and comma, so the later cells keep their
  // positions.
  EXPECT_EQ(GridRowText(table, 1), " helm, 140a, t_armor, Helm, 6, 5, 200, 30, , 40, 481,");
}

TEST(SetGridRow, Cases) {
  struct Case {
    const char* name;
    std::string text;
    std::string column0, column1, column10;
  };
  // Every case starts from a row holding "old" in each cell.
  const Case cases[] = {
      {"blanks stay in the cells", " a, b,", " a", " b", "old"},
      {"no fields empties column 0 only", ",,,", "", "old", "old"},
      {"empty text empties column 0 only", "", "", "old", "old"},
      {"empty cells are blank fields", " , , , , , , , , , , ,", " ", " ", " "},
      {"fields past the eleventh are dropped", "0,1,2,3,4,5,6,7,8,9,10,11,12", "0", "1", "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemTable table;
    for (int column = 0; column < ItemTable::kColumns; ++column) {
      // A marker in each cell tells a column left alone ("old") from one that was emptied. In the
      // first case two fields fill columns 0 and 1, and column 10 keeps the marker.
      table.Cell(column, 2) = "old";
    }
    SetGridRow(c.text, table, 2);
    EXPECT_EQ(table.Cell(0, 2), c.column0);
    EXPECT_EQ(table.Cell(1, 2), c.column1);
    EXPECT_EQ(table.Cell(10, 2), c.column10);
  }
}

TEST(SetGridRow, RowOutOfRangeIsIgnored) {
  ItemTable table;
  // kRows is 17, the first row past the end, and -1 is the nearest one below the start. The
  // comparison with a new table shows that no cell was written.
  SetGridRow("a", table, ItemTable::kRows);
  SetGridRow("a", table, -1);
  EXPECT_EQ(table, ItemTable());
  EXPECT_EQ(GridRowText(table, ItemTable::kRows), "");
}

TEST(CountItems, BaseIdRule) {
  ItemTable table;
  table.Cell(0, 1) = "0";
  table.Cell(0, 2) = "   ";
  table.Cell(0, 3) = " 0 ";
  // With blanks removed the three cells are "0", "" and "0", so none counts.
  EXPECT_EQ(CountItems(table), 0);
  table.Cell(0, 4) = "00";
  table.Cell(0, 16) = "h elm";
  table.Cell(0, 0) = "BaseID";  // the header row is not an item
  // Rows 4 and 16 count: "00" differs from "0", and "h elm" becomes "helm". A loop starting at row
  // 0 would give 3, and one stopping before row 16 would give 1.
  EXPECT_EQ(CountItems(table), 2);
}

}  // namespace
}  // namespace setarmour
