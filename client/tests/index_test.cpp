// The index files of the .mul files and the table of contents of .uop
// packages, with the hash of the packages' file names.

#include "client/Index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/ClientBytes.h"

namespace setarmour::client {
namespace {

using testing_support::GraphicEntry;
using testing_support::MulBytes;
using testing_support::UopBytes;

// Callers name Unsigned outright because it sets how many bytes are overwritten; a plain 0 would
// be deduced as int.
template <typename Unsigned>
void PutAt(std::string& bytes, std::size_t at, Unsigned value) {
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
    bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

TEST(UopHash, IsHashlittle2WithTheSecondResultHigh) {
  struct Case {
    std::string name;
    std::uint64_t hash;
  };
  // The first two are the published results of hashlittle2 (c, b) with
  // seeds 0: "" gives deadbeef deadbeef, the sentence 17770551 ce7226e6.
  const Case cases[] = {
      {"", 0xDEADBEEFDEADBEEFULL},
      {"Four score and seven years ago", 0xCE7226E617770551ULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UopHash(c.name), c.hash);
  }
  // Every length from 1 to 40 takes a path of its own through the tail.
  std::vector<std::uint64_t> seen;
  // The hash works on blocks of 12 bytes, so these lengths meet each tail of 1 to 12 bytes, with
  // up to three blocks before it. Two lengths treated alike would repeat a hash, which the count
  // finds.
  for (std::size_t length = 1; length <= 40; ++length) {
    const std::uint64_t hash = UopHash(std::string(length, 'a'));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), hash), 0) << length;
    seen.push_back(hash);
  }
}

TEST(UopEntryName, IsTheFolderAndEightDigits) {
  // Eight digits are a minimum: 0x5412 is 21522 and gains three zeros, while a number of nine
  // digits is not cut.
  EXPECT_EQ(UopEntryName("artlegacymul", 0x4000 + 0x1412), "build/artlegacymul/00021522.tga");
  EXPECT_EQ(UopEntryName("gumpartlegacymul", 50000), "build/gumpartlegacymul/00050000.tga");
  EXPECT_EQ(UopEntryName("artlegacymul", 123456789), "build/artlegacymul/123456789.tga");
}

TEST(MulIndex, FindsPresentEntriesAndSkipsEmptyOnes) {
  const std::vector<GraphicEntry> graphics = {{0, "abc", 7}, {2, "defgh", 0x00100020}};
  // An index entry is three 32-bit fields: offset, length and extra. The data of graphics 0 and 2
  // is packed together, "abc" at 0 and "defgh" at 3.
  std::string index = MulBytes(graphics, 6).index;
  // With an offset that looks usable, entry 3 is absent by its length alone.
  PutAt<std::uint32_t>(index, 3 * 12, 0);  // offset 0, length 0xFFFFFFFF
  PutAt<std::uint32_t>(index, 4 * 12, 5);
  PutAt<std::uint32_t>(index, 4 * 12 + 4, 0);  // length 0
  Parsed<MulIndex> read = ReadMulIndex(index, "artidx.mul");
  ASSERT_TRUE(read) << read.error;
  // Count takes in the absent entries, so 6 is the first index past the end.
  EXPECT_EQ(read.value->Count(), 6U);
  EXPECT_EQ(read.value->Find(0), (Extent{0, 3, 7, false}));
  EXPECT_EQ(read.value->Find(2), (Extent{3, 5, 0x00100020, false}));
  for (std::size_t absent : {1U, 3U, 4U, 5U, 6U, 100U}) {
    SCOPED_TRACE(absent);
    EXPECT_FALSE(read.value->Find(absent).has_value());
  }
}

TEST(MulIndex, ASizeOfPartEntriesIsRefused) {
  // 25 bytes are two entries and one byte over. An empty index, tried below, is whole and is
  // accepted.
  Parsed<MulIndex> read = ReadMulIndex(std::string(25, '\0'), "gumpidx.mul");
  EXPECT_FALSE(read);
  EXPECT_EQ(
      read.error,
      "gumpidx.mul: 25 bytes are not a whole number of 12-byte entries (it may be truncated)");
  EXPECT_TRUE(ReadMulIndex("", "gumpidx.mul"));
}

