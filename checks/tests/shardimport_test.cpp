/*
 * Checks the import path from script text to the rows of a suit. A small pack of item definitions
 * is indexed, its items are picked by category and subsection, turned into import rows, and
 * written into a new suit. The tests name items by their position in index.Items(), which follows
 * the order of the headers in the pack, so all the tests depend on the same pack text.
 */
#include "checks/ShardImport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suit/SuitState.h"

namespace setarmour {
namespace {

// Positions 0 to 4 in the tests follow the order of these headers, so a definition put anywhere
// but at the end shifts the expected numbers. The categories of the first two items differ only in
// letter case.
const char kPack[] =
    "[ITEMDEF 01412]\nDEFNAME=i_platemail_helm\nTYPE=t_armor\nWEIGHT=5.0\nLAYER=6\n"
    "CATEGORY=Provisions - Armor\nSUBSECTION=Platemail Armor\nDESCRIPTION=Plate Helm\n"
    "[ITEMDEF 01415]\nDEFNAME=i_platemail_chest\nTYPE=t_armor\nLAYER=13\nWEIGHT=10\n"
    "CATEGORY=provisions - armor\nSUBSECTION=Platemail Armor\nNAME=platemail tunic\n"
    "[ITEMDEF i_agapite_platemail_helm]\nID=i_platemail_helm\nNAME=Agapite Helm\n"
    "CATEGORY=Provisions - Armor\nSUBSECTION=Agapite\n"
    "[ITEMDEF 0eed]\nCATEGORY=Coins\n"
    "[ITEMDEF i_plain]\n";

ShardIndex Pack() {
  ShardIndex index;
  index.AddScript(kPack, "a.scp");
  return index;
}

TEST(ShardImport, CategoriesAndSubsections) {
  const ShardIndex index = Pack();
  // The two spellings of the armour category count as one, and the item without a category adds no
  // empty entry. The result is sorted, as Coins is defined last and comes first.
  EXPECT_EQ(ItemCategories(index), (std::vector<std::string>{"Coins", "Provisions - Armor"}));
  EXPECT_EQ(ItemSubsections(index, "PROVISIONS - ARMOR"),
            (std::vector<std::string>{"Agapite", "Platemail Armor"}));
  EXPECT_TRUE(ItemSubsections(index, "none").empty());
  struct Case {
    std::string category, subsection;
    std::vector<std::size_t> items;
  };
  // An empty category or subsection filters nothing, while an unknown category gives no items.
  const Case cases[] = {
      {"", "", {0, 1, 2, 3, 4}},
      {"provisions - armor", "", {0, 1, 2}},
      {"Provisions - Armor", "platemail armor", {0, 1}},
      {"Coins", "", {3}},
      {"", "Agapite", {2}},
      {"Nothing", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category + "/" + c.subsection);
    EXPECT_EQ(ItemsOf(index, c.category, c.subsection), c.items);
  }
}

TEST(ShardImport, RowsOfItems) {
  const ShardIndex index = Pack();
  struct Case {
    std::size_t item;
    std::vector<std::string> cells;  // BaseID, ID, Type, Layer, Name, Weight
  };
  // The base ID is the name without its i_, and a header without that prefix stays whole, as 0eed.
  // Item 0 has no NAME, so its DESCRIPTION serves.
  const Case cases[] = {
      {0, {"platemail_helm", "i_platemail_helm", "t_armor", "6", "Plate Helm", "5.0"}},
      {1, {"platemail_chest", "i_platemail_chest", "t_armor", "13", "platemail tunic", "10"}},
      // What the definition leaves out comes from the item its ID names.
      {2,
       {"agapite_platemail_helm", "i_agapite_platemail_helm", "t_armor", "6", "Agapite Helm",
        "5.0"}},
      {3, {"0eed", "0eed", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const ImportedRow row = RowOf(index, index.Items()[c.item]);
    EXPECT_EQ(
        (std::vector<std::string>{row.base_id, row.id, row.type, row.layer, row.name, row.weight}),
        c.cells);
  }
}

TEST(ShardImport, RowsFillTheEmptyRows) {
  const ShardIndex index = Pack();
  SuitState suit = MakeNewSuit();
  suit.SG1.Cell(ItemTable::kBaseId, 1) = "kept";
  const std::vector<ImportedRow> rows = {RowOf(index, index.Items()[0]),
                                         RowOf(index, index.Items()[1])};
  // FillRows returns how many rows found no place. Row 1 is taken, so the two go to rows 2 and 3.
  EXPECT_EQ(FillRows(suit, rows), 0u);
  EXPECT_EQ(suit.SG1.Cell(ItemTable::kBaseId, 1), "kept");
  EXPECT_EQ(suit.SG1.Cell(ItemTable::kBaseId, 2), "platemail_helm");
  EXPECT_EQ(suit.SG1.Cell(ItemTable::kLayer, 3), "13");
  // Past the last row, the rest are counted.
  std::vector<ImportedRow> many(20, rows[0]);
  EXPECT_EQ(FillRows(suit, many), 20u - (ItemTable::kItemRows - 3));
}

}  // namespace
}  // namespace setarmour
