// Item and gump art from synthetic files of both forms: .mul with its index
// and .uop packages; the decoders on broken bytes.

#include "client/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/Decode.h"
#include "testing/ClientBytes.h"

namespace setarmour::client {
namespace {

using testing_support::GraphicEntry;
using testing_support::GumpBytes;
using testing_support::GumpExtra;
using testing_support::ItemArtBytes;
using testing_support::MakeImage;
using testing_support::MulBytes;
using testing_support::UopBytes;
using testing_support::UopGumpBytes;

// Shapes that take each path of the run encoding: a single pixel, rows with
// holes and clear rows, black drawn pixels, a row drawn to its last pixel.
std::vector<Image> Shapes() {
  // In the third shape row 3 is clear from end to end and another row y starts at x = y / 2, so
  // row 43 is drawn from x = 21 to 29.
  return {
      MakeImage(1, 1, [](int, int) { return 0x1234; }),
      MakeImage(7, 5, [](int x, int y) { return (x + y) % 3 == 0 ? 0 : 0x0421 * (x + 1); }),
      MakeImage(30, 44, [](int x, int y) { return y == 3 || x < y / 2 ? 0 : 0x7C00 + x; }),
      MakeImage(3, 3, [](int x, int) { return x == 1 ? 0 : 0x0001; }),
      MakeImage(300, 2, [](int x, int) { return 0x03E0 | (x & 0x1F); }),
  };
}

enum class Form { kMul, kUop };

// Writes the graphics in one of the two file forms and opens the result. `entries` is the size of
// the .mul index and plays no part for a package. With 3 entries to a block, the five shapes need
// two blocks. The opening is tested with EXPECT_TRUE because gtest's ASSERT macros need a function
// that returns void.
ItemArt OpenArt(Form form, const std::vector<GraphicEntry>& graphics, std::size_t entries) {
  if (form == Form::kMul) {
    testing_support::MulPair pair = MulBytes(graphics, entries);
    Parsed<GraphicFile> file =
        GraphicFile::FromMul(pair.index, std::make_shared<MemorySource>(pair.data), "art.mul");
    EXPECT_TRUE(file) << file.error;
    return ItemArt(std::move(*file.value));
  }
  Parsed<GraphicFile> file =
      GraphicFile::FromUop(std::make_shared<MemorySource>(UopBytes(graphics, "artlegacymul", 3)),
                           "artLegacyMUL.uop", "artlegacymul");
  EXPECT_TRUE(file) << file.error;
  return ItemArt(std::move(*file.value));
}

TEST(ItemArt, DecodesEachItemOfEitherFormAsDrawn) {
  const std::vector<Image> shapes = Shapes();
  std::vector<GraphicEntry> graphics;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    // Items are numbered after the 0x4000 land graphics, so item 0x1410 is stored as graphic
    // 0x5410.
    graphics.push_back({0x4000 + 0x1410 + i, ItemArtBytes(shapes[i])});
  }
  for (Form form : {Form::kMul, Form::kUop}) {
    SCOPED_TRACE(form == Form::kMul ? "mul" : "uop");
    const ItemArt art = OpenArt(form, graphics, 0x4000 + 0x2000);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      SCOPED_TRACE(i);
      // Held as a reference because its address is compared below; a copy would have an address of
      // its own and fail that check.
      const Parsed<Image>& image = art.Item(static_cast<std::uint32_t>(0x1410 + i));
      ASSERT_TRUE(image) << image.error;
      EXPECT_EQ(*image.value, shapes[i]);
      // Decoded once, kept after.
      EXPECT_EQ(&art.Item(static_cast<std::uint32_t>(0x1410 + i)), &image);
    }
    // Item 0x1400 was given no graphic. The error names the number in the file, 0x4000 + 0x1400 =
    // 21504, not the item id.
    const Parsed<Image>& missing = art.Item(0x1400);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("no graphic " + std::to_string(0x4000 + 0x1400)),
              std::string::npos)
        << missing.error;
  }
}

TEST(ItemArt, CountsTheItemsTheFileHasRoomFor) {
  const std::vector<GraphicEntry> graphics = {{0x4000 + 0x20, ItemArtBytes(Shapes()[0])},
                                              {5, std::string(2024, '\0')}};
  // The index has 0x5000 entries, and those past the first 0x4000 count as items even when they
  // are empty.
  EXPECT_EQ(OpenArt(Form::kMul, graphics, 0x4000 + 0x1000).Count(), 0x1000);
  // An index of 0x100 entries ends inside the land part; the count must stop at 0 and not wrap
  // below it.
  EXPECT_EQ(OpenArt(Form::kMul, {graphics[1]}, 0x100).Count(), 0U);
  // A package names only what it holds: one past the highest item.
  EXPECT_EQ(OpenArt(Form::kUop, graphics, 0).Count(), 0x21);
}

