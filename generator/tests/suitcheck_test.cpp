/*
 * Builds suits in memory and compares the findings CheckSuit returns with the expected ones. Each
 * test starts from SuitWithCell, whose item row gives no finding until a column is overwritten, so
 * a finding can be put down to the values the test sets. The tests fix the place, the row and
 * column counted from 1, and the start of some messages. They also fix the order: suit name,
 * category, grid cells, then memos.
 */
#include "generator/SuitCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "suit/SuitState.h"

namespace setarmour {
namespace {

using Place = Finding::Place;

// An item row that gives no finding, changed in one column.
SuitState SuitWithCell(int column, const std::string& value) {
  SuitState suit = MakeNewSuit();
  // The values stand in column order, BaseID first and Colour last, with Damage left empty. The
  // loop below reads one value per column, so a new column needs a value here too.
  const char* good[] = {"helm", "0140a", "t_armor", "Helm", "6", "0.5",
                        "200",  "30",    "",        "40",   "0481"};
  for (int c = 0; c < ItemTable::kColumns; ++c) suit.SG1.Cell(c, 1) = good[c];
  // Overwriting comes after the fill, or the good value would win. The suit name stays as
  // MakeNewSuit gives it, and must give no finding itself.
  suit.SG1.Cell(column, 1) = value;
  return suit;
}

TEST(CheckSuit, OneFindingPerBadCell) {
  struct Case {
    int column;
    const char* value;
    const char* message;  // what the message starts with
  };
  // The last case shows that blanks are dropped before the check: "1 4 0 a" is judged and quoted
  // as '140a'.
  const Case cases[] = {
      {ItemTable::kId, "", "ID is empty: the server gives the item no graphic"},
      {ItemTable::kType, " ", "Type is empty"},
      {ItemTable::kId, "eed",
       "ID 'eed' does not start with a digit: the server reads it as the name "
       "of another definition (Undefined symbol 'eed') and the item gets no "
       "graphic; write a hex graphic with a leading 0, such as 0eed"},
      {ItemTable::kId, "140a",
       "ID '140a' starts with 1 but holds a hex letter: the server reads it as "
       "decimal 140 (0x8c), not 0x140a; write 0140a for the hex number"},
      {ItemTable::kColour, "4b1", "Colour '4b1' starts with 4 but holds a hex letter"},
      {ItemTable::kLayer, "1f", "Layer '1f' starts with 1"},
      {ItemTable::kWeight, "5.5.5", "Weight '5.5.5' is no number"},
      {ItemTable::kValue, "1.5", "Value '1.5' is no number"},
      {ItemTable::kArmour, "lots", "Armour 'lots' is no number"},
      {ItemTable::kDamage, "0x10", "Damage '0x10' is no number"},
      {ItemTable::kHitpoints, "-4", "Hitpoints '-4' is no number"},
      {ItemTable::kId, "1 4 0 a", "ID '140a' starts with 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    const auto findings = CheckSuit(SuitWithCell(c.column, c.value));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].place, Place::kGrid);
    EXPECT_EQ(findings[0].row, 1);
    // Findings count columns from 1 but ItemTable counts from 0, so a bad ID, at index 1, is
    // reported in column 2.
    EXPECT_EQ(findings[0].column, c.column + 1);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the rest of the message may vary.
    EXPECT_EQ(findings[0].message.rfind(c.message, 0), 0u) << findings[0].message;
  }
}

TEST(CheckSuit, ValuesTheServerReads) {
  struct Case {
    int column;
    const char* value;
  };
  // "0eed" passes because of its leading 0, and "1409" because it holds no hex letter. Blanks
  // inside a number, a weight ending in a point and an empty Layer pass too, and a Name may hold
  // commas and signs.
  const Case cases[] = {
      {ItemTable::kId, "0eed"},     {ItemTable::kId, "1409"},
      {ItemTable::kLayer, ""},      {ItemTable::kLayer, "0"},
      {ItemTable::kWeight, "0.5"},  {ItemTable::kWeight, "12"},
      {ItemTable::kWeight, "5."},   {ItemTable::kColour, "0"},
      {ItemTable::kColour, "0ABC"}, {ItemTable::kValue, " 12 34 "},
      {ItemTable::kName, "1a, anything;="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    EXPECT_TRUE(CheckSuit(SuitWithCell(c.column, c.value)).empty());
  }
}

// "eed" as an ID gives a finding on an item row, so an empty result shows that both rows were
// skipped: row 1 for its BaseID "0", row 2 for the BaseID a new suit has there.
TEST(CheckSuit, RowsThatAreNoItemsAreNotChecked) {
  SuitState suit = SuitWithCell(ItemTable::kBaseId, "0");
  suit.SG1.Cell(ItemTable::kId, 1) = "eed";
  suit.SG1.Cell(ItemTable::kId, 2) = "eed";
  EXPECT_TRUE(CheckSuit(suit).empty());
}

TEST(CheckSuit, DuplicateBaseIdNameAndMemoFindings) {
  SuitState suit = SuitWithCell(ItemTable::kBaseId, "helm");
  for (int c = 0; c < ItemTable::kColumns; ++c) {
    suit.SG1.Cell(c, 3) = suit.SG1.Cell(c, 1);
  }
  // The copy on row 3 differs from "helm" by a leading blank and by case, yet counts as a
  // duplicate. The finding falls on the later row and names the earlier one.
  suit.SG1.Cell(ItemTable::kBaseId, 3) = " HELM";
  suit.Edit1 = "  ";
  suit.Memo3 = {"ok", "say [#Items] here"};
  const auto findings = CheckSuit(suit);
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].place, Place::kSuitName);
  EXPECT_EQ(findings[0].message.rfind("the suit name is empty", 0), 0u);
  EXPECT_EQ(findings[1].place, Place::kGrid);
  EXPECT_EQ(findings[1].row, 3);
  EXPECT_EQ(findings[1].column, 1);
  EXPECT_EQ(findings[1].message.rfind("BaseID 'HELM' is also on row 1", 0), 0u);
  EXPECT_EQ(findings[2].place, Place::kMemo3);
  EXPECT_EQ(findings[2].row, 2);
  // In a memo finding the row is the line and the column is where the marker starts: "say " takes
  // four characters, so "[#" is at 5.
  EXPECT_EQ(findings[2].column, 5);
}

}  // namespace
}  // namespace setarmour