TEST(UopIndex, FindsEveryEntryThroughItsNamesHashAcrossBlocks) {
  std::vector<GraphicEntry> graphics;
  // The lengths run from 1 to 25, so an extent taken from another entry would show. The indices
  // are multiples of 3, which leaves 1 free as the name that must not be found.
  for (std::size_t i = 0; i < 25; ++i) graphics.push_back({i * 3, std::string(i + 1, 'x')});
  // The capacity is the number of entries to a block: the 25 graphics take 25 blocks, then 7, then
  // one that is just full, then one with room to spare.
  for (std::size_t capacity : {1U, 4U, 25U, 100U}) {
    SCOPED_TRACE(capacity);
    const std::string bytes = UopBytes(graphics, "artlegacymul", capacity);
    MemorySource source(bytes);
    Parsed<UopIndex> read = ReadUopIndex(source, "artLegacyMUL.uop");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.value->Count(), graphics.size());
    for (const GraphicEntry& graphic : graphics) {
      const std::optional<Extent> extent =
          read.value->Find(UopHash(UopEntryName("artlegacymul", graphic.index)));
      ASSERT_TRUE(extent.has_value()) << graphic.index;
      EXPECT_EQ(bytes.substr(extent->offset, extent->length), graphic.bytes);
      EXPECT_FALSE(extent->compressed);
    }
    EXPECT_FALSE(read.value->Find(UopHash(UopEntryName("artlegacymul", 1))).has_value());
  }
}

TEST(UopIndex, BrokenPackagesAreRefusedWithWhere) {
  const std::vector<GraphicEntry> graphics = {{1, "one"}, {2, "two"}, {3, "three"}};
  const std::string good = UopBytes(graphics, "artlegacymul", 2);
  // The first block, at 0x200, has a 4-byte count, an 8-byte link to the next block and two
  // entries of 34 bytes. The second therefore starts at 592 and holds the third graphic.
  const std::size_t second_block = 0x200 + 12 + 2 * 34;
  struct Case {
    std::string name;
    std::string bytes;
    std::string error;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", "", "a.uop: not a .uop package (no MYP signature)"});
  {
    std::string bytes = good;
    bytes[0] = 'X';
    cases.push_back({"signature", bytes, "a.uop: not a .uop package (no MYP signature)"});
  }
  {
    std::string bytes = good;
    // The field at 12 says where the first block starts; the size of the file is the first
    // position outside it.
    PutAt<std::uint64_t>(bytes, 12, bytes.size());
    cases.push_back(
        {"first block past the end", bytes,
         "a.uop: at byte " + std::to_string(good.size()) + ", a block lies past the end"});
  }
  {
    std::string bytes = good;
    PutAt<std::uint32_t>(bytes, 0x200, 1000000);
    cases.push_back({"too many entries", bytes,
                     "a.uop: at byte 512, a block's 1000000 entries run past the end"});
  }
  {
    std::string bytes = good;
    // The second block's link now leads back to the first, so a reader that did not remember
    // visited blocks would never finish.
    PutAt<std::uint64_t>(bytes, second_block + 4, 0x200);
    cases.push_back({"circle", bytes, "a.uop: at byte 512, the blocks link in a circle"});
  }
  {
    std::string bytes = good;
    // This length lies 12 bytes into the first entry, but the error names the start of the entry,
    // 0x200 + 12 = 524.
    PutAt<std::uint32_t>(bytes, 0x200 + 12 + 12, 0x7FFFFFFF);
    cases.push_back(
        {"data past the end", bytes, "a.uop: at byte 524, an entry's data lies past the end"});
  }
  // The data of "three" comes last in the file, so the cut reaches that graphic alone. Its entry
  // is the first of the second block, at 592 + 12 = 604.
  cases.push_back({"cut in its data", good.substr(0, good.size() - 2),
                   "a.uop: at byte " + std::to_string(second_block + 12) +
                       ", an entry's data lies past the end"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySource source(c.bytes);
    Parsed<UopIndex> read = ReadUopIndex(source, "a.uop");
    EXPECT_FALSE(read);
    EXPECT_EQ(read.error, c.error);
  }
}

TEST(UopIndex, EntriesWithoutDataAreLeftOutAndCompressionIsKept) {
  const std::vector<GraphicEntry> graphics = {{1, "one"}, {2, "two"}};
  std::string bytes = UopBytes(graphics, "gumpartlegacymul");
  // The first field of an entry is the place of its data, and 0 there marks a slot without any.
  // Count below is 1 because such a slot is skipped, unlike an absent entry in a MulIndex.
  PutAt<std::uint64_t>(bytes, 0x200 + 12, 0);            // entry 1: no data
  PutAt<std::uint16_t>(bytes, 0x200 + 12 + 34 + 32, 1);  // entry 2: compressed
  MemorySource source(bytes);
  Parsed<UopIndex> read = ReadUopIndex(source, "g.uop");
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ(read.value->Count(), 1U);
  EXPECT_TRUE(read.value->Find(UopHash(UopEntryName("gumpartlegacymul", 2)))->compressed);
}

}  // namespace
}  // namespace setarmour::client