TEST(ItemArt, BrokenFilesGiveTheirErrorWhenOpened) {
  // 13 bytes are one entry of 12 and one byte over.
  Parsed<GraphicFile> mul =
      GraphicFile::FromMul(std::string(13, '\0'), std::make_shared<MemorySource>(""), "art.mul");
  EXPECT_EQ(
      mul.error,
      "art.mul index: 13 bytes are not a whole number of 12-byte entries (it may be truncated)");
  Parsed<GraphicFile> uop = GraphicFile::FromUop(std::make_shared<MemorySource>("MYP"),
                                                 "artLegacyMUL.uop", "artlegacymul");
  EXPECT_EQ(uop.error, "artLegacyMUL.uop: not a .uop package (no MYP signature)");
}

TEST(ItemArt, AnEntryPastTheEndOfTheDataIsAnErrorOfThatItem) {
  testing_support::MulPair pair = MulBytes({{{0x4001, ItemArtBytes(Shapes()[1])}}}, 0x4002);
  // Graphic 0x4001 is the whole of the data, so its entry now reaches one byte too far. The file
  // still opens, and the error comes when item 1 is asked for; 16385 is 0x4001.
  pair.data.resize(pair.data.size() - 1);
  Parsed<GraphicFile> file =
      GraphicFile::FromMul(pair.index, std::make_shared<MemorySource>(pair.data), "art.mul");
  ASSERT_TRUE(file);
  const ItemArt art(std::move(*file.value));
  EXPECT_EQ(art.Item(1).error, "art.mul: graphic 16385 lies past the end");
}

TEST(GumpArt, DecodesEachGumpOfEitherForm) {
  // Gumps cannot hold drawn black: colour 0 is clear.
  const std::vector<Image> shapes = {
      MakeImage(1, 1, [](int, int) { return 0x1234; }),
      MakeImage(9, 4, [](int x, int y) { return x > y ? 0 : 0x0421 * (x + 1); }),
      MakeImage(200, 300, [](int x, int y) { return (x / 7 + y / 5) % 2 == 0 ? 0 : 0x7C1F; }),
  };
  std::vector<GraphicEntry> mul_entries;
  std::vector<GraphicEntry> uop_entries;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    // The .mul entry carries GumpExtra beside its bytes. The package entry has no third field, so
    // its bytes must tell the gump's size themselves.
    mul_entries.push_back({50000 + i, GumpBytes(shapes[i]), GumpExtra(shapes[i])});
    uop_entries.push_back({50000 + i, UopGumpBytes(shapes[i])});
  }
  testing_support::MulPair pair = MulBytes(mul_entries, 60000);
  Parsed<GraphicFile> mul =
      GraphicFile::FromMul(pair.index, std::make_shared<MemorySource>(pair.data), "gumpart.mul");
  Parsed<GraphicFile> uop = GraphicFile::FromUop(
      std::make_shared<MemorySource>(UopBytes(uop_entries, "gumpartlegacymul")),
      "gumpartLegacyMUL.uop", "gumpartlegacymul");
  ASSERT_TRUE(mul) << mul.error;
  ASSERT_TRUE(uop) << uop.error;
  // The elements of a braced list are const, so each pass works on a copy and GumpArt has to be
  // copyable.
  for (GumpArt gumps : {GumpArt(std::move(*mul.value)), GumpArt(std::move(*uop.value))}) {
    SCOPED_TRACE(gumps.File().Name());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      SCOPED_TRACE(i);
      const auto id = static_cast<std::uint32_t>(50000 + i);
      EXPECT_TRUE(gumps.Has(id));
      const Parsed<Image>& image = gumps.Gump(id);
      ASSERT_TRUE(image) << image.error;
      EXPECT_EQ(*image.value, shapes[i]);
    }
    // 60001 is past the 60000 entries of the index, while 49999 is inside it but holds no gump.
    EXPECT_FALSE(gumps.Has(60000 + 1));
    EXPECT_FALSE(gumps.Gump(49999));
  }
}

// Pixel i has colour i, low byte first, so an expected colour is the number of pixels before it.
// The rows are 2, 4 and so on up to 44 pixels wide, then 44 back down to 2, which makes 2 * 506 =
// 1012.
TEST(LandArt, IsADiamondOf1012Pixels) {
  std::string bytes;
  for (int i = 0; i < 1012; ++i) {
    bytes.push_back(static_cast<char>(i & 0xFF));
    bytes.push_back(static_cast<char>((i >> 8) & 0x7F));
  }
  Parsed<Image> land = DecodeLandArt(bytes);
  ASSERT_TRUE(land);
  EXPECT_EQ(land.value->width, 44);
  // Colour 0 comes out opaque: black is drawn in land art. Clear pixels, such as x = 20 in this
  // row, are those outside the diamond.
  EXPECT_EQ(land.value->At(21, 0), kOpaque | 0);
  EXPECT_EQ(land.value->At(22, 0), kOpaque | 1);
  EXPECT_EQ(land.value->At(20, 0), 0);
  // Row 21 is the first of the two full rows, so it starts at x = 0, with 462 pixels before it.
  EXPECT_EQ(land.value->At(0, 21), kOpaque | (2 + 4 + 6 + 8 + 10 + 12 + 14 + 16 + 18 + 20 + 22 +
                                              24 + 26 + 28 + 30 + 32 + 34 + 36 + 38 + 40 + 42));
  EXPECT_EQ(land.value->At(21, 43), kOpaque | 1010);
  EXPECT_EQ(land.value->At(0, 43), 0);
  EXPECT_FALSE(DecodeLandArt(bytes.substr(1)));
}

