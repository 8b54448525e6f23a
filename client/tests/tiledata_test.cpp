// The tile data reader over synthetic tiledata.mul files of both layouts.

#include "client/TileData.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "testing/ClientBytes.h"

namespace setarmour::client {
namespace {

using testing_support::TileDataBytes;
using testing_support::TileRecord;

// The tile's values follow the order of ItemTile: flags, weight, layer, animation, height, name.
// Record 0x3fff is the last one of the smallest file, slot 31 of group 511, and record 1 has a
// name of 20 letters with no NUL. The flags used fit in 32 bits, so both layouts can hold them.
const std::vector<TileRecord> kRecords = {
    {0x1412, {kTileEquip2, 5, 6, 0x0204, 1, "plate helm"}},
    {0x1415, {kTileEquip | kTileEquip2, 10, 13, 0x0206, 2, "platemail"}},
    {0x0eed, {kTileStackable, 0, 0, 0, 0, "gold coin"}},
    {0x0001, {0, 255, 0, 0, 0, "twenty letters name!"}},
    {0x3fff, {kTilePartialHue, 3, 0, 0, 7, ""}},
};

TEST(TileData, ReadsTheRecordsOfEitherLayoutAndEveryItemCount) {
  struct Case {
    bool wide;
    std::size_t items;
  };
  // The wide layout is tried first, so a narrow file must not divide into whole wide groups. With
  // 0x4000 items it has 1036288 bytes, which is the wide land part, 412 wide groups and 528 bytes
  // over.
  const Case cases[] = {
      {true, 0x10000}, {true, 0x8000}, {true, 0x4000}, {false, 0x4000}, {false, 0x8000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + (c.wide ? " wide" : " narrow"));
    Parsed<TileData> read = ReadTileData(TileDataBytes(kRecords, c.items, c.wide));
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.value->Wide(), c.wide);
    EXPECT_EQ(read.value->ItemCount(), c.items);
    for (const TileRecord& record : kRecords) {
      SCOPED_TRACE(record.id);
      EXPECT_EQ(read.value->Item(record.id), record.tile);
    }
    // Id 2 was given no record, and its empty slot reads as a default ItemTile.
    EXPECT_EQ(read.value->Item(0x0002), ItemTile{});
    EXPECT_FALSE(read.value->Item(c.items).has_value());
  }
}

TEST(TileData, NamesLoseLeadingBlanksAsTheServerReadsThem) {
  const std::vector<TileRecord> records = {{0x10, {0, 1, 0, 0, 0, "  \tshirt"}}};
  Parsed<TileData> read = ReadTileData(TileDataBytes(records, 0x4000));
  ASSERT_TRUE(read);
  EXPECT_EQ(read.value->Item(0x10)->name, "shirt");
}

TEST(TileData, SizesThatFitNeitherLayoutAreRefusedWithTheSize) {
  const std::string whole = TileDataBytes(kRecords, 0x4000);
  // 493568 bytes are the wide land part alone, which would pass with no items. One byte less cuts
  // the land part, and 40 more are not a whole item group of 1316.
  const std::size_t sizes[] = {0, 1, whole.size() - 1, whole.size() + 1, 493568 - 1, 493568 + 40};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    std::string bytes = whole;
    bytes.resize(size, '\0');
    Parsed<TileData> read = ReadTileData(bytes);
    EXPECT_FALSE(read);
    EXPECT_NE(read.error.find("tiledata.mul: " + std::to_string(size) + " bytes"),
              std::string::npos)
        << read.error;
  }
}

TEST(TileData, TheServersWearableFlagsAndWeights) {
  struct Case {
    ItemTile tile;
    bool wearable;
    int weight;
  };
  // Wearable and movable are separate questions: weight 255 or the wet flag gives 1 stone even to
  // a wearable graphic. A movable graphic keeps its own weight, 0 included.
  const Case cases[] = {
      {{0, 5, 0, 0, 0, ""}, false, 5},
      {{kTileEquip, 5, 6, 0, 0, ""}, true, 5},
      {{kTileEquip2, 0, 6, 0, 0, ""}, true, 0},
      {{kTileStackable, 255, 0, 0, 0, ""}, false, 1},
      {{kTileEquip, 255, 6, 0, 0, ""}, true, 1},
      {{kTileEquip, 255, 0, 0, 0, ""}, true, 1},
      {{kTileWet, 3, 0, 0, 0, ""}, false, 1},
      {{kTileWet | kTileEquip2, 3, 4, 0, 0, ""}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tile.flags) + " " + std::to_string(c.tile.weight));
    EXPECT_EQ(IsWearable(c.tile), c.wearable);
    EXPECT_EQ(ServerWeight(c.tile), c.weight);
  }
}

}  // namespace
}  // namespace setarmour::client
