// The checks against the client's files, on synthetic tile data: which rows
// get which finding, in the cells they stand on.

#include "checks/ClientCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checks/ShardIndex.h"
#include "checks/SuitCheck.h"
#include "client/TileData.h"
#include "suit/SuitState.h"
#include "testing/ClientBytes.h"

namespace setarmour {
namespace {

using T = ItemTable;

// Builds the tile data that the row tests share. The first two numbers after the flags are weight
// and layer: 0x1412 weighs 5 and goes on layer 6, 0x1415 weighs 10 and goes on layer 13. 0x0eed
// has no wearable flag, and 0x0f00 has weight 255, which the checks report as not movable. The
// expected messages quote these numbers, so change both together.
client::TileData Tiles() {
  const std::vector<testing_support::TileRecord> records = {
      {0x1412, {client::kTileEquip2, 5, 6, 0x204, 1, "plate helm"}},
      {0x1415, {client::kTileEquip, 10, 13, 0x206, 2, "platemail"}},
      {0x0eed, {client::kTileStackable, 0, 0, 0, 0, "gold coin"}},
      {0x0f00, {0, 255, 0, 0, 0, "anvil"}},
  };
  // The data covers 0x8000 tiles, so graphic 09000 in the cases lies past its end and has no tile
  // to compare with.
  return *client::ReadTileData(testing_support::TileDataBytes(records, 0x8000)).value;
}

// One row to check and the findings that the client's files should add to it. An empty findings
// list means that the client adds nothing.
struct Case {
  const char* title;
  const char* id;
  const char* layer;
  const char* weight;
  // A count of art items, not the last index: 0x1000 makes the art end at 0FFF. Without a value
  // the art is not checked, while 0 means art that holds no item, so a graphic the check can read
  // is beyond it.
  std::optional<std::size_t> art_items;
  // The findings' columns and the start of their messages, in order.
  std::vector<std::pair<int, std::string>> findings;
};

// Checks the suit of one row of `c` with and without the client's files:
// the client's findings come on top of the others, in cell order.
void ExpectFindings(const Case& c, const client::TileData& tiles, const ShardIndex* index) {
  // Names the case in each failure below, since all the cases of a test share these assertions.
  SCOPED_TRACE(c.title);
  SuitState suit = MakeNewSuit();
  suit.Edit1 = "Test";
  // The cells stand in ItemTable's column order, and the loop below reads kColumns of them, so a
  // new column needs a value here too.
  const char* row[] = {"piece", c.id, "t_armor", "Piece", c.layer, c.weight,
                       "1",     "1",  "",        "1",     "0481"};
  for (int column = 0; column < T::kColumns; ++column) suit.SG1.Cell(column, 1) = row[column];
  ClientFacts facts;
  facts.tiles = &tiles;
  facts.art_items = c.art_items;
  CheckContext context;
  context.index = index;
  // The baseline runs with the same index but without the client's facts, so findings of the other
  // checks, such as one on an unknown name, are left out of the comparison below.
  const std::vector<Finding> before = CheckSuit(suit, context);
  // The context only points to the facts, which in turn point to the tiles, so both must outlive
  // the second CheckSuit call.
  context.client = &facts;
  std::vector<Finding> findings = CheckSuit(suit, context);
  std::vector<std::pair<int, std::string>> got;
  for (const Finding& finding : findings) {
    if (std::find(before.begin(), before.end(), finding) != before.end()) continue;
    EXPECT_EQ(finding.place, Finding::Place::kGrid);
    EXPECT_EQ(finding.row, 1);
    EXPECT_EQ(finding.severity, Finding::Severity::kWarning);
    // A grid finding counts columns one higher than ItemTable does, so one is taken off to compare
    // with constants such as T::kLayer.
    got.emplace_back(finding.column - 1, finding.message);
  }
  // Stops this case on a different count, as the loop below indexes both lists by the same
  // position. The caller still goes on to its next case.
  ASSERT_EQ(got.size(), c.findings.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, c.findings[i].first);
    // rfind from position 0 can only match at the start, so the expected text may be just the
    // beginning of the message. A mismatch prints the whole message.
    EXPECT_EQ(got[i].second.rfind(c.findings[i].second, 0), 0U) << got[i].second;
  }
}

// Covers IDs that are numbers. A leading 0 means hex, so 01412 and decimal 5138 are the same
// graphic. The rows that expect nothing for an unreadable ID also carry a layer, an empty weight
// and an art count of 0, so a wrongly read graphic would show up as a finding.
TEST(ClientCheck, FindsWhatTheTileDataAndTheArtSayOfEachRow) {
  const Case cases[] = {
      {"wearable on its layer, weight written", "01412", "6", "5", 0x10000, {}},
      {"decimal ID", "5138", "6", "5", std::nullopt, {}},
      {"carried", "0eed", "", "1", std::nullopt, {}},
      {"layer 0 is carried", "0eed", "0", "1", std::nullopt, {}},
      {"not wearable",
       "0eed",
       "6",
       "1",
       std::nullopt,
       {{T::kLayer,
         "the client's tile data does not mark graphic 0EED as wearable: the server "
         "still wears the piece on layer 6 as the script says"}}},
      {"layer differs",
       "01415",
       "6",
       "1",
       std::nullopt,
       {{T::kLayer,
         "Layer 6 differs from layer 13 that the client's tile data gives graphic "
         "01415: the server wears the piece on layer 6, as the script says; write 13"}}},
      {"weight from the tile data",
       "01415",
       "13",
       "",
       std::nullopt,
       {{T::kWeight,
         "Weight is empty: the server takes 10 stones from the client's tile data "
         "for graphic 01415, or the weight of the shard's own definition of 01415"}}},
      {"weight of a graphic that cannot be moved",
       "0f00",
       "",
       "",
       std::nullopt,
       {{T::kWeight,
         "Weight is empty: the client's tile data marks graphic 0F00 as not movable, "
         "for which the server takes 1 stone"}}},
      {"beyond the art",
       "01412",
       "6",
       "5",
       0x1000,
       {{T::kId,
         "ID 01412 is beyond the client's art, which ends at 0FFF: the server takes it "
         "without a word"}}},
      {"no art at all",
       "01412",
       "6",
       "5",
       0,
       {{T::kId, "ID 01412 is beyond the client's art, which ends at no item"}}},
      {"beyond the tile data: no tile to check", "09000", "6", "", 0x10000, {}},
      {"a name is not a graphic", "i_helm", "6", "", 0, {}},
      {"hex with a rest is not read whole", "01412x", "7", "", 0, {}},
      {"several on one row, in column order",
       "0eed",
       "3",
       "",
       0x10,
       {{T::kId, "ID 0EED is beyond"},
        {T::kLayer, "the client's tile data does not mark graphic 0EED"},
        {T::kWeight, "Weight is empty: the server takes 0 stones"}}},
  };
  const client::TileData tiles = Tiles();
  for (const Case& c : cases) ExpectFindings(c, tiles, nullptr);
}

TEST(ClientCheck, AnIdNamingAShardsDefinitionIsCheckedOnItsGraphic) {
  // The definitions reach a graphic by different routes: i_via goes through i_plate_numbered to
  // 01415, which gives no weight, so the tile's 10 stones apply. i_weighty_via goes through
  // i_weighty, whose WEIGHT=3 silences the weight finding.
  ShardIndex index;
  index.AddScript(
      "[ITEMDEF i_helm_named]\nID=01412\n"
      "[ITEMDEF 01415]\nDEFNAME=i_plate_numbered\n"
      "[ITEMDEF i_via]\nID=i_plate_numbered\n"
      "[ITEMDEF i_weighty]\nID=01415\nWEIGHT=3\n"
      "[ITEMDEF i_weighty_via]\nID=i_weighty\n"
      "[ITEMDEF i_coin_named]\nID=0eed\n"
      "[ITEMDEF i_no_id]\nTYPE=t_armor\n"
      "[ITEMDEF i_far]\nID=09000\n",
      "items.scp");
  const Case cases[] = {
      {"a name on its graphic's layer", "i_helm_named", "6", "5", 0x10000, {}},
      {"layer differs",
       "i_helm_named",
       "7",
       "5",
       std::nullopt,
       {{T::kLayer,
         "Layer 7 differs from layer 6 that the client's tile data gives graphic 01412 of "
         "i_helm_named: the server wears the piece on layer 7"}}},
      {"letter case aside",
       "I_HELM_NAMED",
       "7",
       "5",
       std::nullopt,
       {{T::kLayer,
         "Layer 7 differs from layer 6 that the client's tile data gives graphic "
         "01412 of I_HELM_NAMED"}}},
      {"the DEFNAME of a numbered definition",
       "i_plate_numbered",
       "6",
       "1",
       std::nullopt,
       {{T::kLayer,
         "Layer 6 differs from layer 13 that the client's tile data gives graphic "
         "01415 of i_plate_numbered"}}},
      {"not wearable",
       "i_coin_named",
       "6",
       "1",
       std::nullopt,
       {{T::kLayer,
         "the client's tile data does not mark graphic 0EED of i_coin_named as "
         "wearable: the server still wears the piece on layer 6"}}},
      {"weight from the tile data, through another name",
       "i_via",
       "13",
       "",
       std::nullopt,
       {{T::kWeight,
         "Weight is empty: the server takes 10 stones from the client's tile data for graphic "
         "01415 of i_via"}}},
      {"the definition gives its weight", "i_weighty", "13", "", std::nullopt, {}},
      {"the definition it names gives its weight", "i_weighty_via", "13", "", std::nullopt, {}},
      {"beyond the art",
       "i_helm_named",
       "6",
       "5",
       0x1000,
       {{T::kId,
         "ID i_helm_named, graphic 01412, is beyond the client's art, which ends at 0FFF: the "
         "server takes it without a word"}}},
      {"unknown to the index: another check tells", "i_unknown", "7", "", 0x10, {}},
      {"a definition without a graphic", "i_no_id", "7", "", 0x10, {}},
      {"beyond the tile data", "i_far", "7", "", 0x10000, {}},
  };
  const client::TileData tiles = Tiles();
  for (const Case& c : cases) ExpectFindings(c, tiles, &index);
  // Without the index a name is no graphic.
  for (const Case& c : cases) {
    // Runs the same rows again with an empty findings list, which shows that the findings above
    // depend on the index to turn a name into a graphic.
    ExpectFindings({c.title, c.id, c.layer, c.weight, c.art_items, {}}, tiles, nullptr);
  }
}

// i_b leads over i_a and i_helm to 0x1412, whatever the letter case or the blanks around the name.
// i_loop and i_loop2 name each other, so the search has to end without a graphic instead of going
// round for ever.
TEST(ClientCheck, DefinedGraphicFollowsTheShardsNames) {
  ShardIndex index;
  index.AddScript(
      "[ITEMDEF 01412]\nDEFNAME=i_helm\n[ITEMDEF i_a]\nID=i_helm\n[ITEMDEF i_b]\nID=i_a\n"
      "[ITEMDEF i_loop]\nID=i_loop2\n[ITEMDEF i_loop2]\nID=i_loop\n[ITEMDEF i_dec]\nID=5138\n",
      "items.scp");
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"i_helm", 0x1412},       {"i_a", 0x1412},          {" I_B ", 0x1412},  {"i_dec", 5138},
      {"i_loop", std::nullopt}, {"i_none", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [name, graphic] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DefinedGraphic(index, name), graphic);
  }
}

// Calls the row check directly, without CheckSuit. Layer 9 and the empty weight would both give
// findings if tile data were there, so the single ID finding shows that these checks are skipped.
TEST(ClientCheck, WithoutTileDataOnlyTheArtIsChecked) {
  WrittenRow row;
  row.values[T::kId] = "01412";
  row.values[T::kLayer] = "9";
  ClientFacts facts;
  EXPECT_TRUE(CheckRowAgainstClient(row, facts).empty());
  facts.art_items = 0x1000;
  const std::vector<ColumnFinding> findings = CheckRowAgainstClient(row, facts);
  ASSERT_EQ(findings.size(), 1U);
  // A ColumnFinding holds the ItemTable column itself, so nothing is taken off here.
  EXPECT_EQ(findings[0].column, T::kId);
}

}  // namespace
}  // namespace setarmour