// Overwrites sizeof(Unsigned) bytes in place, low byte first: 5000 as 16 bits at 6 puts 0x88 at 6
// and 0x13 at 7. The string does not grow, so the field must lie inside it.
template <typename Unsigned>
void PutAt(std::string& bytes, std::size_t at, Unsigned value) {
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
    bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

TEST(DecodeItemArt, BrokenBytesSayWhatDoesNotFit) {
  const std::string good = ItemArtBytes(Shapes()[1]);  // 7 by 5
  struct Case {
    std::string name;
    std::string bytes;
    std::string error;
  };
  // 12 bytes hold the 8 bytes before the row table and two of its five 16-bit starts. Cutting 3
  // bytes off the end harms the last row, row 4, and leaves the earlier ones whole.
  std::vector<Case> cases = {
      {"empty", "", "the item art is shorter than its header"},
      {"no rows", good.substr(0, 12), "the item art's row table is cut short"},
      {"cut in a row", good.substr(0, good.size() - 3), "row 4 of the item art is cut short"},
  };
  {
    std::string bytes = good;
    PutAt<std::uint16_t>(bytes, 4, 0);
    cases.push_back({"no width", bytes, "the item art's size 0 by 5 is not one the client draws"});
  }
  {
    std::string bytes = good;
    PutAt<std::uint16_t>(bytes, 6, 5000);
    cases.push_back(
        {"too high", bytes, "the item art's size 7 by 5000 is not one the client draws"});
  }
  {
    std::string bytes = good;
    // Row 0 is clear at x = 0 and draws x = 1 and 2, so its first run already ends past a width of
    // 2.
    PutAt<std::uint16_t>(bytes, 4, 2);
    cases.push_back({"past the width", bytes, "row 0 of the item art runs past its width 2"});
  }
  {
    std::string bytes = good;
    PutAt<std::uint16_t>(bytes, 8, 0xFFFF);
    cases.push_back({"row start past the end", bytes, "row 0 of the item art is cut short"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed<Image> image = DecodeItemArt(c.bytes);
    EXPECT_FALSE(image);
    EXPECT_EQ(image.error, c.error);
  }
}

TEST(DecodeGump, BrokenBytesSayWhatDoesNotFit) {
  const Image shape = MakeImage(4, 3, [](int x, int) { return x == 0 ? 0 : 0x1111; });
  const std::string good = GumpBytes(shape);
  struct Case {
    std::string name;
    std::string bytes;
    int width;
    int height;
    std::string error;
  };
  // A gump's size comes from the caller, so the first two cases keep good bytes. Three rows need a
  // table of 12 bytes, which 11 cut short. Row 0 covers 1 clear and 3 drawn pixels, one too many
  // for a width of 3.
  std::vector<Case> cases = {
      {"no size", good, 0, 3, "the gump's size 0 by 3 is not one the client draws"},
      {"too wide", good, 5000, 3, "the gump's size 5000 by 3 is not one the client draws"},
      {"no table", good.substr(0, 11), 4, 3, "the gump's row table is cut short"},
      {"narrower", good, 3, 3, "row 0 of the gump runs past its width 3"},
  };
  {
    std::string bytes = good;
    // This is the start of row 1, yet the error names row 0, because a row ends where the next one
    // starts.
    PutAt<std::uint32_t>(bytes, 4, 1000);
    cases.push_back({"row past the end", bytes, 4, 3, "row 0 of the gump lies outside its bytes"});
  }
  {
    std::string bytes = good;
    PutAt<std::uint32_t>(bytes, 0, 1);
    cases.push_back(
        {"row inside the table", bytes, 4, 3, "row 0 of the gump lies outside its bytes"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed<Image> image = DecodeGump(c.bytes, c.width, c.height);
    EXPECT_FALSE(image);
    EXPECT_EQ(image.error, c.error);
  }
  // A short row leaves the rest of it clear.
  std::string short_row = good;
  // The last two bytes are the length of the final run. Going from 3 to 1 leaves row 2 with one
  // clear and one drawn pixel, and nothing for x = 2 and 3.
  PutAt<std::uint16_t>(short_row, short_row.size() - 2, 1);
  Parsed<Image> image = DecodeGump(short_row, 4, 3);
  ASSERT_TRUE(image) << image.error;
  EXPECT_EQ(image.value->At(1, 2), kOpaque | 0x1111);
  EXPECT_EQ(image.value->At(2, 2), 0);
}

}  // namespace
}  // namespace setarmour::client