namespace setarmour {
namespace {

TEST(CheckSuit, MarkerTextsAnywhereTheFileStoresThem) {
  // Blanks are dropped from a Type cell, so "[ #Items]" becomes a marker text. The Name cell and
  // the subsection keep their blanks, so "[ #" gives no finding there.
  SuitState suit = SuitWithCell(ItemTable::kType, "[ #Items]");
  suit.Edit1 = "Dark [#Plate";
  suit.Edit3 = "[#Memo1 End]";
  suit.Edit4 = "fine [ #";
  suit.SG1.Cell(ItemTable::kName, 1) = "[ #Name is written as typed";
  // Unlike the checks of values, the check for marker texts also covers rows without an item.
  suit.SG1.Cell(ItemTable::kValue, 5) = "[#Items End]";  // a row without an item
  const auto findings = CheckSuit(suit);
  ASSERT_EQ(findings.size(), 4u);
  EXPECT_EQ(findings[0].place, Place::kSuitName);
  EXPECT_EQ(findings[1].place, Place::kCategory);
  EXPECT_EQ(findings[2].place, Place::kGrid);
  EXPECT_EQ(findings[2].row, 1);
  EXPECT_EQ(findings[2].column, ItemTable::kType + 1);
  EXPECT_EQ(findings[2].message.rfind("Type holds \"[#\"", 0), 0u);
  EXPECT_EQ(findings[3].row, 5);
  EXPECT_EQ(findings[3].column, ItemTable::kValue + 1);
}

TEST(CheckSuit, CellsInReadingOrder) {
  SuitState suit = SuitWithCell(ItemTable::kColour, "[#");
  // ID is set after Colour but reported before it, since findings follow the columns and not the
  // order of the changes.
  suit.SG1.Cell(ItemTable::kId, 1) = "eed";
  const auto findings = CheckSuit(suit);
  ASSERT_EQ(findings.size(), 3u);  // ID, and Colour twice: marker, no number
  EXPECT_EQ(findings[0].column, ItemTable::kId + 1);
  EXPECT_EQ(findings[1].column, ItemTable::kColour + 1);
  EXPECT_EQ(findings[2].column, ItemTable::kColour + 1);
}

}  // namespace
}  // namespace setarmour
